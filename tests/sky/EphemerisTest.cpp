// Ephemeris: the sky at a date against published worked examples and
// events, against ERFA's independent theories, and the axes the scene
// turns the bodies by.
#include "sky/Ephemeris.h"
#include "sky/GalileanMoons.h"

#include "SkyDate.h"

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using namespace Sky;

using SkyTest::at;
using SkyTest::degree;

SkyTime atJulianEphemerisDay(double jde) { return SkyTime::fromTerrestrialDays(jde - ERFA_DJ00); }

double angleBetween(const Vector& a, const Vector& b)
{
    return std::atan2(a.cross(b).length(), a.dot(b)) / degree;
}

// A J2000 ecliptic vector on the mean ecliptic and equinox of the date,
// where the worked examples give their answers.
Vector onEclipticOfDate(const Vector& j2000, const SkyTime& time)
{
    const Vector e = RotationElements::toEquator(j2000);
    double rm[3][3];
    eraEcm06(ERFA_DJ00, time.terrestrialDays(), rm);
    double in[3] = {e.x, e.y, e.z};
    double out[3];
    eraRxp(rm, in, out);
    return {out[0], out[1], out[2]};
}

Vector fromErfa(const double equatorial[3])
{
    return RotationElements::fromEquator({equatorial[0], equatorial[1], equatorial[2]});
}

TEST(Ephemeris, MatchesTheWorkedExamples)
{
    // Meeus, Astronomical Algorithms, example 32.a: Venus on 1992 December
    // 20 at 0h TD, L 26.11428, B -2.62070, R 0.724603 (VSOP87, ecliptic of
    // date); example 47.a: the Moon on 1992 April 12 at 0h TD, 133.162655,
    // -3.229126, 368409.7 km.
    const SkyTime venusDate = atJulianEphemerisDay(2448976.5);
    const Vector venus = onEclipticOfDate(Ephemeris::at(venusDate).of(Body::Venus).position, venusDate);
    EXPECT_NEAR(venus.longitude(), 26.11428, 0.002);
    EXPECT_NEAR(venus.latitude(), -2.62070, 0.002);
    EXPECT_NEAR(venus.length(), 0.724603, 2e-6);

    const SkyTime moonDate = atJulianEphemerisDay(2448724.5);
    const Vector moon = onEclipticOfDate(Ephemeris::at(moonDate).of(Body::Moon).position, moonDate);
    EXPECT_NEAR(moon.longitude(), 133.162655, 0.003);
    EXPECT_NEAR(moon.latitude(), -3.229126, 0.003);
    EXPECT_NEAR(moon.length(), 368409.7, 5.0);
}

TEST(Ephemeris, AgreesWithErfaFrom1800To2200)
{
    // ERFA's planets (Simon et al. 1994) differ from VSOP87 by up to 0.025
    // degree for Jupiter, Saturn and Uranus over these centuries, their
    // documented error; everything else within 0.01 degree.
    const struct
    {
        Body body;
        int erfaPlanet; // eraPlan94's number; 3: the Earth from eraEpv00
        double degrees;
    } planets[] = {
        {Body::Mercury, 1, 0.01}, {Body::Venus, 2, 0.01},   {Body::Earth, 3, 0.01},
        {Body::Mars, 4, 0.01},    {Body::Jupiter, 5, 0.03}, {Body::Saturn, 6, 0.03},
        {Body::Uranus, 7, 0.03},  {Body::Neptune, 8, 0.01},
    };
    for (int year = 1800; year <= 2200; year += 10)
    {
        const SkyTime time = at(std::to_string(year) + "-0" + std::to_string(1 + year % 9) + "-17T05:00Z");
        SCOPED_TRACE(time.isoText());
        const SkyState sky = Ephemeris::at(time);
        const double tt = time.terrestrialDays();
        for (const auto& p : planets)
        {
            SCOPED_TRACE(bodyName(p.body));
            double pv[2][3], barycentric[2][3];
            if (p.erfaPlanet == 3)
                eraEpv00(ERFA_DJ00, tt, pv, barycentric);
            else
                eraPlan94(ERFA_DJ00, tt, p.erfaPlanet, pv);
            const Vector theirs = fromErfa(pv[0]);
            const Vector ours = sky.of(p.body).position;
            EXPECT_LT(angleBetween(ours, theirs), p.degrees);
            EXPECT_NEAR(ours.length() / theirs.length(), 1.0, 2e-4);
        }
        double moon[2][3];
        eraMoon98(ERFA_DJ00, tt, moon);
        const Vector theirs = fromErfa(moon[0]) * (ERFA_DAU / 1000.0);
        EXPECT_LT(angleBetween(sky.of(Body::Moon).position, theirs), 0.01);
        EXPECT_NEAR(sky.of(Body::Moon).position.length() / theirs.length(), 1.0, 1e-4);
    }
}

// Whether a moon's shadow falls on Jupiter's disc: the moon on the Sun's
// side, within a Jupiter radius of the line from the Sun through Jupiter.
bool shadowOnJupiter(const SkyState& sky, Body moon)
{
    const Vector sunward = (sky.of(Body::Jupiter).position * -1.0).unit();
    const Vector m = sky.of(moon).position;
    const double along = m.dot(sunward);
    return along > 0.0 && (m - sunward * along).length() < GalileanMoons::jupiterRadius;
}

