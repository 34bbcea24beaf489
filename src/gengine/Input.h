// Input and camera: the window-library input callbacks only record; the
// movement happens in the next frame's Engine::update.
#pragma once

class PhysicalKeys;

struct CameraState
{
    float eyeX = 0.0f;
    float eyeY = 0.0f;
    float eyeZ = 150.0f;
    float centerX = 0.0f;
    float centerY = 0.0f;
    float centerZ = 0.0f;
    float fieldOfView = 45.0f;
    float nearPlane = 1.0f;
    float farPlane = 10000.0f;
    float moveSpeed = 1.0f;
    int targetIndex = 1;
    bool following = false;
    float pitchSteps = 0.0f;
    float yaw = 0.0f; // radians; 0 looks along -z
    int lastMouseX = 0;
    int lastMouseY = 0;
};

// The one camera and the table of held keys (ordinary keys by character
// code; of the special keys only the left arrow, by the window library's
// code, which is 'd'). A key pressed and released between two frames stays
// held until the next frame has read the table.
extern CameraState camera;
extern bool keyState[256];

// Back to the start state: free camera at (0, 0, 150), nothing held, the
// bodies running at x1.
void resetInput();

// Releases every held code whose keys are all up on the keyboard, once per
// frame before the input step. A press the frame has not seen yet still
// acts once.
void releaseKeysUp(const PhysicalKeys& keyboard);
// The same against the keyboard of the current context's display.
void releaseKeysUp();

// The part of a window the pointer can reach, in window pixels: the window
// clipped to the screen, or the whole window when none of it is on screen.
struct PointerArea
{
    int left, top, right, bottom;
};
PointerArea reachableArea(int windowX, int windowY, int width, int height, int screenWidth,
                          int screenHeight);

void onKeyDown(unsigned char key, int x, int y);
void onKeyUp(unsigned char key, int x, int y);
void onSpecialDown(int key, int x, int y);
void onSpecialUp(int key, int x, int y);
void onMouseMotion(int x, int y);
void onMouseWheel(int wheel, int direction, int x, int y);

// The follow-mode step of 'n': 2, 3, ... 12, 14, 16, 17, 2, ...
int nextTargetIndex(int index);

// The held keys' part of the frame step: speed, movement along the view
// the previous frame loaded, and Escape, which ends the process.
void applyHeldKeys();
