// OrbitLines: the orbit lines of the planets, and of the moons about their
// planets, drawn over the finished picture at the window's resolution.
//
// They are drawn after the bloom, so they never glow, and against the
// scene's depth copied into the window, so a body in front of a line hides
// it while the line itself leaves the depth alone. Each line goes through
// its body's own transform chain and so passes through the body's centre.
#pragma once

#include "gengine/objects/Object.h"

#include <GL/glew.h>

#include <vector>

namespace GE
{

class OrbitLines
{
public:
    // The scene's depth into the picture's depth buffer (the window's
    // unless another framebuffer is given), scaled when the scene target is
    // smaller than the picture; that framebuffer is left bound. Without
    // separate read and draw framebuffers (framebufferBlit false) the depth
    // is read into memory and drawn back: the same depth, slower.
    static void copySceneDepth(GLuint sceneFramebuffer, int sceneWidth, int sceneHeight,
                               int windowWidth, int windowHeight,
                               GLuint pictureFramebuffer = 0, bool framebufferBlit = true);
    // One line per planet and moon of `objects` (the scene in list order)
    // at its current counter, faded for the eye at `eye`. Expects the
    // scene's projection and view; leaves all GL state as it found it.
    static void draw(const std::vector<Object*>& objects, const float eye[3]);

    static const int planetSegments = 720;
    static const int moonSegments = 180;
};

} // namespace GE
