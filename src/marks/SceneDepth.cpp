// SceneDepth: the scene target's depth as a texture at the scene's size.
#include "marks/SceneDepth.h"

#include <algorithm>
#include <vector>

namespace GE
{

namespace
{
// A depth blit needs both buffers in one format: the scene target's own
// depth precision, which its framebuffer reports.
GLint depthFormatOf(GLuint sceneFramebuffer)
{
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sceneFramebuffer);
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(bound));
    if (bits <= 16)
        return GL_DEPTH_COMPONENT16;
    return bits <= 24 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT32;
}
} // namespace

SceneDepth::~SceneDepth()
{
    release();
}

void SceneDepth::release()
{
    // Name 0 is silently ignored.
    glDeleteFramebuffersEXT(1, &framebuffer);
    glDeleteTextures(1, &depthTexture);
    framebuffer = depthTexture = 0;
    madeWidth = madeHeight = 0;
}

void SceneDepth::make(GLuint sceneFramebuffer, int width, int height)
{
    release();
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGenTextures(1, &depthTexture);
    glBindTexture(GL_TEXTURE_2D, depthTexture);
    // One scene pixel per picture pixel that falls in it, as the depth
    // test would find it; the depth itself, not a comparison with it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE, GL_LUMINANCE);
    glTexImage2D(GL_TEXTURE_2D, 0, depthFormatOf(sceneFramebuffer), width, height, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));

    GLint boundFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &boundFramebuffer);
    glGenFramebuffersEXT(1, &framebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D,
                              depthTexture, 0);
    // Depth alone: a framebuffer with no colour to draw or read.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(boundFramebuffer));
    madeWidth = width;
    madeHeight = height;
}

void SceneDepth::copyFrom(GLuint sceneFramebuffer, int width, int height, bool framebufferBlit)
{
    // The scene target of a window 0 high is one texel.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width != madeWidth || height != madeHeight || depthTexture == 0)
        make(sceneFramebuffer, width, height);
    GLint boundFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &boundFramebuffer);
    if (framebufferBlit)
    {
        GLint boundRead = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING_EXT, &boundRead);
        // The blit is clipped by the scissor like any drawing.
        glPushAttrib(GL_ENABLE_BIT);
        glDisable(GL_SCISSOR_TEST);
        glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, sceneFramebuffer);
        glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, framebuffer);
        glBlitFramebufferEXT(0, 0, width, height, 0, 0, width, height, GL_DEPTH_BUFFER_BIT,
                             GL_NEAREST);
        glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, static_cast<GLuint>(boundFramebuffer));
        glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, static_cast<GLuint>(boundRead));
        glPopAttrib();
    }
    else
    {
        std::vector<GLfloat> depth(static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height));
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sceneFramebuffer);
        glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        GLint boundTexture = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
        glBindTexture(GL_TEXTURE_2D, depthTexture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT,
                        depth.data());
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(boundFramebuffer));
        glPopClientAttrib();
    }
}

} // namespace GE
