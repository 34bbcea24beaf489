// SceneMarks: what helps a viewer find the way, on top of the scene: the
// orbit lines (o), the bodies' names (p, drawn by the on-screen interface
// from the frame's status) and, while either is on, a point for every body
// too far away to show a disc. Off at the start; off, it draws nothing and
// makes no GL call.
#pragma once

#include "gengine/BodySight.h"
#include "gengine/FarPoints.h"
#include "gengine/Object.h"

#include <GL/glew.h>

#include <vector>

class SceneMarks
{
public:
    void toggleOrbits() { orbits = !orbits; }
    void toggleNames() { names = !names; }
    // Both at once, as a recorded frame had them.
    void show(bool orbitsOn, bool namesOn)
    {
        orbits = orbitsOn;
        names = namesOn;
    }
    bool orbitsShown() const { return orbits; }
    bool namesShown() const { return names; }
    bool pointsShown() const { return orbits || names; }

    // Into the scene target after the bodies: the far points.
    void drawPoints(const std::vector<GE::Object*>& objects, const GE::ViewFrustum& view);
    // Into the window after the bloom: the orbit lines, behind what the
    // scene target's depth says stands in front of them. The scene target
    // is sceneWidth x sceneHeight, the window the view's size.
    // pictureFramebuffer, when not the window's, is one of the view's size
    // with a depth buffer of its own.
    void drawOrbitLines(const std::vector<GE::Object*>& objects, const GE::ViewFrustum& view,
                        GLuint sceneFramebuffer, int sceneWidth, int sceneHeight,
                        GLuint pictureFramebuffer = 0) const;

private:
    bool orbits = false;
    bool names = false;
    std::vector<GE::FarPoints::Point> points; // this frame's
};
