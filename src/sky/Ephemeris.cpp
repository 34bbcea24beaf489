// Ephemeris: libnova's theories a body, then the moons, the axes and
// what follows from them.
#include "sky/Ephemeris.h"

#include "sky/GalileanMoons.h"

#include <libnova/libnova.h>

#include <cmath>

namespace Sky
{

namespace
{
struct PlanetTheory
{
    Body body;
    void (*heliocentric)(double, struct ln_helio_posn*);
};

const PlanetTheory planets[] = {
    {Body::Mercury, ln_get_mercury_helio_coords}, {Body::Venus, ln_get_venus_helio_coords},
    {Body::Earth, ln_get_earth_helio_coords},     {Body::Mars, ln_get_mars_helio_coords},
    {Body::Jupiter, ln_get_jupiter_helio_coords}, {Body::Saturn, ln_get_saturn_helio_coords},
    {Body::Uranus, ln_get_uranus_helio_coords},   {Body::Neptune, ln_get_neptune_helio_coords},
    {Body::Pluto, ln_get_pluto_helio_coords},
};

// ELP 2000-82B's terms below this size are left out: the Moon then stays
// within 0.0003 degree of the whole series at a twentieth of its cost.
const double lunarPrecision = 1e-7;

const double julianDate2000 = 2451545.0;
const double siderealYearDays = 365.256363;

// The Earth's motion over light's time from the Sun: the Sun is seen
// where it stood that long ago (20 arcseconds behind, the aberration).
Vector earthAsSeen(const Vector& earth)
{
    const Vector along = Vector{0.0, 0.0, 1.0}.cross(earth).unit() * earth.length();
    const double turned = 2.0 * M_PI * earth.length() * Ephemeris::lightTimePerAu / 86400.0
                          / siderealYearDays;
    return earth - along * turned;
}

void subsolarPoint(SkyState& sky)
{
    // The Sun's direction in the Earth's own axes: x to Greenwich, z to
    // the north pole.
    const Orientation& e = sky.of(Body::Earth).axes;
    const Vector sun = (earthAsSeen(sky.of(Body::Earth).position) * -1.0).unit();
    const Vector east = e.pole.cross(e.meridian);
    const Vector local = {sun.dot(e.meridian), sun.dot(east), sun.dot(e.pole)};
    sky.subsolarLatitude = local.latitude();
    const double longitude = local.longitude();
    sky.subsolarLongitude = longitude > 180.0 ? longitude - 360.0 : longitude;
}
} // namespace

SkyState Ephemeris::at(const SkyTime& time)
{
    SkyState sky;
    sky.time = time;
    const double days = time.terrestrialDays();
    const double jd = julianDate2000 + days;
    for (const PlanetTheory& p : planets)
    {
        struct ln_helio_posn h = {};
        p.heliocentric(jd, &h);
        sky.of(p.body).position = Vector::spherical(h.L, h.B, h.R);
    }
    struct ln_rect_posn moon = {};
    ln_get_lunar_geo_posn(jd, &moon, lunarPrecision);
    sky.of(Body::Moon).position = {moon.X, moon.Y, moon.Z};

    for (int i = 0; i < bodyCount; ++i)
        sky.bodies[i].axes = RotationElements::of(static_cast<Body>(i), time);

    Vector moons[4];
    GalileanMoons::place(days, sky.of(Body::Jupiter).position, sky.of(Body::Jupiter).axes.pole,
                         moons);
    const Body galilean[4] = {Body::Io, Body::Europa, Body::Ganymede, Body::Callisto};
    for (int i = 0; i < 4; ++i)
        sky.of(galilean[i]).position = moons[i];

    subsolarPoint(sky);
    const Vector toEarth = (sky.of(Body::Earth).position - sky.of(Body::Saturn).position).unit();
    sky.ringOpening = std::asin(toEarth.dot(sky.of(Body::Saturn).axes.pole)) * 180.0 / M_PI;
    return sky;
}

} // namespace Sky
