// Input: the callbacks, the edge warp of mouse look and the physical
// keyboard's releases.
#include "gengine/Input.h"

#include "gengine/Engine.h"
#include "gengine/FrameObserver.h"
#include "platform/PhysicalKeys.h"

#include <GL/freeglut.h>
#include <GL/glx.h>

#include <algorithm>

namespace
{
const int edgeMargin = 50; // pixels from the window edge that trigger the warp
} // namespace

PointerArea reachableArea(int windowX, int windowY, int width, int height, int screenWidth,
                          int screenHeight)
{
    const PointerArea onScreen = {std::max(0, -windowX), std::max(0, -windowY),
                                  std::min(width, screenWidth - windowX),
                                  std::min(height, screenHeight - windowY)};
    if (onScreen.right <= onScreen.left || onScreen.bottom <= onScreen.top)
        return {0, 0, width, height};
    return onScreen;
}

Input::Input(Engine& owner) : engine(owner) {}

Input::~Input() = default;

void Input::keyDown(unsigned char key)
{
    if (engine.getCamera().keyDown(key))
        return;
    if (FrameObserver* observer = engine.getObserver())
        observer->keyDown(key);
}

void Input::keyUp(unsigned char key)
{
    engine.getCamera().keyUp(key);
    if (FrameObserver* observer = engine.getObserver())
        observer->keyUp(key);
}

void Input::specialDown(int key)
{
    engine.getCamera().specialDown(key);
    if (FrameObserver* observer = engine.getObserver())
        observer->specialDown(key);
}

void Input::specialUp(int key)
{
    engine.getCamera().specialUp(key);
    if (FrameObserver* observer = engine.getObserver())
        observer->specialUp(key);
}

void Input::windowPlaced()
{
    windowX = glutGet(GLUT_WINDOW_X);
    windowY = glutGet(GLUT_WINDOW_Y);
}

void Input::mouseMotion(int x, int y)
{
    CameraState& view = engine.getCamera().state();
    engine.getCamera().look(x, y);

    const int width = engine.getScreenWidth();
    const int height = engine.getScreenHeight();
    // The pointer is hidden; holding it away from the edges lets the mouse
    // turn the view without limit. Only the part of the window on the screen
    // counts: the pointer cannot go beyond the screen's edge, and once it
    // stops there no more motion arrives.
    const PointerArea area = reachableArea(windowX, windowY, width, height,
                                           glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT));
    // Under 100 pixels the centre itself would count as near an edge, and
    // each warp's own motion event would warp again, without end.
    const int marginX = std::min(edgeMargin, (area.right - area.left) / 2);
    const int marginY = std::min(edgeMargin, (area.bottom - area.top) / 2);
    if (x > area.right - marginX || x < area.left + marginX || y > area.bottom - marginY ||
        y < area.top + marginY)
    {
        view.lastMouseX = area.left + (area.right - area.left) / 2;
        view.lastMouseY = area.top + (area.bottom - area.top) / 2;
        glutWarpPointer(view.lastMouseX, view.lastMouseY);
    }
    glutPostRedisplay();
}

void Input::releaseKeysUp()
{
    // Nothing held, nothing to judge: idle frames make no round trip.
    if (!engine.getCamera().anyKeyHeld())
        return;
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr)
        return;
    if (!keyboard)
        keyboard = std::make_unique<PhysicalKeys>(display);
    keyboard->readState();
    engine.getCamera().releaseKeysUp(*keyboard);
}

void onKeyDown(unsigned char key, int, int)
{
    Engine::instance().getInput().keyDown(key);
}

void onKeyUp(unsigned char key, int, int)
{
    Engine::instance().getInput().keyUp(key);
}

void onSpecialDown(int key, int, int)
{
    Engine::instance().getInput().specialDown(key);
}

void onSpecialUp(int key, int, int)
{
    Engine::instance().getInput().specialUp(key);
}

void onMouseMotion(int x, int y)
{
    Engine::instance().getInput().mouseMotion(x, y);
}

void onMouseWheel(int, int, int, int)
{
    glutPostRedisplay();
}

void onWindowPosition(int, int)
{
    Engine::instance().getInput().windowPlaced();
}

void resetInput()
{
    Engine::instance().resetInput();
}
