// WhereTable: two comment lines, then the bodies as the scene lists them.
#include "sky/WhereTable.h"

#include <cstdarg>
#include <cstdio>

namespace Sky
{

namespace
{
// Declared apart from its body to carry the attribute, by which the compiler checks the arguments
// from the third on against the format.
void line(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

void line(std::string& out, const char* format, ...)
{
    // vsnprintf cuts a longer line to 159 characters; the newline is added afterwards and so is
    // never lost.
    char text[160];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    out += text;
    out += '\n';
}

// Rows come out in this order. The Sun is left out: at the origin its length is zero, and
// latitude() would divide by it.
const Body planets[] = {Body::Mercury, Body::Venus,  Body::Earth,   Body::Mars,  Body::Jupiter,
                        Body::Saturn,  Body::Uranus, Body::Neptune, Body::Pluto};
// Kept apart from the planets because their distances are in km, not au.
const Body moons[] = {Body::Moon, Body::Io, Body::Europa, Body::Ganymede, Body::Callisto};
} // namespace

std::string WhereTable::text(const SkyState& sky)
{
    std::string out;
    line(out, "# Velmora's sky at %s; ecliptic and equinox of J2000; degrees",
         sky.time.isoText().c_str());
    line(out, "# body  longitude  latitude  distance");
    for (Body b : planets)
    {
        const Vector& p = sky.of(b).position;
        line(out, "%s  %.4f  %.4f  %.6f au", bodyName(b), p.longitude(), p.latitude(), p.length());
    }
    for (Body b : moons)
    {
        const Vector& p = sky.of(b).position;
        line(out, "%s  %.4f  %.4f  %.0f km", bodyName(b), p.longitude(), p.latitude(), p.length());
    }
    // Latitude comes first here, the reverse of the body rows above.
    line(out, "subsolar earth  %.2f  %.2f", sky.subsolarLatitude, sky.subsolarLongitude);
    line(out, "rings saturn  %.2f", sky.ringOpening);
    return out;
}

} // namespace Sky
