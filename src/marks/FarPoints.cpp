// FarPoints: which bodies are points this frame, and their drawing.
#include "marks/FarPoints.h"

#include "marks/FarPoint.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace GE
{

namespace
{
// Where a body beyond the far plane is drawn, as a share of the far plane:
// inside the sky, whose faces come no nearer than cos(9 degrees) of it.
const double farShare = 0.95;

} // namespace

std::vector<FarPoints::Point> FarPoints::choose(const std::vector<BodySight>& sights,
                                                const ViewFrustum& view)
{
    std::vector<Point> points;
    for (const BodySight& sight : sights)
    {
        if (sight.hidden)
            continue;
        const SceneBody& body = SceneTable::body(sight.index);
        // The far plane cuts a body's disc away before its front does.
        const bool beyond = sight.seen.depth + sight.radius > view.farPlane;
        const FarPoint point =
            body.kind == BodyKind::Sun
                ? FarPoint::ofSun(sight.discRadius, beyond)
                : FarPoint::ofBody(sight.discRadius,
                                   FarPoint::litFraction(sight.position, view.pose.eye), beyond);
        if (!point.shown)
            continue;

        // Along the line of sight on the body's near side, so that its own
        // sphere does not hide it, pulled in to stay before the far plane.
        const double nearSide = 1.0 - 1.01 * sight.radius / std::max(sight.distance, 1e-9);
        const double pull = std::min(nearSide, farShare * view.farPlane / sight.seen.depth);
        Point drawn = {};
        for (int k = 0; k < 3; ++k)
            drawn.where[static_cast<std::size_t>(k)] = static_cast<float>(
                view.pose.eye[k] + (static_cast<double>(sight.position[k]) - view.pose.eye[k]) * pull);
        drawn.size = point.size;
        // A planet's point takes a hint of its colour; the Sun is white.
        const Tint tint = body.tint;
        const float strongest = std::max({tint.red, tint.green, tint.blue});
        const float channels[3] = {tint.red, tint.green, tint.blue};
        for (int k = 0; k < 3; ++k)
            drawn.colour[k] = point.brightness * (0.5f + 0.5f * channels[k] / strongest);
        points.push_back(drawn);
    }
    return points;
}

void FarPoints::draw(const std::vector<Point>& points, bool unclampedColours)
{
    if (points.empty())
        return;
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    GLint activeUnit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    // The Sun's point is brighter than 1: colours go through unclamped,
    // where the driver has the switch at all.
    GLint clamped = GL_TRUE;
    if (unclampedColours)
        glGetIntegerv(GL_CLAMP_VERTEX_COLOR_ARB, &clamped);
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    if (unclampedColours)
        glClampColorARB(GL_CLAMP_VERTEX_COLOR_ARB, GL_FALSE);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);

    for (const Point& point : points)
    {
        glPointSize(point.size);
        glBegin(GL_POINTS);
        // Alpha 1 marks the pixel as a point of light on the sky for the
        // bloom, which keeps such pixels sharp.
        glColor4f(point.colour[0], point.colour[1], point.colour[2], 1.0f);
        glVertex3f(point.where[0], point.where[1], point.where[2]);
        glEnd();
    }

    glUseProgram(static_cast<GLuint>(program));
    if (unclampedColours)
        glClampColorARB(GL_CLAMP_VERTEX_COLOR_ARB, static_cast<GLenum>(clamped));
    glPopAttrib();
    glActiveTexture(static_cast<GLenum>(activeUnit));
}

void FarPoints::keepClear(const std::vector<Point>& points)
{
    if (points.empty())
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_POINT_BIT |
                 GL_VIEWPORT_BIT);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glDepthRange(0.0, 0.0);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (const Point& point : points)
    {
        glPointSize(point.size + 2.0f);
        glBegin(GL_POINTS);
        glVertex3f(point.where[0], point.where[1], point.where[2]);
        glEnd();
    }
    glPopAttrib();
}

} // namespace GE
