// CubeFaces: the margin is a share of the face with a floor, wider than
// the post-process's reach of about ten pixels of the scene.
#include "projection/CubeFaces.h"

#include <algorithm>
#include <cmath>

namespace Projections
{

namespace
{
const FaceBasis faces[CubeFaces::count] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   // front
    {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},  // right
    {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, // back
    {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},  // left
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // up
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // down
};

double dot(const Direction& a, const Direction& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

const int leastMargin = 16;
} // namespace

CubeFaces::CubeFaces(int innerValue, int marginValue)
    : innerSide(innerValue), marginSide(marginValue),
      extent(static_cast<double>(innerValue + 2 * marginValue) / innerValue)
{
}

CubeFaces CubeFaces::forPicture(const Projection& projection, int width, int height)
{
    // A face's centre pixel spans 2 / inner radians; the picture's spans
    // its angle over its pixels.
    double radiansPerPixel = 2.0 * M_PI / width;
    if (projection.round())
        radiansPerPixel = projection.degrees() * M_PI / 180.0 / std::min(width, height);
    const int inner = std::max(8, static_cast<int>(std::ceil(2.0 / radiansPerPixel / 2.0)) * 2);
    return CubeFaces(inner, std::max(leastMargin, inner / 32));
}

std::string CubeFaces::tooFine(const Projection& projection, int width, int height,
                               int largestSide)
{
    const int side = forPicture(projection, width, height).side();
    if (side <= largestSide)
        return "";
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::string text = "a " + size + " " + projection.describe() + " frame needs faces of " +
                       std::to_string(side) + " pixels, and the driver draws up to " +
                       std::to_string(largestSide);
    if (!projection.round())
        return text;
    // Narrower angles need finer faces: the first whole angle that fits.
    for (int degrees = 1; degrees <= static_cast<int>(Projection::maxFisheyeDegrees); ++degrees)
    {
        const Projection wider(projection.kind(), degrees, projection.tilt());
        if (forPicture(wider, width, height).side() <= largestSide)
            return text + "; at " + size + " the narrowest that works is " + wider.option();
    }
    return text;
}

const FaceBasis& CubeFaces::basis(int face)
{
    return faces[face];
}

double CubeFaces::fieldOfView() const
{
    return 2.0 * std::atan(extent) * 180.0 / M_PI;
}

void CubeFaces::locate(const Direction& toward, int& face, double& x, double& y) const
{
    face = 0;
    double best = -2.0;
    for (int i = 0; i < count; ++i)
    {
        const double along = dot(toward, faces[i].forward);
        if (along > best)
        {
            best = along;
            face = i;
        }
    }
    const double a = dot(toward, faces[face].right) / best;
    const double b = dot(toward, faces[face].up) / best;
    const double pixels = side();
    x = (a / extent + 1.0) * 0.5 * pixels;
    y = (b / extent + 1.0) * 0.5 * pixels;
}

} // namespace Projections
