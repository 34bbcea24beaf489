// Projection: pixel centres sit at half steps, so a picture is symmetric
// about its middle and no pixel lies on the back seam or a pole.
#include "projection/Projection.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Projections
{

// Turns the projection option's text into a shape with its angles, and turns pixels of a frame
// into directions in the camera's frame. parse() builds the value from text, option() and
// describe() write it back out, and direction() does the geometry from the stored shape, degrees
// and tilt. direction() treats whatever is not equirect as a round picture, so a flat projection
// must not reach it.
const char* const Projection::forms =
    "flat, equirect, fisheye[:DEGREES] with 1 to 360 degrees, or dome[:DEGREES[:TILT]] with a "
    "tilt of 0 to 90 degrees";

Projection::Projection(Kind kind, double degrees, double tilt)
    : shape(kind), fisheyeDegrees(degrees), domeTilt(tilt)
{
}

namespace
{
// Plain decimal digits with at most one point, from low to high.
bool readDegrees(const std::string& text, double low, double high, double& degrees)
{
    if (text.empty() || text.size() > 12)
        return false;
    // Letting only digits and points through keeps out the signs, exponents, hex and "inf" that
    // strtod would accept.
    for (const char c : text)
        if ((c < '0' || c > '9') && c != '.')
            return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // "1.2.3" stops strtod at its second point and "." converts nothing, so both leave end short
    // of the text's end and are refused.
    if (end != text.c_str() + text.size() || !(value >= low) || value > high)
        return false;
    degrees = value;
    return true;
}
} // namespace

// The caller's projection is assigned only once the whole text has been accepted; a refusal leaves
// it as it was.
bool Projection::parse(const std::string& text, Projection& projection)
{
    if (text == "flat" || text == "equirect")
    {
        projection = Projection(text == "flat" ? Kind::Flat : Kind::Equirect);
        return true;
    }
    const std::string::size_type colon = text.find(':');
    const std::string word = text.substr(0, colon);
    if (word != "fisheye" && word != "dome")
        return false;
    const Kind kind = word == "fisheye" ? Kind::Fisheye : Kind::Dome;
    double degrees = defaultFisheyeDegrees;
    double tilt = defaultDomeTilt;
    if (colon != std::string::npos)
    {
        const std::string rest = text.substr(colon + 1);
        const std::string::size_type second = rest.find(':');
        // For "dome:200:15" rest is "200:15": the tilt comes from after the second colon, the
        // degrees from before it. A second colon in a fisheye is refused.
        if (second != std::string::npos &&
            (kind != Kind::Dome || !readDegrees(rest.substr(second + 1), 0.0, maxDomeTilt, tilt)))
            return false;
        if (!readDegrees(rest.substr(0, second), 1.0, maxFisheyeDegrees, degrees))
            return false;
    }
    projection = Projection(kind, degrees, tilt);
    return true;
}

void Projection::defaultSize(int& width, int& height) const
{
    if (shape == Kind::Equirect)
    {
        width = 3840;
        height = 1920;
    }
    else if (round())
    {
        width = 2048;
        height = 2048;
    }
}

std::string Projection::option() const
{
    if (!round())
        return shape == Kind::Flat ? "flat" : "equirect";
    char text[80];
    // Seventeen significant digits tell any double from its neighbours; describe() makes do with
    // %g's six.
    if (shape == Kind::Fisheye)
        std::snprintf(text, sizeof text, "fisheye:%.17g", fisheyeDegrees);
    else
        std::snprintf(text, sizeof text, "dome:%.17g:%.17g", fisheyeDegrees, domeTilt);
    return text;
}

std::string Projection::describe() const
{
    if (shape == Kind::Flat)
        return "flat";
    if (shape == Kind::Equirect)
        return "equirect";
    char text[60];
    if (shape == Kind::Fisheye)
        std::snprintf(text, sizeof text, "fisheye %g°", fisheyeDegrees);
    else
        std::snprintf(text, sizeof text, "dome %g° tilted %g°", fisheyeDegrees, domeTilt);
    return text;
}

bool Projection::direction(int x, int y, int width, int height, Direction& toward) const
{
    const double u = (x + 0.5) / width;
    const double v = (y + 0.5) / height;
    if (shape == Kind::Equirect)
    {
        const double longitude = (u - 0.5) * 2.0 * M_PI;
        const double latitude = (v - 0.5) * M_PI;
        toward = {std::cos(latitude) * std::sin(longitude), std::sin(latitude),
                  std::cos(latitude) * std::cos(longitude)};
        return true;
    }
    const double dx = u * 2.0 - 1.0;
    const double dy = v * 2.0 - 1.0;
    const double r = std::sqrt(dx * dx + dy * dy);
    // The corners lie outside the circle, and toward is left untouched there.
    if (r > 1.0)
        return false;
    // Half the degrees at the edge, in radians: at 180 degrees, r = 0.5 gives 45°.
    const double angle = r * fisheyeDegrees * M_PI / 360.0;
    // Scales (dx, dy) from length r to sin(angle), so the direction has unit length; at the exact
    // centre r is 0 and the division must be avoided.
    const double across = r > 0.0 ? std::sin(angle) / r : 0.0;
    toward = {dx * across, dy * across, std::cos(angle)};
    if (shape == Kind::Dome)
    {
        // The same round picture about the zenith, its bottom edge the
        // front: in the dome's frame (x right, y towards the front, z the
        // zenith) and then into the camera's, which looks tilt up from the
        // front horizon.
        const double right = toward.x;
        const double front = -toward.y;
        const double zenith = toward.z;
        const double t = domeTilt * M_PI / 180.0;
        // With a tilt of 30 the picture's centre, the zenith, becomes (0, 0.866, 0.5), 60° above
        // the view direction.
        toward = {right, zenith * std::cos(t) - front * std::sin(t),
                  zenith * std::sin(t) + front * std::cos(t)};
    }
    return true;
}

} // namespace Projections
