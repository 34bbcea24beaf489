// FarPoints: the points that stand in for bodies too far away to show a
// disc (see FarPoint), drawn into the scene after the bodies so that the
// bloom gives the Sun its glare and nearer bodies hide them. A body beyond
// the far plane is drawn on the same line of sight just inside it.
#pragma once

#include "gengine/objects/Object.h"
#include "marks/OrbitPath.h"
#include "marks/BodySight.h"

#include <vector>

namespace GE
{

class FarPoints
{
public:
    struct Point
    {
        ScenePoint where; // placed inside the far plane
        float size;
        float colour[3];
    };
    // The points for the bodies seen this way that are too small for a
    // disc; one hidden behind a nearer sphere gets none.
    static std::vector<Point> choose(const std::vector<BodySight>& sights, const ViewFrustum& view);
    // Draws them with the scene's projection and view into the bound target;
    // leaves all GL state as it found it. Colours above 1 (the Sun's) go
    // through unclamped where the driver can (unclampedColours).
    static void draw(const std::vector<Point>& points, bool unclampedColours = true);
    // Marks each point and a pixel around it as nearest of all in the
    // bound depth buffer, touching no colour, so that lines drawn after
    // pass behind the points instead of crossing them out.
    static void keepClear(const std::vector<Point>& points);
};

} // namespace GE
