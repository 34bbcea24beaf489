// Camera: speed steps, movement along the previous frame's view, follow
// mode, mouse look and the key table's taps.
#include "gengine/engine/Camera.h"

#include "gengine/engine/KeyTable.h"
#include "platform/PhysicalKeys.h"

#include <algorithm>
#include <cmath>

CameraState camera;
bool keyState[256] = {};

namespace
{
const float lookStep = 0.02f; // radians of yaw, or units of centre height, per event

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

Camera::Camera(CameraState& state, bool (&keys)[256]) : view(state), held(keys) {}

void Camera::reset()
{
    view = CameraState();
    flight.cancel();
    flightDue = false;
    std::fill(std::begin(held), std::end(held), false);
    std::fill(std::begin(pressUnseen), std::end(pressUnseen), false);
    std::fill(std::begin(releaseDue), std::end(releaseDue), false);
}

void Camera::press(unsigned char code)
{
    if (!held[code])
        pressUnseen[code] = true;
    held[code] = true;
    releaseDue[code] = false;
}

void Camera::release(unsigned char code)
{
    if (pressUnseen[code])
        releaseDue[code] = true;
    else
        held[code] = false;
}

void Camera::keysSeenByFrame()
{
    for (int code = 0; code < 256; ++code)
    {
        pressUnseen[code] = false;
        if (releaseDue[code])
            held[code] = false;
        releaseDue[code] = false;
    }
}

bool Camera::keyDown(unsigned char key)
{
    press(key);
    const KeyBinding& binding = KeyTable::ofCharacter(key);
    switch (binding.action)
    {
    case KeyAction::FlyForward:
    case KeyAction::FlyBack:
    case KeyAction::FlyLeft:
    case KeyAction::FlyRight:
        // Flying by hand takes over from a flight where it has got to.
        if (flying())
            stopFollowing();
        return false;
    case KeyAction::FreeCamera: stopFollowing(); return true;
    case KeyAction::FollowNext: followNext(); return true;
    case KeyAction::FlyToPlanet:
        // The same follow as 'n' reaching that planet, so 'n' goes on from it.
        flyTo(GE::SceneTable::planetIndex(binding.argument));
        return true;
    default: return false;
    }
}

void Camera::keyUp(unsigned char key)
{
    release(key);
}

// Special codes share the held-key table with characters, where most of
// them would pass for movement keys (right Control for 's', right Super
// for 'w'); only a special key the key table flies with goes there (the
// left arrow, as 'd').
bool Camera::fliesWith(int special)
{
    return KeyTable::ofSpecial(special).action == KeyAction::FlyRight;
}

void Camera::specialDown(int key)
{
    if (!fliesWith(key))
        return;
    press(static_cast<unsigned char>(key));
    if (flying())
        stopFollowing();
}

void Camera::specialUp(int key)
{
    if (fliesWith(key))
        release(static_cast<unsigned char>(key));
}

bool Camera::anyKeyHeld() const
{
    return std::any_of(std::begin(held), std::end(held), [](bool down) { return down; });
}

bool Camera::flyingKeyHeld() const
{
    static const KeyAction flying[] = {KeyAction::FlyForward, KeyAction::FlyBack,
                                       KeyAction::FlyLeft,    KeyAction::FlyRight,
                                       KeyAction::FlyFaster,  KeyAction::FlySlower,
                                       KeyAction::FollowNext, KeyAction::FlyToPlanet,
                                       KeyAction::FreeCamera};
    return std::any_of(std::begin(flying), std::end(flying),
                       [this](KeyAction action) { return KeyTable::held(held, action); });
}

void Camera::releaseKeysUp(const PhysicalKeys& keyboard)
{
    for (int code = 0; code < 256; ++code)
        if (held[code] && keyboard.isUp(static_cast<unsigned char>(code)))
            release(static_cast<unsigned char>(code));
}

void Camera::followNext()
{
    // The instant cut it always was, also during a flight.
    flight.cancel();
    flightDue = false;
    view.targetIndex = nextTargetIndex(view.targetIndex);
    view.following = true;
}

void Camera::follow(int index)
{
    flight.cancel();
    flightDue = false;
    view.targetIndex = index;
    view.following = true;
}

void Camera::stopFollowing()
{
    flight.cancel();
    flightDue = false;
    view.following = false;
}

void Camera::flyTo(int index)
{
    // A held jump key repeats: the flight it started goes on.
    if (flying() && view.targetIndex == index)
        return;
    follow(index);
    // From the view as it is: where a flight under way has got to.
    flightFrom = pose();
    flightDue = true;
}

void Camera::steerFlight(int nowMs)
{
    // Following has just put the view in the follow view; the flight
    // starts from where the view was, towards it.
    const GE::ViewPose followed = pose();
    if (flightDue)
    {
        flightDue = false;
        flight.start(flightFrom, followed, view.targetIndex, nowMs);
    }
    if (flight.active())
        setPose(flight.poseAt(followed, nowMs));
}

GE::ViewPose Camera::pose() const
{
    return {{view.eyeX, view.eyeY, view.eyeZ}, {view.centerX, view.centerY, view.centerZ}};
}

void Camera::setPose(const GE::ViewPose& next)
{
    view.eyeX = next.eye[0];
    view.eyeY = next.eye[1];
    view.eyeZ = next.eye[2];
    view.centerX = next.centre[0];
    view.centerY = next.centre[1];
    view.centerZ = next.centre[2];
}

void Camera::addToEyeAndCenter(float x, float y, float z)
{
    view.eyeX += x;
    view.eyeY += y;
    view.eyeZ += z;
    view.centerX += x;
    view.centerY += y;
    view.centerZ += z;
}

bool Camera::applyHeldKeys(const float viewMatrix[16])
{
    // The third column of the view's rotation gives the directions the
    // movement keys follow.
    const float m8 = viewMatrix[8];
    const float m9 = viewMatrix[9];
    const float m10 = viewMatrix[10];

    if (KeyTable::held(held, KeyAction::FlySlower))
        view.moveSpeed = slowerSpeed(view.moveSpeed);
    if (KeyTable::held(held, KeyAction::FlyFaster))
        view.moveSpeed = fasterSpeed(view.moveSpeed);

    const float s = view.moveSpeed;
    const float v = view.pitchSteps < 0.0f ? m9 : -m9;
    if (KeyTable::held(held, KeyAction::FlyForward))
        addToEyeAndCenter(s * m8, s * m9, -s * m10);
    if (KeyTable::held(held, KeyAction::FlyBack))
        addToEyeAndCenter(-s * m8, s * v, s * m10);
    if (KeyTable::held(held, KeyAction::FlyRight))
        addToEyeAndCenter(s * m10, s * v, s * m8);
    if (KeyTable::held(held, KeyAction::FlyLeft))
        addToEyeAndCenter(-s * m10, s * v, -s * m8);

    const bool quit = KeyTable::held(held, KeyAction::Quit);
    keysSeenByFrame();
    return quit;
}

void Camera::keepOutOf(const float before[3], const std::vector<GE::Surface>& surfaces, float clearance)
{
    if (view.following || flying())
        return;
    const float eye[3] = {view.eyeX, view.eyeY, view.eyeZ};
    float move[3] = {};
    for (int k = 0; k < 3; ++k)
        move[k] = eye[k] - before[k];
    const GE::SurfaceStop stop(clearance);
    // A step left as it was keeps the eye exactly where the keys put it.
    if (stop.limit(before, move, surfaces))
        addToEyeAndCenter(before[0] + move[0] - eye[0], before[1] + move[1] - eye[1],
                          before[2] + move[2] - eye[2]);
}

void Camera::placeNextTo(const GE::FollowView& body, float x, float y, float z)
{
    // On the negative side the eye moves towards the plane x = 0.
    const float distance = x < 0.0f ? -body.distance : body.distance;
    view.eyeX = x - distance;
    view.eyeY = y + body.eyeHeight;
    view.eyeZ = z + body.eyeZOffset;
    view.centerX = x;
    view.centerY = y;
    view.centerZ = z;
}

void Camera::look(int x, int y)
{
    if (view.following)
        return;
    int dx = 0;
    if (x < view.lastMouseX)
        dx = -1;
    else if (x > view.lastMouseX)
        dx = 1;

    if (y < view.lastMouseY)
    {
        view.centerY += lookStep;
        view.pitchSteps += 1.0f;
    }
    else if (y > view.lastMouseY)
    {
        view.centerY -= lookStep;
        view.pitchSteps -= 1.0f;
    }

    if (x != view.lastMouseX)
    {
        view.yaw += static_cast<float>(dx) * lookStep;
        view.centerX = view.eyeX + std::sin(view.yaw);
        view.centerZ = view.eyeZ - std::cos(view.yaw);
    }
    view.lastMouseY = y;
    view.lastMouseX = x;
}

int nextTargetIndex(int index)
{
    return GE::SceneTable::nextFollowed(index);
}

void Camera::pointerMovedTo(int x, int y)
{
    view.lastMouseX = x;
    view.lastMouseY = y;
}
