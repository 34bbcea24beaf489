// SceneMarks: what helps a viewer find the way, on top of the scene: the
// orbit lines (o), the bodies' names (p, drawn by the on-screen interface
// from the frame's status) and, while either is on, a point for every body
// too far away to show a disc. Off at the start; off, it draws nothing and
// makes no GL call. The engine draws them as its scene additions, handed to
// it by the program; the names' interface reads the sights they worked out.
#pragma once

#include "gengine/render/DriverFeatures.h"
#include "marks/BodySight.h"
#include "marks/FarPoints.h"
#include "marks/SceneDepth.h"
#include "gengine/render/Shader.h"
#include "gengine/engine/SceneAdditions.h"
#include "gengine/objects/Object.h"

#include <GL/glew.h>

#include <vector>

class SceneMarks : public SceneAdditions
{
public:
    void toggleOrbits() { orbits = !orbits; }
    void toggleNames() { names = !names; }
    bool orbitsShown() const { return orbits; }
    bool namesShown() const { return names; }
    bool pointsShown() const { return orbits || names; }
    // What the driver offers the marks' drawing; everything by default.
    void useFeatures(const DriverFeatures& given) override { features = given; }

    bool intoScene() const override { return pointsShown(); }
    bool overPicture() const override { return orbitsShown(); }
    void useOrbits(const std::vector<OrbitLoop>* loops) override { trueOrbits = loops; }
    void drawIntoScene(const std::vector<GE::Object*>& objects, const View& view) override;
    void drawOverPicture(const std::vector<GE::Object*>& objects, const View& view,
                         GLuint sceneFramebuffer, int sceneWidth, int sceneHeight) override;
    // How each body was seen in the view last drawn into a scene, while
    // the marks are on; what the names are placed from.
    const std::vector<GE::BodySight>& sights() const { return seen; }

    // Into the scene target after the bodies: the far points.
    void drawPoints(const std::vector<GE::Object*>& objects, const GE::ViewFrustum& view);
    // Into the picture after the bloom (the window unless another
    // framebuffer is given, which is left bound): the orbit lines, behind
    // what the scene target's depth says stands in front of them. The scene
    // target is sceneWidth x sceneHeight, the picture the view's size. Their
    // program is read from the run folder and built the first time; if it
    // cannot be, no line is drawn (the shader's report says why).
    void drawOrbitLines(const std::vector<GE::Object*>& objects, const GE::ViewFrustum& view,
                        GLuint sceneFramebuffer, int sceneWidth, int sceneHeight,
                        GLuint pictureFramebuffer = 0);

private:
    bool orbits = false;
    bool names = false;
    std::vector<GE::BodySight> seen;          // this frame's
    std::vector<GE::FarPoints::Point> points; // this frame's
    DriverFeatures features;
    Shader linesProgram;
    bool linesProgramBuilt = false;
    bool linesProgramLinked = false;
    GE::SceneDepth sceneDepth;
    const std::vector<OrbitLoop>* trueOrbits = nullptr;
};
