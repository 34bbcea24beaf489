// Bloom: the render targets and the six passes.
#include "gengine/Bloom.h"

#include "platform/FreshMemory.h"
#include "platform/WindowSize.h"

#include <algorithm>

namespace
{
void createRenderTarget(int width, int height, GLuint& framebuffer, GLuint& depthBuffer,
                        GLuint& texture)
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
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F_ARB, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenRenderbuffersEXT(1, &depthBuffer);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depthBuffer);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, width, height);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);

    glGenFramebuffersEXT(1, &framebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture,
                              0);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                 depthBuffer);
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
    shader.load(vertexPath, fragmentPath);
}

void Bloom::createRenderTargets(int width, int height)
{
    // The targets of the previous size are released here: every reshape
    // would otherwise leak three textures, renderbuffers and framebuffers.
    deleteRenderTargets();

    // A window beyond the driver's limit still gets targets it can make.
    const int largestSide = largestTargetSide();
    sizes = RenderScale::targets(std::min(width, largestSide), std::min(height, largestSide), scale);

    // Eight bytes a pixel of colour and four of depth, and half as much
    // again for the two half-size targets.
    FreshMemory::prepare(static_cast<std::size_t>(sizes.sceneWidth) *
                         static_cast<std::size_t>(sizes.sceneHeight) * 18);

    glActiveTexture(GL_TEXTURE0);
    createRenderTarget(sizes.sceneWidth, sizes.sceneHeight, sceneFramebuffer, sceneDepthBuffer,
                       sceneTexture);
    createRenderTarget(sizes.bloomWidth, sizes.bloomHeight, bloomFramebufferA, bloomDepthBufferA,
                       bloomTextureA);
    createRenderTarget(sizes.bloomWidth, sizes.bloomHeight, bloomFramebufferB, bloomDepthBufferB,
                       bloomTextureB);
}

void Bloom::deleteRenderTargets()
{
    deleteRenderTarget(sceneFramebuffer, sceneDepthBuffer, sceneTexture);
    deleteRenderTarget(bloomFramebufferA, bloomDepthBufferA, bloomTextureA);
    deleteRenderTarget(bloomFramebufferB, bloomDepthBufferB, bloomTextureB);
}

void Bloom::setScaleUniform(GLuint program, int screenWidth, int screenHeight)
{
    // The true share on each axis, as the sizes were rounded, so that the
    // last pass finds the scene's pixels where they are.
    GLfloat share[2] = {1.0f, 1.0f};
    if (scaled() && screenWidth > 0 && screenHeight > 0)
    {
        share[0] = static_cast<GLfloat>(sizes.sceneWidth) / static_cast<GLfloat>(screenWidth);
        share[1] = static_cast<GLfloat>(sizes.sceneHeight) / static_cast<GLfloat>(screenHeight);
    }
    glUniform2fv(glGetUniformLocation(program, "renderScale"), 1, share);
    scaleUniformSet = scaled();
}

void Bloom::run(int screenWidth, int screenHeight, GLuint target)
{
    struct Pass
    {
        GLuint framebuffer;
        GLenum unit;
        GLuint texture;
    };
    // Pass 1 reduces the scene into A; 2 to 5 go back and forth between the
    // half-size targets, never reading the one they write; 6 combines.
    const Pass passes[6] = {
        {bloomFramebufferA, GL_TEXTURE0, sceneTexture},
        {bloomFramebufferB, GL_TEXTURE1, bloomTextureA},
        {bloomFramebufferA, GL_TEXTURE1, bloomTextureB},
        {bloomFramebufferB, GL_TEXTURE1, bloomTextureA},
        {bloomFramebufferA, GL_TEXTURE1, bloomTextureB},
        {target, GL_TEXTURE1, bloomTextureA},
    };

    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glPushAttrib(GL_VIEWPORT_BIT);
    if (scaled())
        glViewport(0, 0, sizes.bloomWidth, sizes.bloomHeight);
    else
        glViewport(0, 0, screenWidth / 2, screenHeight / 2);

    const GLuint program = shader.getProgram();
    for (int pass = 1; pass <= 6; ++pass)
    {
        const Pass& step = passes[pass - 1];
        if (pass < 6)
        {
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, step.framebuffer);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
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
        if (pass == 1)
            shader.bind();
        glUniform1i(glGetUniformLocation(program, "pass"), pass);
        glUniform1i(glGetUniformLocation(program, "texOriginal"), 0);
        glUniform1i(glGetUniformLocation(program, "texPost"), 1);
        if (pass == 6 && (scaled() || scaleUniformSet))
            setScaleUniform(program, screenWidth, screenHeight);
        drawFullScreenQuad();
    }

    shader.unbind();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}
