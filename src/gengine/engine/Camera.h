// Camera: the viewer's look-at camera and the keys that fly it.
//
// The state is the one process-wide `camera` record and the `keyState`
// table of held keys; a Camera works on the pair it is handed, so tests
// can drive one of their own. Everything that changes the camera goes
// through here: the held-key step of each frame (speed, movement along the
// previous frame's view, Escape), following a body (n, f, the jump keys
// 1 to 9), the follow view next to a body, mouse look, and the bookkeeping
// that lets a tap shorter than a frame act once.
#pragma once

#include "jump/CameraFlight.h"
#include "gengine/objects/SceneTable.h"
#include "surface/SurfaceStop.h"

#include <vector>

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

class Camera
{
public:
    Camera(CameraState& state, bool (&keys)[256]);

    CameraState& state() { return view; }
    const CameraState& state() const { return view; }

    // Back to the start: free camera at (0, 0, 150), nothing held.
    void reset();

    // A key went down: it is held from now on, and n, f and 1 to 9 change
    // what the camera follows. True when the key steers the camera.
    bool keyDown(unsigned char key);
    // A key went up; a press no frame has seen yet still acts once.
    void keyUp(unsigned char key);
    // The left arrow, the one special key that flies (as 'd').
    void specialDown(int key);
    void specialUp(int key);
    bool anyKeyHeld() const;
    // A key that flies the camera is held: movement, speed, the left
    // arrow, or one that changes what is followed (f, n, 1 to 9).
    bool flyingKeyHeld() const;
    // Releases every held code whose keys are all up on the keyboard.
    void releaseKeysUp(const PhysicalKeys& keyboard);

    // Following: the next body of 'n', a body by index, or none.
    void followNext();
    void follow(int index);
    void stopFollowing();

    // Follows a body, reached by a flight from the view as it is now: the
    // jump keys 1 to 9. A movement key, f, n or another jump takes over
    // at once.
    void flyTo(int index);
    bool flying() const { return flightDue || flight.active(); }
    // The frame step's part of a flight, after the follow view has been
    // placed: the view on the way there at nowMs (wall-clock ms).
    void steerFlight(int nowMs);

    // The held keys' part of the frame step: speed, then movement along the
    // view matrix the previous frame loaded (OpenGL's column order). True
    // when Escape is held: the caller ends the process.
    bool applyHeldKeys(const float viewMatrix[16]);
    // The free camera's step of this frame, from the eye at `before`, cut
    // so that it stays out of the surfaces as they now stand: it slows
    // towards one and stops `clearance` above it (see SurfaceStop).
    // Following, or on a jump's flight, the camera is placed, not flown,
    // and nothing changes.
    void keepOutOf(const float before[3], const std::vector<GE::Surface>& surfaces, float clearance);
    // Eye and centre next to a body standing at (x, y, z), from its row's
    // view, its height above the body.
    void placeNextTo(const GE::FollowView& view, float x, float y, float z);
    // One pointer event of mouse look, in window pixels; nothing while
    // following.
    void look(int x, int y);
    // The pointer was put at (x, y) without a look: the next motion is
    // measured from there.
    void pointerMovedTo(int x, int y);

private:
    static bool fliesWith(int special);
    void press(unsigned char code);
    void release(unsigned char code);
    void keysSeenByFrame();
    void addToEyeAndCenter(float x, float y, float z);

    GE::ViewPose pose() const;
    void setPose(const GE::ViewPose& pose);

    CameraState& view;
    bool (&held)[256];
    GE::CameraFlight flight;
    bool flightDue = false; // a jump waiting for its first frame
    GE::ViewPose flightFrom = {};
    // A press no frame has seen yet, and a release waiting for that frame.
    bool pressUnseen[256] = {};
    bool releaseDue[256] = {};
};

// The follow-mode step of 'n': 2, 3, ... 12, 14, 16, 17, 2, ...
int nextTargetIndex(int index);
