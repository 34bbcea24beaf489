// BodySight: projection and the spheres' mutual cover.
#include "marks/BodySight.h"

#include "gengine/objects/BodySphere.h"

#include <cmath>

namespace GE
{

ViewFrustum ViewFrustum::of(const View& view)
{
    const auto single = [](double value) { return static_cast<float>(value); };
    double up[3];
    view.drawnUp(up);
    // The braces fill the fields in the order the struct declares them, so moving two members of
    // the same type there, such as the near and far plane, would still compile and swap their
    // values.
    return {{{single(view.eye[0]), single(view.eye[1]), single(view.eye[2])},
             {single(view.centre[0]), single(view.centre[1]), single(view.centre[2])}},
            single(view.fieldOfView),
            single(view.nearPlane),
            single(view.farPlane),
            view.target.width,
            view.target.height,
            {single(up[0]), single(up[1]), single(up[2])}};
}

// Finds the point of the line nearest the sphere's centre and compares squared distances, so no
// root is needed. With the eye at 0, the target at (10, 0, 0) and a centre at (5, 1, 0), t is 50 /
// 100 = 0.5 and miss is 1: a radius of 2 blocks, a radius of 1 just touches and does not.
bool BodySight::blocks(const float eye[3], const float target[3], const float centre[3],
                       float radius)
{
    double line[3] = {};
    double toCentre[3] = {};
    double lineLength = 0.0;
    double along = 0.0;
    for (int k = 0; k < 3; ++k)
    {
        line[k] = static_cast<double>(target[k]) - eye[k];
        toCentre[k] = static_cast<double>(centre[k]) - eye[k];
        lineLength += line[k] * line[k];
        along += line[k] * toCentre[k];
    }
    // Eye and target coincide: there is no line to block, and the division below would be by zero.
    if (lineLength <= 0.0)
        return false;
    const double t = along / lineLength;
    // Only a sphere between the eye and the target covers it.
    if (t <= 0.0 || t >= 1.0)
        return false;
    double miss = 0.0;
    for (int k = 0; k < 3; ++k)
    {
        const double d = toCentre[k] - line[k] * t;
        miss += d * d;
    }
    return miss < static_cast<double>(radius) * radius;
}

std::vector<BodySight> BodySight::of(const std::vector<Object*>& objects, const ViewFrustum& view)
{
    const ScreenProjection projection(view.pose, view.fieldOfView, view.nearPlane, view.width,
                                      view.height, view.up);
    std::vector<BodySight> sights;
    for (const BodySphere& sphere : BodySphere::of(objects))
    {
        BodySight sight;
        sight.index = sphere.index;
        sight.kind = sphere.kind;
        for (int k = 0; k < 3; ++k)
            sight.position[k] = sphere.centre[k];
        sight.radius = sphere.radius;
        sight.seen = projection.project(sight.position[0], sight.position[1], sight.position[2]);
        sight.distance = projection.distance(sight.position[0], sight.position[1], sight.position[2]);
        sight.discRadius = projection.pixelsPerUnit(sight.distance) * sight.radius;
        sight.hidden = !sight.seen.inFront;
        sights.push_back(sight);
    }
    // A second pass, since it compares distances and disc sizes of the whole list. A cover's own
    // hidden flag is not asked, so the order of the list does not change the result. Only the line
    // to the centre is tested.
    for (BodySight& sight : sights)
        for (const BodySight& other : sights)
            // A sphere that looks smaller cannot cover the whole of another.
            if (!sight.hidden && other.index != sight.index && other.distance < sight.distance &&
                other.discRadius >= sight.discRadius &&
                blocks(view.pose.eye, sight.position, other.position, other.radius))
                sight.hidden = true;
    return sights;
}

} // namespace GE
