// ViewVolume: each side plane passes through the eye; a point's signed
// distance to it is its height (or offset across) times the cosine of
// the half angle, less its distance ahead times the sine.
#include "view/ViewVolume.h"

#include "view/View.h"

#include <cmath>

namespace
{
const double pi = 3.14159265358979323846;

double dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// a scaled to length 1; false when it has none to scale.
bool normalise(double a[3])
{
    const double length = std::sqrt(dot(a, a));
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    for (int i = 0; i < 3; ++i)
        a[i] /= length;
    return true;
}

void cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
} // namespace

ViewVolume::ViewVolume(const View& view)
{
    for (int i = 0; i < 3; ++i)
    {
        eye[i] = view.eye[i];
        forward[i] = view.centre[i] - view.eye[i];
    }
    // The look-at camera's own construction: side = forward x up, and up
    // again as side x forward, with the up the picture is drawn with. A
    // view it cannot build (no direction) is left holding everything.
    if (!normalise(forward))
        return;
    double drawnUp[3];
    view.drawnUp(drawnUp);
    cross(forward, drawnUp, side);
    if (!normalise(side))
        return;
    cross(side, forward, up);

    const double halfY = view.fieldOfView * pi / 360.0;
    const double tanX = std::tan(halfY) * view.aspectRatio();
    if (!(halfY > 0.0 && halfY < pi / 2.0) || !(tanX > 0.0) || !std::isfinite(tanX))
        return;
    const double halfX = std::atan(tanX);
    sinY = std::sin(halfY);
    cosY = std::cos(halfY);
    sinX = std::sin(halfX);
    cosX = std::cos(halfX);
    nearPlane = view.nearPlane;
    farPlane = view.farPlane;
    everything = false;
}

bool ViewVolume::mayShow(double x, double y, double z, double radius) const
{
    if (everything)
        return true;
    const double offset[3] = {x - eye[0], y - eye[1], z - eye[2]};
    const double ahead = dot(offset, forward);
    const double across = dot(offset, side);
    const double height = dot(offset, up);
    const double sideways = ahead * sinX;
    const double upwards = ahead * sinY;
    return ahead > nearPlane - radius && ahead < farPlane + radius &&
           across * cosX - sideways <= radius && -across * cosX - sideways <= radius &&
           height * cosY - upwards <= radius && -height * cosY - upwards <= radius;
}
