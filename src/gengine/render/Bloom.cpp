// Bloom: the render targets and the six passes.
#include "gengine/render/Bloom.h"

#include "platform/FreshMemory.h"
#include "platform/WindowSize.h"

#include <algorithm>

namespace
{
// How far the upscaling read moves towards the centre of the scene pixel
// it falls in, for a scene at half the window's size; at other scales in
// proportion. 1 would be a plain enlargement of the scene's pixels and 0.5
// a plain bilinear stretch.
const GLfloat upscaleSharpness = 0.75f;

// The program's files, read now for a build later.
void readProgram(Shader& shader, const ShaderFiles& files)
{
    if (!files.vertex.empty() && !files.fragment.empty())
        shader.read(files.vertex.c_str(), files.fragment.c_str());
}

// The program from what was read; whether it was built and linked.
bool buildProgram(Shader& shader)
{
    shader.build();
    return shader.linked();
}

// A colour texture of the given format as the framebuffer's attachment,
// and a depth buffer beside it unless depthBuffer is null.
void createRenderTarget(int width, int height, GLint format, GLuint& framebuffer,
                        GLuint* depthBuffer, GLuint& texture)
{
    // A framebuffer with a zero-sized attachment is incomplete and every
    // clear or draw into it is an error; a window 0 high (or a bloom target
    // of a 1-pixel window) gets one texel instead. The pass viewports keep
    // the true size, so nothing is drawn into it.
    width = std::max(width, 1);
    height = std::max(height, 1);

    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);

    if (depthBuffer != nullptr)
    {
        glGenRenderbuffersEXT(1, depthBuffer);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, *depthBuffer);
        glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, width, height);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    }

    glGenFramebuffersEXT(1, &framebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture,
                              0);
    if (depthBuffer != nullptr)
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                     GL_RENDERBUFFER_EXT, *depthBuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void deleteRenderTarget(GLuint& framebuffer, GLuint& depthBuffer, GLuint& texture)
{
    // Name 0 is silently ignored by all three, so the first call is safe.
    glDeleteFramebuffersEXT(1, &framebuffer);
    glDeleteRenderbuffersEXT(1, &depthBuffer);
    glDeleteTextures(1, &texture);
    framebuffer = depthBuffer = texture = 0;
}

// Draws with both matrices the identity, so coordinates are the clip
// space's; the matrices are as they were afterwards.
template <typename Draw>
void withIdentityMatrices(Draw draw)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    draw();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

// llvmpipe holds on to what a batch of drawing used until two more
// batches have been drawn after it, so deleted targets would stay in
// memory while their replacements are made, and every change of the
// render scale left the heap a set of targets larger. Two batches of a
// single point that writes nothing, then a finish, let the driver free
// them first.
const int batchesHeld = 2;

void letTheDriverFreeDeleted()
{
    GLint framebuffer = 0;
    GLint program = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glUseProgram(0);
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    withIdentityMatrices([] {
        for (int batch = 0; batch < batchesHeld; ++batch)
        {
            glBegin(GL_POINTS);
            glVertex2f(0.0f, 0.0f);
            glEnd();
            glFlush();
        }
    });
    glPopAttrib();
    glUseProgram(static_cast<GLuint>(program));
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(framebuffer));
    glFinish();
}
} // namespace

void drawFullScreenQuad()
{
    // Counter-clockwise, so back-face culling keeps it.
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
}

void Bloom::loadProgram(const char* vertexPath, const char* fragmentPath)
{
    shader.read(vertexPath, fragmentPath);
    if (!scaled())
        shader.build();
}

void Bloom::loadScaledPrograms(const ScaledPrograms& files)
{
    readProgram(reduce, files.reduce);
    readProgram(blur, files.blur);
    readProgram(combine, files.combine);
    readProgram(upscale, files.upscale);
}

void Bloom::buildScaledPrograms()
{
    // All three are built, so that a fault in one is reported even when
    // another has already failed.
    const bool reduceLinked = buildProgram(reduce);
    const bool blurLinked = buildProgram(blur);
    const bool combineLinked = buildProgram(combine);
    scaledPassesLinked = reduceLinked && blurLinked && combineLinked;
    upscaleLinked = buildProgram(upscale);
}

