// ScreenProjection: gluLookAt's basis and gluPerspective's focal length in
// double precision.
#include "marks/ScreenProjection.h"

#include <cmath>

namespace GE
{

namespace
{
// A zero vector is left as it is rather than divided by its length. With eye and centre at one
// point, forward stays zero and so does each depth that project works out.
void normalise(double v[3])
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length <= 0.0)
        return;
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
}

void cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
} // namespace

ScreenProjection::ScreenProjection(const ViewPose& pose, float fieldOfView, float nearPlane,
                                   int width, int height, const float* upward)
    : near(nearPlane), windowWidth(width), windowHeight(height)
{
    for (int i = 0; i < 3; ++i)
    {
        eye[i] = pose.eye[i];
        forward[i] = static_cast<double>(pose.centre[i]) - pose.eye[i];
    }
    normalise(forward);
    const double worldUp[3] = {upward != nullptr ? upward[0] : 0.0,
                               upward != nullptr ? upward[1] : 1.0,
                               upward != nullptr ? upward[2] : 0.0};
    // The order of the factors sets the signs: looking along -Z with +Y up, side comes out as (1,
    // 0, 0) and up as (0, 1, 0).
    cross(forward, worldUp, side);
    normalise(side);
    // Needs no normalising: side and forward are already unit length and at right angles.
    cross(side, forward, up);
    // Dividing by 360 halves the full vertical angle and turns degrees into radians at once. At 90
    // degrees and height 600, focal is 300 / tan 45° = 300.
    const double halfAngle = static_cast<double>(fieldOfView) * 3.14159265358979323846 / 360.0;
    focal = (height > 0 ? height : 1) / 2.0 / std::tan(halfAngle);
}

ProjectedPoint ScreenProjection::project(double x, double y, double z) const
{
    const double relative[3] = {x - eye[0], y - eye[1], z - eye[2]};
    ProjectedPoint point;
    point.depth = dot(relative, forward);
    point.inFront = point.depth > near;
    // Returns before the divisions by depth; x and y stay 0, while depth is already set.
    if (!point.inFront)
        return point;
    // The height's focal serves for x too, as pixels are square: 2 units to the side at depth 10,
    // focal 300, width 800, gives 400 + 60 = 460.
    point.x = windowWidth / 2.0 + dot(relative, side) * focal / point.depth;
    point.y = windowHeight / 2.0 + dot(relative, up) * focal / point.depth;
    return point;
}

double ScreenProjection::pixelsPerUnit(double depth) const
{
    return depth > 0.0 ? focal / depth : 0.0;
}

double ScreenProjection::distance(double x, double y, double z) const
{
    const double relative[3] = {x - eye[0], y - eye[1], z - eye[2]};
    return std::sqrt(dot(relative, relative));
}

} // namespace GE
