// SurfaceStop: keeps the free camera's eye out of the bodies it flies at.
//
// A step of the eye towards a surface is cut to a share of the height the
// eye still has above its stop, so the eye slows as it closes in and comes
// to rest just above the surface instead of passing through it. Only the
// part of a step that heads into a body is cut: flying along a surface or
// away from it goes at full speed, and a step far from every body is left
// exactly as it was. An eye that a moving body has come too close to is
// put back at the stop.
#pragma once

#include <vector>

namespace GE
{

// A body's sphere as the camera must stay outside it.
struct Surface
{
    float centre[3];
    float radius;
};

class SurfaceStop
{
public:
    // `clearance`: the least distance from the eye to any surface, enough
    // for the view's near plane, and what rides in front of the eye, to
    // stay clear of it.
    explicit SurfaceStop(float clearance);

    // How far from the eye a view's near plane reaches, out to its
    // corners: field of view in degrees, aspect as width over height.
    static float nearPlaneClearance(float fieldOfView, float aspect, float nearPlane);

    // How far above the centre the eye comes to rest.
    float stopDistance(float radius) const;

    // Cuts `move`, the step the eye takes from `from`, so that it ends
    // outside every surface's stop; true when it had to.
    bool limit(const float from[3], float move[3], const std::vector<Surface>& surfaces) const;

    // The share of the way left to its stop an eye may cover in one step.
    static const float approachShare;

private:
    float clearance;
};

} // namespace GE
