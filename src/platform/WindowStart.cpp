// WindowStart: the window library's start-up in its one order.
#include "platform/WindowStart.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <string>

namespace
{
// The window library makes a depth buffer only when asked, and the engine
// turns the depth test on for whatever it draws into the window, so both
// modes ask for one. A window is double-buffered; game mode keeps the
// library's own default otherwise (RGBA, single-buffered).
const unsigned int displayMode = GLUT_DOUBLE | GLUT_DEPTH;
const unsigned int gameDisplayMode = GLUT_RGBA | GLUT_SINGLE | GLUT_DEPTH;
} // namespace

void WindowStart::initLibrary(int& argc, char** argv)
{
    glutInit(&argc, argv);
}

bool WindowStart::open(int& argc, char** argv) const
{
    initLibrary(argc, argv);
    return open();
}

bool WindowStart::open() const
{
    if (fullScreen)
    {
        const std::string gameMode =
            std::to_string(width) + "x" + std::to_string(height) + ":32@60";
        glutGameModeString(gameMode.c_str());
        glutInitDisplayMode(gameDisplayMode);
        if (glutEnterGameMode() == 0)
            openFullScreenWindow();
    }
    else
    {
        const WindowSize screen = {glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT)};
        const WindowSize made = fitToScreen ? reduce({width, height}, screen, 0, "screen")
                                            : WindowSize{width, height};
        glutInitWindowSize(made.width, made.height);
        glutInitWindowPosition(x, y);
        glutInitDisplayMode(displayMode);
        glutCreateWindow("Velmora");
        // The driver's limit is known only once the context exists.
        const WindowSize forDriver = reduce(made, {0, 0}, largestTargetSide(), "driver");
        if (forDriver.width != made.width || forDriver.height != made.height)
            glutReshapeWindow(forDriver.width, forDriver.height);
    }
    glewInit();
    return lacking().empty();
}

std::string WindowStart::lacking()
{
    if (glewIsSupported("GL_VERSION_2_0") == 0)
        return "OpenGL 2.0";
    // Every render target is a framebuffer object: without the extension
    // its entry points are null.
    if (GLEW_EXT_framebuffer_object == 0)
        return "GL_EXT_framebuffer_object";
    return "";
}

void WindowStart::openFullScreenWindow() const
{
    // A virtual display, or a desktop that keeps its mode to itself: a
    // window that covers the screen at the screen's own size.
    const WindowSize screen = {glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT)};
    glutInitWindowSize(screen.width, screen.height);
    glutInitWindowPosition(0, 0);
    glutInitDisplayMode(displayMode);
    glutCreateWindow("Velmora");
    glutFullScreen();
    if (windowedFullScreen != nullptr)
        windowedFullScreen({width, height}, screen);
}

WindowSize WindowStart::reduce(WindowSize asked, WindowSize screen, int largestSide,
                               const char* limit) const
{
    const WindowSize made = fitWindowSize(asked, screen, largestSide);
    if ((made.width != asked.width || made.height != asked.height) && reduced != nullptr)
        reduced(asked, made, limit);
    return made;
}
