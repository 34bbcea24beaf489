// Projection: pixel centres sit at half steps, so a picture is symmetric
// about its middle and no pixel lies on the back seam or a pole.
#include "projection/Projection.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Projections
{

const char* const Projection::forms = "flat, equirect, or fisheye[:DEGREES] with 1 to 360 degrees";

Projection::Projection(Kind kind, double degrees) : shape(kind), fisheyeDegrees(degrees) {}

// Writes to projection only on success, so a refused text leaves the caller's value as it was.
bool Projection::parse(const std::string& text, Projection& projection)
{
    if (text == "flat" || text == "equirect" || text == "fisheye")
    {
        // A bare "fisheye" gives no angle, so the constructor's default of 180 degrees applies.
        projection = Projection(text == "flat"       ? Kind::Flat
                                : text == "equirect" ? Kind::Equirect
                                                     : Kind::Fisheye);
        return true;
    }
    const std::string prefix = "fisheye:";
    // The prefix must be followed by 1 to 12 characters; "fisheye:" on its own is refused.
    if (text.compare(0, prefix.size(), prefix) != 0 || text.size() == prefix.size() ||
        text.size() > prefix.size() + 12)
        return false;
    const std::string number = text.substr(prefix.size());
    // Letting through only digits and points keeps strtod from accepting signs, exponents,
    // hexadecimal, "inf" or leading blanks.
    for (const char c : number)
        if ((c < '0' || c > '9') && c != '.')
            return false;
    char* end = nullptr;
    const double degrees = std::strtod(number.c_str(), &end);
    // strtod must have used the whole number: for "1.2.3" it stops at the second point, and for
    // "." it converts nothing, so both are refused.
    if (end != number.c_str() + number.size() || !(degrees >= 1.0) ||
        degrees > maxFisheyeDegrees)
        return false;
    projection = Projection(Kind::Fisheye, degrees);
    return true;
}

// Flat leaves both arguments untouched, so the caller must have set them beforehand.
void Projection::defaultSize(int& width, int& height) const
{
    if (shape == Kind::Equirect)
    {
        width = 3840;
        height = 1920;
    }
    else if (shape == Kind::Fisheye)
    {
        width = 2048;
        height = 2048;
    }
}

std::string Projection::option() const
{
    if (shape != Kind::Fisheye)
        return shape == Kind::Flat ? "flat" : "equirect";
    char text[40];
    // Seventeen significant digits tell any two doubles apart, while a whole 180 still prints as
    // "fisheye:180".
    std::snprintf(text, sizeof text, "fisheye:%.17g", fisheyeDegrees);
    return text;
}

std::string Projection::describe() const
{
    if (shape == Kind::Flat)
        return "flat";
    if (shape == Kind::Equirect)
        return "equirect";
    char text[40];
    std::snprintf(text, sizeof text, "fisheye %g°", fisheyeDegrees);
    return text;
}

bool Projection::direction(int x, int y, int width, int height, Direction& toward) const
{
    const double u = (x + 0.5) / width;
    const double v = (y + 0.5) / height;
    if (shape == Kind::Equirect)
    {
        // With a width of 4, u is 0.125, 0.375, 0.625 and 0.875, which gives longitudes of -135,
        // -45, 45 and 135 degrees.
        const double longitude = (u - 0.5) * 2.0 * M_PI;
        const double latitude = (v - 0.5) * M_PI;
        toward = {std::cos(latitude) * std::sin(longitude), std::sin(latitude),
                  std::cos(latitude) * std::cos(longitude)};
        return true;
    }
    // Both axes are scaled to -1 to 1 separately, so the circle touches all four sides and the
    // corners, where r exceeds 1, show nothing; toward is then left unset.
    const double dx = u * 2.0 - 1.0;
    const double dy = v * 2.0 - 1.0;
    const double r = std::sqrt(dx * dx + dy * dy);
    if (r > 1.0)
        return false;
    // Dividing by 360 halves the full angle and turns it into radians at once: at 180 degrees, r =
    // 0.5 lies 45 degrees off the view direction.
    const double angle = r * fisheyeDegrees * M_PI / 360.0;
    // Dividing by r makes the sideways part sin(angle) long, so the direction has unit length. In
    // a picture of odd size the middle pixel has r = 0, and the test avoids dividing by it.
    const double across = r > 0.0 ? std::sin(angle) / r : 0.0;
    toward = {dx * across, dy * across, std::cos(angle)};
    return true;
}

} // namespace Projections