void Bloom::createRenderTargets(int width, int height)
{
    // The targets of the previous size are released here: every reshape
    // would otherwise leak three textures, renderbuffers and framebuffers.
    const bool replacing = sceneFramebuffer != 0;
    deleteRenderTargets();
    if (replacing)
    {
        letTheDriverFreeDeleted();
        // The driver takes its blocks aligned, which needs a little more
        // than a freed target's own hole, and small blocks it made between
        // the targets keep the holes apart: the heap would keep most of
        // them resident beside the replacements.
        FreshMemory::giveBackFreed();
    }
    madeWidth = width;
    madeHeight = height;

    // A window beyond the driver's limit still gets targets it can make.
    const int largestSide = largestTargetSide();
    sizes = RenderScale::targets(std::min(width, largestSide), std::min(height, largestSide), scale);
    if (scaled())
        buildScaledPrograms();
    // Below scale 1 the six passes only stand in for programs of a smaller
    // scene that do not build.
    if (!scaled() || !scaledPassesLinked)
        shader.build();

    // Below scale 1 the halo's half-size targets are a packed float where
    // the driver has one: the halo needs no alpha, and added at 0.4 of its
    // light it shows no step of a 6-bit mantissa (three levels of the
    // picture at most, in the blue of the ship's engines).
    const bool packedHalo = scaled() && haloFormat != 0;
    const GLint halfSizeFormat = packedHalo ? haloFormat : colourFormat;

    // Eight bytes a pixel of colour and four of depth, and half as much
    // again for the two half-size targets; below scale 1, where those have
    // no depth (and, packed, half the colour), four more for the combined
    // picture.
    const std::size_t bytesPerPixel = scaled() && !packedHalo ? 20 : 18;
    FreshMemory::prepare(static_cast<std::size_t>(sizes.sceneWidth) *
                         static_cast<std::size_t>(sizes.sceneHeight) * bytesPerPixel);

    glActiveTexture(GL_TEXTURE0);
    createRenderTarget(sizes.sceneWidth, sizes.sceneHeight, colourFormat, sceneFramebuffer,
                       &sceneDepthBuffer, sceneTexture);
    // Below scale 1 every bloom pass draws without the depth test, so the
    // half-size targets need no depth buffer.
    createRenderTarget(sizes.bloomWidth, sizes.bloomHeight, halfSizeFormat, bloomFramebufferA,
                       scaled() ? nullptr : &bloomDepthBufferA, bloomTextureA);
    createRenderTarget(sizes.bloomWidth, sizes.bloomHeight, halfSizeFormat, bloomFramebufferB,
                       scaled() ? nullptr : &bloomDepthBufferB, bloomTextureB);
    // The combined picture is display-ready: eight bits are all it needs,
    // and the upscaling reads them faster than floats.
    if (scaled())
        createRenderTarget(sizes.sceneWidth, sizes.sceneHeight, GL_RGBA8, combineFramebuffer,
                           nullptr, combineTexture);
}

void Bloom::deleteRenderTargets()
{
    deleteRenderTarget(sceneFramebuffer, sceneDepthBuffer, sceneTexture);
    deleteRenderTarget(bloomFramebufferA, bloomDepthBufferA, bloomTextureA);
    deleteRenderTarget(bloomFramebufferB, bloomDepthBufferB, bloomTextureB);
    GLuint noDepth = 0;
    deleteRenderTarget(combineFramebuffer, noDepth, combineTexture);
}

void Bloom::run(int screenWidth, int screenHeight, GLuint target)
{
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    if (scaled() && scaledPassesLinked)
        runScaledPasses();
    else
        runSixPasses(screenWidth, screenHeight, target);
    if (scaled())
    {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target);
        upscaleInto(screenWidth, screenHeight);
    }

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

