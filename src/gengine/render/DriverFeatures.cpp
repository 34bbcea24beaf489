// DriverFeatures: the extension string for entry points, and a real
// framebuffer for the colour formats, since a driver may list a format it
// cannot draw into (or draw into one it does not list).
#include "gengine/render/DriverFeatures.h"

namespace
{
// Most preferred first: linear light above 1, then fixed point that holds
// a smooth halo, then what every framebuffer driver draws into.
const GLint colourFormats[] = {GL_RGBA16F_ARB, GL_RGBA16, GL_RGBA8};

const char* formatName(GLint format)
{
    switch (format)
    {
    case GL_RGBA16F_ARB:
        return "16-bit float";
    case GL_RGBA16:
        return "16-bit fixed-point";
    default:
        return "8-bit";
    }
}

// A small target as the bloom makes its own, colour texture and depth
// buffer, complete or not; every name it made is gone again afterwards.
bool completes(GLint format)
{
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, format, 4, 4, 0, GL_RGBA, GL_FLOAT, nullptr);
    GLuint depth = 0;
    glGenRenderbuffersEXT(1, &depth);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depth);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, 4, 4);
    GLuint framebuffer = 0;
    glGenFramebuffersEXT(1, &framebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, depth);
    const bool complete = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glDeleteFramebuffersEXT(1, &framebuffer);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    glDeleteRenderbuffersEXT(1, &depth);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    glDeleteTextures(1, &texture);
    // A format the driver does not know leaves its error behind, which is
    // the answer already had; the frame's own errors stay its own.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    return complete;
}
} // namespace

DriverFeatures DriverFeatures::ofCurrentContext()
{
    DriverFeatures features;
    features.unclampedColours = GLEW_ARB_color_buffer_float != 0;
    features.framebufferBlit = GLEW_EXT_framebuffer_blit != 0;
    features.colourFormat = 0;
    for (const GLint format : colourFormats)
        if (completes(format))
        {
            features.colourFormat = format;
            break;
        }
    features.haloFormat = completes(GL_R11F_G11F_B10F) ? GL_R11F_G11F_B10F : 0;
    return features;
}

std::vector<std::string> DriverFeatures::gaps() const
{
    std::vector<std::string> lines;
    if (colourFormat != 0 && colourFormat != GL_RGBA16F_ARB)
        lines.push_back(std::string("No framebuffer with 16-bit float colour (GL_ARB_texture_float): the scene "
                                    "is drawn in ") +
                        formatName(colourFormat) + " colour, its brightest light no brighter than white");
    if (!unclampedColours)
        lines.push_back("No GL_ARB_color_buffer_float: the far bodies' points are drawn no brighter than white");
    if (!framebufferBlit)
        lines.push_back("No GL_EXT_framebuffer_blit: the orbit lines take the scene's depth through the "
                        "processor, which is slower");
    return lines;
}

std::string DriverFeatures::missing() const
{
    if (colourFormat != 0)
        return "";
    return "no framebuffer can be completed with a colour texture of 16-bit float (GL_ARB_texture_float), "
           "16-bit or 8-bit fixed point: the scene has nowhere to be drawn";
}
