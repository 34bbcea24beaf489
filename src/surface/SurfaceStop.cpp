// SurfaceStop: the approach to a surface, cut step by step.
#include "surface/SurfaceStop.h"

#include <algorithm>
#include <cmath>

namespace GE
{

namespace
{
const float pi = 3.14159265f;
const float widestAspect = 4.0f;
} // namespace

const float SurfaceStop::approachShare = 0.2f;

SurfaceStop::SurfaceStop(float clearanceDistance) : clearance(clearanceDistance) {}

float SurfaceStop::nearPlaneClearance(float fieldOfView, float aspect, float nearPlane)
{
    const float halfHeight = std::tan(fieldOfView * pi / 360.0f);
    // A window many times wider than high (a strip a pixel high) would
    // hold the eye hundreds of units off; past 4:1 the sides are let go.
    const float halfWidth = halfHeight * std::min(aspect, widestAspect);
    return nearPlane * std::sqrt(1.0f + halfHeight * halfHeight + halfWidth * halfWidth);
}

float SurfaceStop::stopDistance(float radius) const
{
    return radius + clearance;
}

bool SurfaceStop::limit(const float from[3], float move[3], const std::vector<Surface>& surfaces) const
{
    bool cut = false;
    for (const Surface& surface : surfaces)
    {
        float out[3] = {};
        float distance = 0.0f;
        for (int k = 0; k < 3; ++k)
        {
            out[k] = from[k] - surface.centre[k];
            distance += out[k] * out[k];
        }
        distance = std::sqrt(distance);
        const float stop = stopDistance(surface.radius);
        if (distance < stop)
        {
            // From inside the stop (a body moved in on the eye) back out to
            // it; at the very centre any way out will do.
            if (distance > 0.0f)
                for (int k = 0; k < 3; ++k)
                    out[k] /= distance;
            else
                out[1] = 1.0f;
            float radial = 0.0f;
            for (int k = 0; k < 3; ++k)
                radial += move[k] * out[k];
            if (radial < stop - distance)
            {
                for (int k = 0; k < 3; ++k)
                    move[k] += (stop - distance - radial) * out[k];
                cut = true;
            }
            continue;
        }
        float length = 0.0f;
        float towards = 0.0f;
        for (int k = 0; k < 3; ++k)
        {
            length += move[k] * move[k];
            towards -= move[k] * out[k];
        }
        length = std::sqrt(length);
        if (length <= 0.0f || towards <= 0.0f)
            continue;
        // Where the line of the step meets the stop's sphere: a step that
        // passes it by is left alone.
        const float ahead = towards / length;
        const float missSquared = distance * distance - ahead * ahead;
        if (missSquared >= stop * stop)
            continue;
        const float hit = ahead - std::sqrt(stop * stop - missSquared);
        // The eye covers at most a share of the way left to that point, so
        // it slows as it closes in and comes to rest there, at a slant as
        // head on. Far off, no step of any speed comes near that.
        const float most = approachShare * hit;
        if (length <= most)
            continue;
        for (int k = 0; k < 3; ++k)
            move[k] *= most / length;
        cut = true;
    }
    return cut;
}

} // namespace GE
