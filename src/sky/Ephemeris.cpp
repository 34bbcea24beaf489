// Ephemeris: libnova's theories a body, then the moons, the axes and
// what follows from them.
#include "sky/Ephemeris.h"

#include "sky/GalileanMoons.h"

#include <libnova/libnova.h>

#include <cmath>
#include <mutex>

namespace Sky
{

namespace
{
const double julianDate2000 = 2451545.0;
const double siderealYearDays = 365.256363;

// libnova keeps each theory's last answer in static variables, so its
// series run one call at a time, whichever thread asks.
std::mutex libnova;

// libnova's theory of one planet, from the Sun in au.
template <void (*theory)(double, struct ln_helio_posn*)> Vector heliocentric(double days)
{
    struct ln_helio_posn h = {};
    {
        const std::lock_guard<std::mutex> one(libnova);
        theory(julianDate2000 + days, &h);
    }
    return Vector::spherical(h.L, h.B, h.R);
}

// ELP 2000-82B's terms below this size are left out: the Moon then stays
// within 0.0003 degree of the whole series at a twentieth of its cost.
const double lunarPrecision = 1e-7;

// The Moon from the Earth in km.
Vector geocentricMoon(double days)
{
    struct ln_rect_posn moon = {};
    const std::lock_guard<std::mutex> one(libnova);
    ln_get_lunar_geo_posn(julianDate2000 + days, &moon, lunarPrecision);
    return {moon.X, moon.Y, moon.Z};
}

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

const Ephemeris::Series Ephemeris::series[seriesCount] = {
    {Body::Mercury, heliocentric<ln_get_mercury_helio_coords>, 32.0, 16},
    {Body::Venus, heliocentric<ln_get_venus_helio_coords>, 128.0, 14},
    // The Earth, not the Earth-Moon barycentre: the month's wobble wants
    // the short intervals.
    {Body::Earth, heliocentric<ln_get_earth_helio_coords>, 32.0, 16},
    {Body::Mars, heliocentric<ln_get_mars_helio_coords>, 128.0, 16},
    {Body::Jupiter, heliocentric<ln_get_jupiter_helio_coords>, 256.0, 12},
    {Body::Saturn, heliocentric<ln_get_saturn_helio_coords>, 256.0, 12},
    {Body::Uranus, heliocentric<ln_get_uranus_helio_coords>, 256.0, 10},
    {Body::Neptune, heliocentric<ln_get_neptune_helio_coords>, 256.0, 10},
    {Body::Pluto, heliocentric<ln_get_pluto_helio_coords>, 1024.0, 10},
    {Body::Moon, geocentricMoon, 16.0, 18},
};

SkyState Ephemeris::at(const SkyTime& time)
{
    SkyState sky;
    sky.time = time;
    for (const Series& s : series)
        sky.of(s.body).position = s.position(time.terrestrialDays());
    complete(sky);
    return sky;
}

void Ephemeris::complete(SkyState& sky)
{
    const SkyTime& time = sky.time;
    const double days = time.terrestrialDays();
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
}

} // namespace Sky