void Bloom::runInPart(int screenWidth, int screenHeight, GLuint target, const int part[4])
{
    if (scaled())
    {
        run(screenWidth, screenHeight, target);
        return;
    }
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    runSixPasses(screenWidth, screenHeight, target, part);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

void Bloom::runSixPasses(int screenWidth, int screenHeight, GLuint target, const int* part)
{
    struct Pass
    {
        GLuint framebuffer;
        GLenum unit;
        GLuint texture;
    };
    // Pass 1 reduces the scene into A; 2 to 5 go back and forth between the
    // half-size targets, never reading the one they write; 6 combines, into
    // the target, or below scale 1 into the scene-sized picture.
    const Pass passes[6] = {
        {bloomFramebufferA, GL_TEXTURE0, sceneTexture},
        {bloomFramebufferB, GL_TEXTURE1, bloomTextureA},
        {bloomFramebufferA, GL_TEXTURE1, bloomTextureB},
        {bloomFramebufferB, GL_TEXTURE1, bloomTextureA},
        {bloomFramebufferA, GL_TEXTURE1, bloomTextureB},
        {scaled() ? combineFramebuffer : target, GL_TEXTURE1, bloomTextureA},
    };

    // Below scale 1 the passes draw without the depth test: a quad over a
    // cleared target needs none, and at these sizes the test and the depth
    // clears are a share of the post-process worth saving.
    // The half-size passes' part covers every half-size pixel the full
    // part touches. Pushed first: the sixth pass gives the viewport back.
    if (part != nullptr)
    {
        glPushAttrib(GL_SCISSOR_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(part[0] / 2, part[1] / 2, (part[0] + part[2] + 1) / 2 - part[0] / 2,
                  (part[1] + part[3] + 1) / 2 - part[1] / 2);
    }
    glPushAttrib(scaled() ? GL_VIEWPORT_BIT | GL_ENABLE_BIT : GL_VIEWPORT_BIT);
    const GLbitfield clearMask =
        scaled() ? GL_COLOR_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    if (scaled())
    {
        glDisable(GL_DEPTH_TEST);
        glViewport(0, 0, sizes.bloomWidth, sizes.bloomHeight);
    }
    else
        glViewport(0, 0, screenWidth / 2, screenHeight / 2);

    for (int pass = 1; pass <= 6; ++pass)
    {
        const Pass& step = passes[pass - 1];
        if (part != nullptr && pass == 6)
            glScissor(part[0], part[1], part[2], part[3]);
        if (pass < 6)
        {
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, step.framebuffer);
            glClear(clearMask);
        }
        else if (scaled())
        {
            // The sixth pass at the scene's size, exactly as it runs over
            // the window at scale 1.
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, step.framebuffer);
            glViewport(0, 0, sizes.sceneWidth, sizes.sceneHeight);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        else
        {
            // The window (or the target): cleared, then drawn at full size.
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glPopAttrib();
        }
        glActiveTexture(step.unit);
        glBindTexture(GL_TEXTURE_2D, step.texture);
        useProgram(pass);
        drawFullScreenQuad();
    }
    shader.unbind();
    if (scaled())
        glPopAttrib();
    if (part != nullptr)
        glPopAttrib();
}

void Bloom::runScaledPasses()
{
    struct Pass
    {
        const Shader& program;
        GLuint framebuffer;
        int width;
        int height;
        GLuint original; // on unit 0, "texOriginal"
        GLuint post;     // on unit 1, "texPost"
        const char* offset;
        GLfloat offsetX;
        GLfloat offsetY;
    };
    const int bloomWidth = std::max(sizes.bloomWidth, 1);
    const int bloomHeight = std::max(sizes.bloomHeight, 1);
    const int sceneWidth = std::max(sizes.sceneWidth, 1);
    const int sceneHeight = std::max(sizes.sceneHeight, 1);
    const GLfloat bloomTexelX = 1.0f / static_cast<GLfloat>(bloomWidth);
    const GLfloat bloomTexelY = 1.0f / static_cast<GLfloat>(bloomHeight);
    // The reduction into A, the blur along x into B and along y back into
    // A, the combination of the scene and A into the scene-sized picture.
    const Pass passes[4] = {
        {reduce, bloomFramebufferA, bloomWidth, bloomHeight, sceneTexture, 0, "halfTexel",
         0.5f * bloomTexelX, 0.5f * bloomTexelY},
        {blur, bloomFramebufferB, bloomWidth, bloomHeight, 0, bloomTextureA, "spread", bloomTexelX,
         0.0f},
        {blur, bloomFramebufferA, bloomWidth, bloomHeight, 0, bloomTextureB, "spread", 0.0f,
         bloomTexelY},
        {combine, combineFramebuffer, sceneWidth, sceneHeight, sceneTexture, bloomTextureA,
         "halfTexel", 0.5f / static_cast<GLfloat>(sceneWidth),
         0.5f / static_cast<GLfloat>(sceneHeight)},
    };

    // Every quad covers its whole target, with neither the depth test nor
    // blending, so no target is cleared first.
    glPushAttrib(GL_VIEWPORT_BIT | GL_ENABLE_BIT);
    glDisable(GL_DEPTH_TEST);
    for (const Pass& pass : passes)
    {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, pass.framebuffer);
        glViewport(0, 0, pass.width, pass.height);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, pass.original);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, pass.post);
        const GLuint program = pass.program.getProgram();
        pass.program.bind();
        // A program without one of these finds location -1, which GL ignores.
        glUniform1i(glGetUniformLocation(program, "texOriginal"), 0);
        glUniform1i(glGetUniformLocation(program, "texPost"), 1);
        glUniform2f(glGetUniformLocation(program, pass.offset), pass.offsetX, pass.offsetY);
        drawFullScreenQuad();
    }
    shader.unbind();
    glPopAttrib();
}

