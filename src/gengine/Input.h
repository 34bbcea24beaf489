// Input and camera: the window-library input callbacks only record; the
// movement happens in the next frame's Engine::update.
#pragma once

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
// code, special keys by the window library's code, in the same table).
extern CameraState camera;
extern bool keyState[256];

// Back to the start state: free camera at (0, 0, 150), nothing held, the
// bodies running at x1.
void resetInput();

void onKeyDown(unsigned char key, int x, int y);
void onKeyUp(unsigned char key, int x, int y);
void onSpecialDown(int key, int x, int y);
void onSpecialUp(int key, int x, int y);
void onMouseMotion(int x, int y);
void onMouseWheel(int wheel, int direction, int x, int y);
void onMenu(int entry);

// The follow-mode step of 'n': 2, 3, ... 12, 14, 16, 17, 2, ...
int nextTargetIndex(int index);
