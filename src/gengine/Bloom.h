// Bloom: the post-process. The scene is drawn into a full-size target with
// 16-bit float colour; six passes of one program reduce it into two
// half-size targets, work on them back and forth, and combine the scene
// with the result into the window.
#pragma once

#include "gengine/RenderScale.h"
#include "gengine/Shader.h"

#include <GL/glew.h>

class Bloom
{
public:
    Bloom() = default;
    Bloom(const Bloom&) = delete;
    Bloom& operator=(const Bloom&) = delete;

    // The bloom program from its shader pair.
    void loadProgram(const char* vertexPath, const char* fragmentPath);
    // The scene target at width x height and the two bloom targets at half
    // that, replacing (and deleting) the previous ones. Below render scale
    // 1 the scene target is that share of width x height instead.
    void createRenderTargets(int width, int height);
    // The six passes, for a picture of width x height pixels; the last one
    // writes into target, the window's framebuffer 0 unless another is
    // given (an off-screen picture of that size).
    void run(int width, int height, GLuint target = 0);

    // The render scale the next createRenderTargets uses; 1 by default.
    void setScale(float newScale) { scale = newScale; }
    float getScale() const { return scale; }
    bool scaled() const { return scale < RenderScale::highest; }
    // The targets' sizes as last created.
    const TargetSizes& getSizes() const { return sizes; }

    GLuint getSceneFramebuffer() const { return sceneFramebuffer; }
    GLuint getSceneTexture() const { return sceneTexture; }
    GLuint getSceneDepthBuffer() const { return sceneDepthBuffer; }
    GLuint getBloomFramebufferA() const { return bloomFramebufferA; }
    GLuint getBloomTextureA() const { return bloomTextureA; }
    GLuint getBloomDepthBufferA() const { return bloomDepthBufferA; }
    GLuint getBloomFramebufferB() const { return bloomFramebufferB; }
    GLuint getBloomTextureB() const { return bloomTextureB; }
    GLuint getBloomDepthBufferB() const { return bloomDepthBufferB; }
    const Shader& getShader() const { return shader; }

private:
    void deleteRenderTargets();
    void setScaleUniform(GLuint program, int screenWidth, int screenHeight);

    Shader shader;
    float scale = RenderScale::highest;
    TargetSizes sizes = {0, 0, 0, 0};
    // The program was told of a scale below 1, and must hear when it is
    // 1 again.
    bool scaleUniformSet = false;
    GLuint sceneFramebuffer = 0;
    GLuint sceneDepthBuffer = 0;
    GLuint sceneTexture = 0;
    GLuint bloomFramebufferA = 0;
    GLuint bloomDepthBufferA = 0;
    GLuint bloomTextureA = 0;
    GLuint bloomFramebufferB = 0;
    GLuint bloomDepthBufferB = 0;
    GLuint bloomTextureB = 0;
};

// The quad every pass draws: corners (-1, -1) to (1, 1), counter-clockwise,
// texture coordinates 0 to 1. Written straight to clip space by the pass
// programs, it covers the bound target whatever the matrices hold.
void drawFullScreenQuad();
