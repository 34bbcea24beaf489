// CameraFrame: the axes are made unit and square to each other.
#include "projection/CameraFrame.h"

#include <cmath>

namespace Projections
{

namespace
{
// The order of the arguments sets the sign: forward (0, 0, -1) cross up (0, 1, 0) gives right (1,
// 0, 0).
Direction cross(const Direction& a, const Direction& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double length(const Direction& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Direction normalised(const Direction& v)
{
    const double l = length(v);
    // A zero vector, as when eye and centre coincide, becomes the scene's -z instead of a division
    // by zero.
    return l > 0.0 ? Direction{v.x / l, v.y / l, v.z / l} : Direction{0, 0, -1};
}
} // namespace

CameraFrame::CameraFrame(const Flight::FlightSample& sample)
    : eye{sample.eye.x, sample.eye.y, sample.eye.z}, jitter{sample.jitter[0], sample.jitter[1]}
{
    forward = normalised({sample.centre.x - eye[0], sample.centre.y - eye[1],
                          sample.centre.z - eye[2]});
    right = cross(forward, {sample.up.x, sample.up.y, sample.up.z});
    if (length(right) < 1e-6)
        right = cross(forward, {0.0, 0.0, -1.0});
    right = normalised(right);
    // Already unit length, since right and forward are unit and square to each other. The sample's
    // up therefore need not be square to the line of sight.
    up = cross(right, forward);
}

View CameraFrame::squareView(double fieldOfView, const ViewTarget& target, bool marks) const
{
    // Eye, centre and up are left for view() to fill in.
    View base;
    base.fieldOfView = fieldOfView;
    base.aspect = 1.0;
    base.target = target;
    base.ship = false;
    base.farPoints = marks;
    base.orbitLines = marks;
    base.jitter[0] = jitter[0];
    base.jitter[1] = jitter[1];
    return base;
}

Direction CameraFrame::toScene(const Direction& d) const
{
    // A rotation without the eye's position, so lengths are kept; (0, 0, 1) gives forward.
    return {d.x * right.x + d.y * up.x + d.z * forward.x,
            d.x * right.y + d.y * up.y + d.z * forward.y,
            d.x * right.z + d.y * up.z + d.z * forward.z};
}

void CameraFrame::eyeAt(const Direction& offset, double into[3]) const
{
    const Direction moved = toScene(offset);
    into[0] = eye[0] + moved.x;
    into[1] = eye[1] + moved.y;
    into[2] = eye[2] + moved.z;
}

View CameraFrame::view(const double from[3], const Direction& towards, const Direction& upward,
                       View base) const
{
    // from is already a scene position, while towards and upward are still in the camera's frame,
    // so just these two are turned.
    const Direction along = toScene(towards);
    const Direction top = toScene(upward);
    for (int i = 0; i < 3; ++i)
        base.eye[i] = from[i];
    base.centre[0] = from[0] + along.x;
    base.centre[1] = from[1] + along.y;
    base.centre[2] = from[2] + along.z;
    base.up[0] = top.x;
    base.up[1] = top.y;
    base.up[2] = top.z;
    return base;
}

} // namespace Projections
