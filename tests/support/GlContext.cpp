// GlContext: the shared window of a test process.
#include "GlContext.h"

#include "Xvfb.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cstdlib>
#include <memory>

namespace
{
std::unique_ptr<Xvfb> server;
int window = 0;
}

const std::string& ensureGlContext(int width, int height)
{
    if (!server)
    {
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
        glutInit(&argc, argv);
        glutInitWindowSize(width, height);
        glutInitWindowPosition(10, 10);
        glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH);
        window = glutCreateWindow("Velmora");
        glewInit();
        glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    }
    glutSetWindow(window);
    return server->display();
}

void pumpGlutEvents()
{
    glutMainLoopEvent();
}
