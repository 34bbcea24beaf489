// WindowSize: fitting a configured window size to the screen and driver.
#include "platform/WindowSize.h"

#include <GL/glew.h>

#include <algorithm>

namespace
{
// Each side of a window is limited on its own, first by the screen and then by the driver, so a
// reduced window may lose its proportions.
int fitSide(int wanted, int screen, int largestSide)
{
    if (wanted <= 0)
        return wanted;
    int side = wanted;
    if (screen > 0)
        side = std::min(side, screen);
    if (largestSide > 0)
        side = std::min(side, largestSide);
    return side;
}
} // namespace

WindowSize fitWindowSize(WindowSize wanted, WindowSize screen, int largestSide)
{
    return {fitSide(wanted.width, screen.width, largestSide),
            fitSide(wanted.height, screen.height, largestSide)};
}

int largestTargetSide()
{
    // A query the driver rejects leaves its variable alone, so the result is then 0, which fitSide
    // takes as no limit.
    GLint texture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    GLint renderbuffer = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &renderbuffer);
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    return std::min({texture, renderbuffer, viewport[0], viewport[1]});
}
