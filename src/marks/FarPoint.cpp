// FarPoint: brightness of the points that stand in for small discs.
#include "marks/FarPoint.h"

#include <algorithm>
#include <cmath>

namespace GE
{

namespace
{
// Discs below this radius in pixels (about two pixels across) become points.
const double bodyPointRadius = 1.0;
// From about Neptune outwards the Sun's disc is a few pixels, which its
// darker limb makes dull; the star keeps it the brightest thing in view.
const double sunPointRadius = 4.0;

const float bodyPointSize = 2.0f;
const float sunPointSize = 3.0f;
const float sunBrightness = 6.0f;

// The faintest a point gets: far, tiny and unlit it still shows.
const double leastShare = 0.3;
const double leastLight = 0.25;
} // namespace

FarPoint FarPoint::ofBody(double discRadius, double litFraction, bool beyondFarPlane)
{
    FarPoint point;
    if (beyondFarPlane)
        discRadius = std::min(discRadius, bodyPointRadius);
    else if (!(discRadius < bodyPointRadius))
        return point;
    point.shown = true;
    point.size = bodyPointSize;
    // The disc's share of the point's pixels, compressed so that a body a
    // thousand times too small still shows, and the share of it lit.
    const double share = leastShare + (1.0 - leastShare) * std::sqrt(std::max(discRadius, 0.0));
    const double lit = leastLight + (1.0 - leastLight) * std::clamp(litFraction, 0.0, 1.0);
    point.brightness = static_cast<float>(share * lit);
    return point;
}

FarPoint FarPoint::ofSun(double discRadius, bool beyondFarPlane)
{
    FarPoint point;
    if (!beyondFarPlane && !(discRadius < sunPointRadius))
        return point;
    point.shown = true;
    point.size = sunPointSize;
    point.brightness = sunBrightness;
    return point;
}

double FarPoint::litFraction(const float body[3], const float eye[3])
{
    double toSun[3] = {};
    double toEye[3] = {};
    double sunLength = 0.0;
    double eyeLength = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        toSun[i] = -static_cast<double>(body[i]);
        toEye[i] = static_cast<double>(eye[i]) - body[i];
        sunLength += toSun[i] * toSun[i];
        eyeLength += toEye[i] * toEye[i];
    }
    if (sunLength <= 0.0 || eyeLength <= 0.0)
        return 1.0;
    const double cosPhase = (toSun[0] * toEye[0] + toSun[1] * toEye[1] + toSun[2] * toEye[2]) /
                            std::sqrt(sunLength * eyeLength);
    // The lit part of a sphere's disc at phase angle a is (1 + cos a) / 2.
    return (1.0 + cosPhase) / 2.0;
}

} // namespace GE