TEST(Ephemeris, GalileanMoonsAtThe2015TripleShadowTransit)
{
    // On 2015 January 24 from 06:28 to 06:52 UT, as seen from the Earth,
    // the shadows of Io, Europa and Callisto lay on Jupiter together;
    // Ganymede's did not. The sky is placed as it is at its instant, so
    // the event happened there light's time from Jupiter earlier (37
    // minutes). Half an hour either side one of the three was off.
    const auto asSeen = [](const std::string& utc) {
        const SkyState seen = Ephemeris::at(at(utc));
        const double au = (seen.of(Body::Jupiter).position - seen.of(Body::Earth).position).length();
        return Ephemeris::at(at(utc).later(-au * Ephemeris::lightTimePerAu));
    };
    const SkyState sky = asSeen("2015-01-24T06:40Z");
    EXPECT_TRUE(shadowOnJupiter(sky, Body::Io));
    EXPECT_TRUE(shadowOnJupiter(sky, Body::Europa));
    EXPECT_TRUE(shadowOnJupiter(sky, Body::Callisto));
    EXPECT_FALSE(shadowOnJupiter(sky, Body::Ganymede));
    const SkyState before = asSeen("2015-01-24T06:00Z"), after = asSeen("2015-01-24T07:20Z");
    EXPECT_FALSE(shadowOnJupiter(before, Body::Europa));
    EXPECT_FALSE(shadowOnJupiter(after, Body::Io) && shadowOnJupiter(after, Body::Callisto));
    const struct
    {
        Body body;
        double km;
    } distances[] = {{Body::Io, 421700}, {Body::Europa, 671034}, {Body::Ganymede, 1070412},
                     {Body::Callisto, 1882709}};
    for (const auto& d : distances)
        EXPECT_NEAR(sky.of(d.body).position.length() / d.km, 1.0, 0.015) << bodyName(d.body);
}

TEST(Ephemeris, SunOverheadAtTheEquinoxAndTheSolstice)
{
    // The March equinox of 2026 falls on the 20th at 14:46 UTC: at noon
    // the Sun is over the equator, and over Greenwich but for the equation
    // of time (7.5 minutes, under 2 degrees); 2027's at 20:25 UTC. At the
    // June solstice it is over the Tropic of Cancer.
    const SkyState equinox = Ephemeris::at(at("2026-03-20T12:00Z"));
    EXPECT_NEAR(equinox.subsolarLatitude, 0.0, 0.1);
    EXPECT_NEAR(Ephemeris::at(at("2027-03-20T20:25Z")).subsolarLatitude, 0.0, 0.01);
    EXPECT_NEAR(equinox.subsolarLongitude, 0.0, 3.0);
    EXPECT_GT(equinox.subsolarLongitude, 0.0) << "the Sun is late in March";
    const SkyState solstice = Ephemeris::at(at("2027-06-21T12:00Z"));
    EXPECT_NEAR(solstice.subsolarLatitude, 23.44, 0.02);
    // The 2 August 2027 eclipse's hour: the Sun over the Red Sea's coast.
    const SkyState eclipse = Ephemeris::at(at("2027-08-02T10:07Z"));
    EXPECT_NEAR(eclipse.subsolarLatitude, 17.76, 0.01);
    EXPECT_NEAR(eclipse.subsolarLongitude, 29.83, 0.01);
}

TEST(Ephemeris, SaturnsRingsOpenAndCloseAsSeenFromEarth)
{
    // Edge-on to the Earth on 2025 March 23, widest to the north in
    // October 2017 (27 degrees), to the south in 2032.
    EXPECT_NEAR(Ephemeris::at(at("2025-03-23")).ringOpening, 0.0, 0.3);
    EXPECT_NEAR(Ephemeris::at(at("2017-10-16")).ringOpening, 27.0, 0.5);
    EXPECT_LT(Ephemeris::at(at("2032-06-01")).ringOpening, -24.0);
}

TEST(Ephemeris, AxesLeanAndFaceAsTheBodiesDo)
{
    const SkyState sky = Ephemeris::at(at("2027-08-02T10:07Z"));
    const Vector north = {0.0, 0.0, 1.0};
    // Each pole's angle from the ecliptic's north, degrees.
    const struct
    {
        Body body;
        double from, to;
    } leans[] = {
        // The working group's north poles lie north of the solar system's
        // plane, so Venus's and Uranus's lean under 90 degrees and they
        // turn backwards; Pluto's is its positive pole.
        {Body::Earth, 23.4, 23.5},   {Body::Mars, 25.0, 27.0},    {Body::Jupiter, 1.5, 3.5},
        {Body::Saturn, 26.0, 29.0},  {Body::Uranus, 81.0, 84.0},  {Body::Neptune, 27.0, 31.0},
        {Body::Venus, 0.5, 3.0},     {Body::Moon, 1.4, 1.7},      {Body::Pluto, 110.0, 120.0},
    };
    for (const auto& l : leans)
    {
        const Orientation& axes = sky.of(l.body).axes;
        const double lean = angleBetween(axes.pole, north);
        EXPECT_GE(lean, l.from) << bodyName(l.body);
        EXPECT_LE(lean, l.to) << bodyName(l.body);
        EXPECT_NEAR(axes.pole.dot(axes.meridian), 0.0, 1e-12) << bodyName(l.body);
        EXPECT_NEAR(axes.meridian.length(), 1.0, 1e-12) << bodyName(l.body);
    }
    // The Moon and the Galilean moons keep longitude 0 towards their
    // planet, within their librations.
    const struct
    {
        Body body;
        double degrees;
    } faces[] = {{Body::Moon, 10.0}, {Body::Io, 3.0}, {Body::Europa, 3.0},
                 {Body::Ganymede, 3.0}, {Body::Callisto, 3.0}};
    for (const auto& f : faces)
        EXPECT_LT(angleBetween(sky.of(f.body).axes.meridian, sky.of(f.body).position * -1.0),
                  f.degrees)
            << bodyName(f.body);
}

} // namespace
