// GlContext: the shared window of a test process.
#include "GlContext.h"

#include "platform/WindowStart.h"
#include "Xvfb.h"

#include <GL/freeglut.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>

namespace
{
// Keeps one private X server and one window for the whole process, made on the first call and
// reused afterwards. The display is exported before the window opens, since X clients find their
// server through the environment. Width and height count on that first call only.
std::unique_ptr<Xvfb> server;
int window = 0;
}

const std::string& ensureGlContext(int width, int height)
{
    if (!server)
    {
        // Mesa's disk cache hands back earlier compiles without their info
        // logs, which would hide the reports these tests read.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        server = std::make_unique<Xvfb>();
        server->exportDisplay();
        if (server->display().empty())
        {
            std::fprintf(stderr, "could not start Xvfb\n");
            std::abort();
        }
        int argc = 1;
        char name[] = "velmora-test";
        char* argv[] = {name, nullptr};
        WindowStart start;
        start.width = width;
        start.height = height;
        start.open(argc, argv);
        window = glutGetWindow();
        // Closing the window must hand control back to the test; freeglut's default would end the
        // process.
        glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    }
    glutSetWindow(window);
    return server->display();
}

void pumpGlutEvents()
{
    glutMainLoopEvent();
}

bool queryPointer(int& rootX, int& rootY)
{
    // Opens a connection of its own, closed again below, to the display the environment names.
    Display* x = XOpenDisplay(nullptr);
    if (x == nullptr)
        return false;
    Window root = 0;
    Window child = 0;
    int winX = 0;
    int winY = 0;
    unsigned int mask = 0;
    const bool found =
        XQueryPointer(x, DefaultRootWindow(x), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
    XCloseDisplay(x);
    return found;
}
