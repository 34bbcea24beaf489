// Input and camera: key table, speed steps, movement along the previous
// frame's view, follow mode and mouse look with the edge warp.
#include "Input.h"

#include "Config.h"
#include "Controls.h"
#include "PhysicalKeys.h"
#include "SceneTable.h"
#include "TimeControl.h"

#include <GL/freeglut.h>
#include <GL/glx.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

CameraState camera;
bool keyState[256] = {};

namespace
{
const unsigned char keyEscape = 27;
const float lookStep = 0.02f; // radians of yaw, or units of centre height, per event
const int edgeMargin = 50;    // pixels from the window edge that trigger the warp

void addToEyeAndCenter(float x, float y, float z)
{
    camera.eyeX += x;
    camera.eyeY += y;
    camera.eyeZ += z;
    camera.centerX += x;
    camera.centerY += y;
    camera.centerZ += z;
}

float slowerSpeed(float speed)
{
    if (speed == 0.5f)
        return 0.1f;
    if (speed == 1.0f)
        return 0.5f;
    if (speed == 2.0f)
        return 1.0f;
    if (speed > 2.0f)
        return speed - 2.0f;
    return speed;
}

// A press no frame has seen yet, and a release waiting for that frame: a tap
// shorter than a frame still acts once.
bool pressUnseen[256] = {};
bool releaseDue[256] = {};

void press(unsigned char code)
{
    if (!keyState[code])
        pressUnseen[code] = true;
    keyState[code] = true;
    releaseDue[code] = false;
}

void release(unsigned char code)
{
    if (pressUnseen[code])
        releaseDue[code] = true;
    else
        keyState[code] = false;
}

// The frame has read the table: taps are over, presses are seen.
void keysSeenByFrame()
{
    for (int code = 0; code < 256; ++code)
    {
        pressUnseen[code] = false;
        if (releaseDue[code])
            keyState[code] = false;
        releaseDue[code] = false;
    }
}

float fasterSpeed(float speed)
{
    if (speed == 0.1f)
        return 0.5f;
    if (speed == 0.5f)
        return 1.0f;
    if (speed == 1.0f)
        return 2.0f;
    if (speed < 10.0f)
        return speed + 2.0f;
    return speed;
}
} // namespace

void resetInput()
{
    camera = CameraState();
    sceneTime = TimeControl();
    std::fill(std::begin(keyState), std::end(keyState), false);
    std::fill(std::begin(pressUnseen), std::end(pressUnseen), false);
    std::fill(std::begin(releaseDue), std::end(releaseDue), false);
}

void releaseKeysUp(const PhysicalKeys& keyboard)
{
    for (int code = 0; code < 256; ++code)
        if (keyState[code] && keyboard.isUp(static_cast<unsigned char>(code)))
            release(static_cast<unsigned char>(code));
}

void releaseKeysUp()
{
    // Nothing held, nothing to judge: idle frames make no round trip.
    if (std::none_of(std::begin(keyState), std::end(keyState), [](bool held) { return held; }))
        return;
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr)
        return;
    static PhysicalKeys keyboard(display);
    keyboard.readState();
    releaseKeysUp(keyboard);
}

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

int nextTargetIndex(int index)
{
    return GE::SceneTable::nextFollowed(index);
}

void onKeyDown(unsigned char key, int, int)
{
    press(key);
    if (key == 'f')
        camera.following = false;
    if (key == 'n')
    {
        camera.targetIndex = nextTargetIndex(camera.targetIndex);
        camera.following = true;
    }
    controls.keyDown(key);
}

void onKeyUp(unsigned char key, int, int)
{
    release(key);
}

// Special codes share the table with characters, where most of them would
// pass for movement keys (right Control for 's', right Super for 'w'); the
// left arrow is the one meant to act there, as 'd'.
void onSpecialDown(int key, int, int)
{
    if (key == GLUT_KEY_LEFT)
        press(static_cast<unsigned char>(key));
    controls.specialDown(key);
}

void onSpecialUp(int key, int, int)
{
    if (key == GLUT_KEY_LEFT)
        release(static_cast<unsigned char>(key));
}

void onMouseMotion(int x, int y)
{
    if (!camera.following)
    {
        int dx = 0;
        if (x < camera.lastMouseX)
            dx = -1;
        else if (x > camera.lastMouseX)
            dx = 1;

        if (y < camera.lastMouseY)
        {
            camera.centerY += lookStep;
            camera.pitchSteps += 1.0f;
        }
        else if (y > camera.lastMouseY)
        {
            camera.centerY -= lookStep;
            camera.pitchSteps -= 1.0f;
        }

        if (x != camera.lastMouseX)
        {
            camera.yaw += static_cast<float>(dx) * lookStep;
            camera.centerX = camera.eyeX + std::sin(camera.yaw);
            camera.centerZ = camera.eyeZ - std::cos(camera.yaw);
        }
        camera.lastMouseY = y;
        camera.lastMouseX = x;
    }

    int width = 0;
    Config::instance().getValue("res_x", width);
    int height = 0;
    Config::instance().getValue("res_y", height);
    // The pointer is hidden; holding it away from the edges lets the mouse
    // turn the view without limit. Only the part of the window on the screen
    // counts: the pointer cannot go beyond the screen's edge, and once it
    // stops there no more motion arrives.
    const PointerArea area =
        reachableArea(glutGet(GLUT_WINDOW_X), glutGet(GLUT_WINDOW_Y), width, height,
                      glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT));
    // Under 100 pixels the centre itself would count as near an edge, and
    // each warp's own motion event would warp again, without end.
    const int marginX = std::min(edgeMargin, (area.right - area.left) / 2);
    const int marginY = std::min(edgeMargin, (area.bottom - area.top) / 2);
    if (x > area.right - marginX || x < area.left + marginX || y > area.bottom - marginY ||
        y < area.top + marginY)
    {
        camera.lastMouseX = area.left + (area.right - area.left) / 2;
        camera.lastMouseY = area.top + (area.bottom - area.top) / 2;
        glutWarpPointer(camera.lastMouseX, camera.lastMouseY);
    }
    glutPostRedisplay();
}

void onMouseWheel(int, int, int, int)
{
    glutPostRedisplay();
}

void applyHeldKeys()
{
    // The view matrix the previous frame loaded; its third column gives
    // the directions the movement keys follow.
    GLfloat view[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    const float m8 = view[8];
    const float m9 = view[9];
    const float m10 = view[10];

    if (keyState['-'])
        camera.moveSpeed = slowerSpeed(camera.moveSpeed);
    if (keyState['+'] || keyState['='])
        camera.moveSpeed = fasterSpeed(camera.moveSpeed);

    const float s = camera.moveSpeed;
    const float v = camera.pitchSteps < 0.0f ? m9 : -m9;
    if (keyState['w'])
        addToEyeAndCenter(s * m8, s * m9, -s * m10);
    if (keyState['s'])
        addToEyeAndCenter(-s * m8, s * v, s * m10);
    if (keyState['d'])
        addToEyeAndCenter(s * m10, s * v, s * m8);
    if (keyState['a'])
        addToEyeAndCenter(-s * m10, s * v, -s * m8);

    if (keyState[keyEscape])
    {
        glutLeaveGameMode();
        std::exit(0);
    }
    keysSeenByFrame();
}
