// Input and camera: key table, speed steps, movement along the previous
// frame's view, follow mode and mouse look with the edge warp.
#include "Input.h"

#include "Config.h"
#include "Controls.h"
#include "Engine.h"
#include "TimeControl.h"

#include <GL/freeglut.h>

#include <cmath>
#include <cstdlib>

CameraState camera;
bool keyState[256] = {};

namespace
{
const unsigned char keyEscape = 27;
const int firstFollowed = 2;
const int lastFollowed = 17;
const int saturnRings = 13;
const int uranusRings = 15;
const float lookStep = 0.02f; // radians of yaw, or units of centre height, per event
const int edgeMargin = 50;    // pixels from the window edge that trigger the warp

struct FollowOffset
{
    int index;
    float distance;
    float eyeHeight;
    float eyeZOffset;
};

// Where the camera sits next to each followed body; any other index uses
// the last row.
const FollowOffset followOffsets[] = {
    {2, 3.0f, 1.0f, 6.0f},     // Mercury
    {3, 5.0f, 2.0f, 6.0f},     // Venus
    {4, 3.0f, 0.0f, 0.0f},     // Moon
    {5, 3.0f, 1.0f, 6.0f},     // Earth
    {6, 5.0f, 1.0f, 6.0f},     // Mars
    {7, 3.0f, 0.0f, 0.0f},     // Io
    {8, 3.0f, 0.0f, 0.0f},     // Europa
    {9, 3.0f, 0.0f, 0.0f},     // Ganymede
    {10, 3.0f, 0.0f, 0.0f},    // Callisto
    {11, 30.0f, 0.0f, -50.0f}, // Jupiter
    {12, 40.0f, 15.0f, -40.0f},// Saturn
    {14, 35.0f, 1.0f, -24.0f}, // Uranus
    {16, 35.0f, 0.0f, 0.0f},   // Neptune
    {17, 2.0f, 0.0f, 0.0f},    // Pluto
    {-1, 15.0f, 0.0f, 0.0f},   // anything else
};

const FollowOffset& followOffsetFor(int index)
{
    const std::size_t count = sizeof(followOffsets) / sizeof(followOffsets[0]);
    for (std::size_t i = 0; i + 1 < count; ++i)
        if (followOffsets[i].index == index)
            return followOffsets[i];
    return followOffsets[count - 1];
}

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
    for (bool& held : keyState)
        held = false;
}

int nextTargetIndex(int index)
{
    ++index;
    if (index > lastFollowed)
        index = firstFollowed;
    else if (index == saturnRings || index == uranusRings)
        ++index;
    return index;
}

void onKeyDown(unsigned char key, int, int)
{
    keyState[key] = true;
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
    keyState[key] = false;
}

void onSpecialDown(int key, int, int)
{
    // Special codes share the table with characters; GLUT's are all < 256.
    if (key >= 0 && key < 256)
        keyState[key] = true;
    controls.specialDown(key);
}

void onSpecialUp(int key, int, int)
{
    if (key >= 0 && key < 256)
        keyState[key] = false;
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
    // turn the view without limit.
    if (x > width - edgeMargin || x < edgeMargin || y > height - edgeMargin || y < edgeMargin)
    {
        camera.lastMouseX = width / 2;
        camera.lastMouseY = height / 2;
        glutWarpPointer(width / 2, height / 2);
    }
    glutPostRedisplay();
}

void onMouseWheel(int, int, int, int)
{
    glutPostRedisplay();
}

void onMenu(int) {}

void Engine::update()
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

    // Several steps run as that many frames would, each closed by its wrap;
    // the camera is placed in the first round only, before the followed
    // body's first step, and also in a frame without steps.
    const int steps = sceneTime.stepsThisFrame();
    for (int round = 0; round == 0 || round < steps; ++round)
        for (std::size_t i = 0; i < objects.size(); ++i)
        {
            if (round == 0 && camera.following && static_cast<int>(i) == camera.targetIndex)
                followTarget(static_cast<int>(i));
            if (round > 0)
                objects[i]->wrapCount();
            if (round < steps)
                objects[i]->update();
        }
}

void Engine::followTarget(int index)
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    objects[static_cast<std::size_t>(index)]->getPosition(x, y, z);

    const FollowOffset& offset = followOffsetFor(index);
    // On the negative side the eye moves towards the plane x = 0.
    const float distance = x < 0.0f ? -offset.distance : offset.distance;
    camera.eyeX = x - distance;
    camera.eyeY = offset.eyeHeight;
    camera.eyeZ = z + offset.eyeZOffset;
    camera.centerX = x;
    camera.centerY = 0.0f;
    camera.centerZ = z;
}