void Bloom::upscaleInto(int screenWidth, int screenHeight)
{
    // Both ways below write every pixel of the target, so it is not
    // cleared first: at full screen that alone is a tenth of the frame.
    // Nothing after the post-process reads the window's depth without
    // writing it first.
    if (!upscaleLinked)
    {
        stretchInto(screenWidth, screenHeight);
        return;
    }
    // The true share on each axis, as the sizes were rounded, so that the
    // read finds the scene's pixels where they are.
    const GLfloat width = static_cast<GLfloat>(sizes.sceneWidth);
    const GLfloat height = static_cast<GLfloat>(sizes.sceneHeight);
    const GLfloat shareX = screenWidth > 0 ? width / static_cast<GLfloat>(screenWidth) : 1.0f;
    const GLfloat shareY = screenHeight > 0 ? height / static_cast<GLfloat>(screenHeight) : 1.0f;
    const GLuint program = upscale.getProgram();
    // The stale depth of the last frame must not hold the quad back.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, combineTexture);
    upscale.bind();
    glUniform1i(glGetUniformLocation(program, "texPicture"), 0);
    glUniform2f(glGetUniformLocation(program, "sceneSize"), width, height);
    glUniform2f(glGetUniformLocation(program, "sharpness"), upscaleSharpness / shareX,
                upscaleSharpness / shareY);
    drawFullScreenQuad();
    upscale.unbind();
    glPopAttrib();
}

void Bloom::stretchInto(int screenWidth, int screenHeight)
{
    // The fixed pipeline's bilinear read of the combined picture over the
    // whole target: a blit would do the same, but needs an extension
    // beyond the framebuffer objects.
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_VIEWPORT_BIT | GL_TRANSFORM_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glViewport(0, 0, screenWidth, screenHeight);
    withIdentityMatrices([this] {
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, combineTexture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        drawFullScreenQuad();
        glBindTexture(GL_TEXTURE_2D, 0);
    });
    glPopAttrib();
}

void Bloom::useProgram(int pass)
{
    // The bloom program stays bound from pass 1 on.
    const GLuint program = shader.getProgram();
    if (pass == 1)
        shader.bind();
    glUniform1i(glGetUniformLocation(program, "pass"), pass);
    glUniform1i(glGetUniformLocation(program, "texOriginal"), 0);
    glUniform1i(glGetUniformLocation(program, "texPost"), 1);
}
