// Bloom: the post-process. The scene is drawn into a full-size target with
// 16-bit float colour; six passes of one program reduce it into two
// half-size targets, work on them back and forth, and combine the scene
// with the result into the window.
//
// At a render scale below 1 the last pass combines into a picture of the
// scene's own size instead, and one more pass brings that up to the window
// with an edge-keeping read: the window's every pixel then costs one read,
// not the sixth pass's five and its curve. There the same bloom is made in
// four passes of programs of their own: the reduction, two blurs that do
// what the four blur passes do, and the combination. At these sizes a pass
// costs the rasteriser more in the round of its threads than in reads.
#pragma once

#include "scale/RenderScale.h"
#include "gengine/render/Shader.h"

#include <GL/glew.h>

#include <string>

// A shader pair's two files.
struct ShaderFiles
{
    std::string vertex;
    std::string fragment;
};

// The programs of the passes below scale 1.
struct ScaledPrograms
{
    ShaderFiles reduce;
    ShaderFiles blur;
    ShaderFiles combine;
    ShaderFiles upscale;
};

class Bloom
{
public:
    Bloom() = default;
    Bloom(const Bloom&) = delete;
    Bloom& operator=(const Bloom&) = delete;

    // The bloom program from its shader pair: read now, and built now at
    // scale 1; below it, when targets its six passes are to run on are
    // first made (at scale 1, or where the programs of a smaller scene do
    // not all build).
    void loadProgram(const char* vertexPath, const char* fragmentPath);
    // The programs used below scale 1, from their shader pairs: read now,
    // built when targets below scale 1 are first made, so that a session
    // at scale 1 neither compiles nor keeps them. Unless the reduction, the
    // blur and the combination all build, the bloom program's six passes
    // run as at scale 1; without the upscaling program the picture is
    // stretched to the window by a plain bilinear read.
    void loadScaledPrograms(const ScaledPrograms& files);
    // The scene target at width x height and the two bloom targets at half
    // that, replacing (and deleting) the previous ones. Below render scale
    // 1 the scene target is that share of width x height instead.
    void createRenderTargets(int width, int height);
    // The passes, for a picture of width x height pixels; the last one
    // (or, below scale 1, the upscaling after it) writes into target, the
    // window's framebuffer 0 unless another is given (an off-screen picture
    // of that size).
    void run(int width, int height, GLuint target = 0);
    // The same within a part of the picture only (x, y from the bottom
    // left, width x height), at scale 1: the passes leave the rest as it
    // was. Exact there as far in from the part's edges as the passes
    // reach (about ten pixels).
    void runInPart(int width, int height, GLuint target, const int part[4]);

    // The colour format of the scene and bloom targets the next
    // createRenderTargets makes: 16-bit floats unless the driver cannot
    // draw into them (DriverFeatures).
    void setColourFormat(GLint format) { colourFormat = format; }
    // The half-size targets' format below scale 1; 0 for the colour format.
    void setHaloFormat(GLint format) { haloFormat = format; }
    GLint getColourFormat() const { return colourFormat; }
    // The render scale the next createRenderTargets uses; 1 by default.
    void setScale(float newScale) { scale = newScale; }
    float getScale() const { return scale; }
    bool scaled() const { return scale < RenderScale::highest; }
    // The targets' sizes as last created.
    const TargetSizes& getSizes() const { return sizes; }
    // Whether the targets were last made for a picture of width x height
    // at that scale.
    bool madeFor(int width, int height, float atScale) const
    {
        return width == madeWidth && height == madeHeight && atScale == scale;
    }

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
    // The four passes' programs and the upscaling program were built and
    // are used below scale 1 (false until targets below scale 1 are made).
    bool scaledPassesReady() const { return scaledPassesLinked; }
    bool upscaleReady() const { return upscaleLinked; }

private:
    void buildScaledPrograms();
    void deleteRenderTargets();
    void runSixPasses(int screenWidth, int screenHeight, GLuint target,
                      const int* part = nullptr);
    void runScaledPasses();
    void useProgram(int pass);
    void upscaleInto(int screenWidth, int screenHeight);
    void stretchInto(int screenWidth, int screenHeight);

    Shader shader;
    Shader reduce;
    Shader blur;
    Shader combine;
    Shader upscale;
    bool scaledPassesLinked = false;
    bool upscaleLinked = false;
    float scale = RenderScale::highest;
    GLint colourFormat = GL_RGBA16F_ARB;
    GLint haloFormat = 0;
    TargetSizes sizes = {0, 0, 0, 0};
    int madeWidth = -1;
    int madeHeight = -1;
    GLuint sceneFramebuffer = 0;
    GLuint sceneDepthBuffer = 0;
    GLuint sceneTexture = 0;
    GLuint bloomFramebufferA = 0;
    GLuint bloomDepthBufferA = 0;
    GLuint bloomTextureA = 0;
    GLuint bloomFramebufferB = 0;
    GLuint bloomDepthBufferB = 0;
    GLuint bloomTextureB = 0;
    // The combined picture at the scene's size, below scale 1 only.
    GLuint combineFramebuffer = 0;
    GLuint combineTexture = 0;
};

// The quad every pass draws: corners (-1, -1) to (1, 1), counter-clockwise,
// texture coordinates 0 to 1. Written straight to clip space by the pass
// programs, it covers the bound target whatever the matrices hold.
void drawFullScreenQuad();
