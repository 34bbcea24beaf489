// SceneDepth: the scene target's depth, copied into a texture of the scene
// target's size, for what is drawn over the finished picture and has to
// pass behind the bodies. The window has no depth buffer of its own, and
// needs none: a full-screen one, and the driver's staging of a depth copy
// into it, cost more memory than this texture at the scene's size.
#pragma once

#include <GL/glew.h>

namespace GE
{

class SceneDepth
{
public:
    SceneDepth() = default;
    ~SceneDepth(); // releases what it made
    SceneDepth(const SceneDepth&) = delete;
    SceneDepth& operator=(const SceneDepth&) = delete;

    // The depth of sceneFramebuffer, width x height, into the texture,
    // which is made again when that size changes; the framebuffers bound
    // are as they were. Without separate read and draw framebuffers
    // (framebufferBlit false) the depth goes through memory: the same
    // depth, slower.
    void copyFrom(GLuint sceneFramebuffer, int width, int height, bool framebufferBlit);
    GLuint texture() const { return depthTexture; }
    // A framebuffer with the texture as its depth and no colour, for more
    // depth to be drawn into the copy.
    GLuint framebufferName() const { return framebuffer; }

private:
    void make(GLuint sceneFramebuffer, int width, int height);
    void release();

    int madeWidth = 0;
    int madeHeight = 0;
    GLuint depthTexture = 0;
    GLuint framebuffer = 0;
};

} // namespace GE
