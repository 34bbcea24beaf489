// DriverFeatures: what the current context offers beyond OpenGL 2.0 and
// framebuffer objects, found once when it is made. Each drawing step that
// would reach past those asks here first and does without where the driver
// cannot: nothing calls an entry point the loader left null, and the scene
// is never drawn into a target the driver cannot complete.
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

struct DriverFeatures
{
    // GL_ARB_color_buffer_float: vertex colours above 1 (the Sun's far
    // point); without it they are clamped to white.
    bool unclampedColours = true;
    // GL_EXT_framebuffer_blit: separate read and draw framebuffers (the
    // orbit lines' depth copy); without it the depth goes through the
    // processor.
    bool framebufferBlit = true;
    // The colour format of the scene's and the bloom's targets: 16-bit
    // floats, else the first fixed-point one the driver completes a
    // framebuffer with; 0 when it completes none.
    GLint colourFormat = GL_RGBA16F_ARB;
    // The bloom's half-size targets below scale 1: a packed float of 11, 11
    // and 10 bits where the driver completes a framebuffer with it, else 0
    // and they take the colour format.
    GLint haloFormat = GL_R11F_G11F_B10F;

    // The current context's features.
    static DriverFeatures ofCurrentContext();
    // One line for each feature the driver lacks, naming it and saying what
    // is done instead; none on a driver with everything.
    std::vector<std::string> gaps() const;
    // Why nothing can be drawn, when no colour format works; else empty.
    std::string missing() const;
};
