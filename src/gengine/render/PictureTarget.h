// PictureTarget: an off-screen picture a view is drawn into and read back
// from: eight bits a channel, what a window on a 24-bit display holds, and
// no depth, as the window has none.
#pragma once

#include "view/View.h"

#include <GL/glew.h>

class PictureTarget
{
public:
    PictureTarget(int width, int height);
    ~PictureTarget(); // releases what it made
    PictureTarget(const PictureTarget&) = delete;
    PictureTarget& operator=(const PictureTarget&) = delete;

    // Whether the driver could make it.
    bool complete() const;
    // The target a view names to be drawn here.
    ViewTarget target() const { return {framebuffer, width, height}; }
    GLuint getFramebuffer() const { return framebuffer; }
    // The picture's pixels, bottom row first, three bytes each, packed.
    void readRgb(unsigned char* rgb) const;

private:
    int width;
    int height;
    GLuint framebuffer = 0;
    GLuint colour = 0;
};
