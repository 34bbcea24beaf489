// BodySight: how each sphere of the scene is seen from the eye this frame:
// where its centre lands in the window, how large its disc is, and
// whether a nearer sphere stands in front of it. Worked out on the
// processor from the bodies' positions and radii, for the far points and
// the name labels.
#pragma once

#include "gengine/objects/Object.h"
#include "marks/ScreenProjection.h"
#include "gengine/objects/SceneTable.h"
#include "view/View.h"

#include <vector>

namespace GE
{

struct ViewFrustum
{
    ViewPose pose;
    float fieldOfView;
    float nearPlane;
    float farPlane;
    int width;
    int height;
    float up[3] = {0.0f, 1.0f, 0.0f};

    // A view's frustum, in the single precision the marks work in.
    static ViewFrustum of(const View& view);
};

struct BodySight
{
    int index = -1;
    BodyKind kind = BodyKind::Planet;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
    ProjectedPoint seen;
    double distance = 0.0;   // from the eye
    double discRadius = 0.0; // window pixels
    bool hidden = false;     // behind the eye or behind a nearer sphere

    // The Sun, the planets and the moons of `objects` (the scene in list
    // order); the background, rings and ship are no spheres to see.
    static std::vector<BodySight> of(const std::vector<Object*>& objects, const ViewFrustum& view);
    // Whether the sphere at `centre` with `radius` stands in the line of
    // sight from `eye` to `target`, between the two.
    static bool blocks(const float eye[3], const float target[3], const float centre[3],
                       float radius);
};

} // namespace GE
