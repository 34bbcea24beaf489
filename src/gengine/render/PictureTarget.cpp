/*
 * Wraps a framebuffer whose one attachment is a colour renderbuffer; making, checking and reading
 * it each end with framebuffer 0 bound, whatever was bound before.
 */
#include "gengine/render/PictureTarget.h"

namespace
{
GLuint renderbuffer(GLenum format, int width, int height)
{
    GLuint name = 0;
    glGenRenderbuffersEXT(1, &name);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, name);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, format, width, height);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    return name;
}
} // namespace

// Nothing is checked here, so a failed allocation shows only when complete() is asked.
PictureTarget::PictureTarget(int widthValue, int heightValue)
    : width(widthValue), height(heightValue)
{
    colour = renderbuffer(GL_RGBA8, width, height);
    glGenFramebuffersEXT(1, &framebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                 GL_RENDERBUFFER_EXT, colour);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

PictureTarget::~PictureTarget()
{
    // Name 0 is silently ignored.
    glDeleteFramebuffersEXT(1, &framebuffer);
    glDeleteRenderbuffersEXT(1, &colour);
}

bool PictureTarget::complete() const
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return status == GL_FRAMEBUFFER_COMPLETE_EXT;
}

void PictureTarget::readRgb(unsigned char* rgb) const
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // At the default alignment of 4 a row 5 pixels wide would take 16 bytes, not 15, and overrun a
    // packed buffer; rgb must hold width * height * 3 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    // Gives the caller back its own pack alignment.
    glPopClientAttrib();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}
