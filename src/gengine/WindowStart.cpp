// WindowStart: the window library's start-up in its one order.
#include "WindowStart.h"

#include "Config.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <string>

namespace
{
// GLUT_DOUBLE, with the depth flag freeglut needs before it creates a
// depth buffer at all; the engine depth-tests everything.
const unsigned int displayMode = GLUT_DOUBLE | GLUT_DEPTH;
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
        const std::string gameMode = toString(width) + "x" + toString(height) + ":32@60";
        glutGameModeString(gameMode.c_str());
        // No display mode here: freeglut's default (RGBA, single, depth)
        // already carries the depth buffer.
        glutEnterGameMode();
    }
    else
    {
        glutInitWindowSize(width, height);
        glutInitWindowPosition(x, y);
        glutInitDisplayMode(displayMode);
        glutCreateWindow("Velmora");
    }
    glewInit();
    return glewIsSupported("GL_VERSION_2_0") != 0;
}
