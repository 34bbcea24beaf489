// SceneAdditions: what is drawn with the scene beyond its bodies, handed to
// the engine by what sits above it (the way-finding marks), so that the
// engine draws them without knowing what they are.
#pragma once

#include "gengine/objects/Object.h"
#include "gengine/render/DriverFeatures.h"
#include "placement/OrbitLoop.h"
#include "view/View.h"

#include <GL/glew.h>

#include <vector>

class SceneAdditions
{
public:
    // What the driver offers, found when the scene is built.
    virtual void useFeatures(const DriverFeatures& features) = 0;
    // Whether a live view asks for the two kinds.
    virtual bool intoScene() const = 0;
    virtual bool overPicture() const = 0;
    // Into the scene target after the bodies, seen from view.
    virtual void drawIntoScene(const std::vector<GE::Object*>& objects, const View& view) = 0;
    // Into the view's finished picture, against the scene target's depth
    // (sceneWidth x sceneHeight, smaller than the picture below scale 1).
    virtual void drawOverPicture(const std::vector<GE::Object*>& objects, const View& view,
                                 GLuint sceneFramebuffer, int sceneWidth, int sceneHeight) = 0;
    // In the sky of a date, each object's true orbit line, in list order,
    // for the next drawOverPicture; null: the lines follow the counters.
    virtual void useOrbits(const std::vector<OrbitLoop>*) {}

protected:
    ~SceneAdditions() = default;
};
