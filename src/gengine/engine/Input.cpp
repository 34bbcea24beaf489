// Input: the callbacks, the edge warp of mouse look and the physical
// keyboard's releases.
#include "gengine/engine/Input.h"

#include "gengine/engine/Camera.h"
#include "gengine/engine/FrameObserver.h"
#include "platform/PhysicalKeys.h"

#include <GL/freeglut.h>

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

Input::Input(Camera& flown) : camera(flown) {}

Input::~Input() = default;

PhysicalKeys* Input::physicalKeyboard()
{
    if (!keyboard)
        keyboard = PhysicalKeys::ofCurrentContext();
    if (keyboard)
        keyboard->readState();
    return keyboard.get();
}

void Input::askForRepeatsAsPresses()
{
    repeatsArePresses = PhysicalKeys::askForRepeatsAsPresses();
}

void Input::reset()
{
    std::fill(std::begin(repeating), std::end(repeating), false);
    std::fill(std::begin(specialRepeating), std::end(specialRepeating), false);
}

void Input::keyDown(unsigned char key, FrameObserver* observer)
{
    const bool repeat = repeating[key];
    repeating[key] = repeatsArePresses;
    if (camera.keyDown(key))
        return;
    if (observer != nullptr && !repeat)
        observer->keyDown(key);
}

void Input::keyUp(unsigned char key, FrameObserver* observer)
{
    if (repeatsArePresses)
    {
        // Released under other modifiers than it was pressed with ('R' for
        // 'r'), a key still lets go of every code it makes.
        const PhysicalKeys* physical = physicalKeyboard();
        for (int code = 0; code < 256; ++code)
            if (repeating[code] && physical != nullptr &&
                physical->sameKey(static_cast<unsigned char>(code), key))
                repeating[code] = false;
        repeating[key] = false;
    }
    else
    {
        const PhysicalKeys* physical = physicalKeyboard();
        repeating[key] = physical != nullptr && physical->isDown(key);
    }
    camera.keyUp(key);
    if (observer != nullptr && !repeating[key])
        observer->keyUp(key);
}

void Input::specialDown(int key, FrameObserver* observer)
{
    const std::size_t slot = static_cast<unsigned char>(key);
    const bool repeat = specialRepeating[slot];
    specialRepeating[slot] = repeatsArePresses;
    camera.specialDown(key);
    if (observer != nullptr && !repeat)
        observer->specialDown(key);
}

void Input::specialUp(int key, FrameObserver* observer)
{
    const std::size_t slot = static_cast<unsigned char>(key);
    if (repeatsArePresses)
        specialRepeating[slot] = false;
    else
    {
        const PhysicalKeys* physical = physicalKeyboard();
        specialRepeating[slot] = physical != nullptr && physical->isSpecialDown(key);
    }
    camera.specialUp(key);
    if (observer != nullptr && !specialRepeating[slot])
        observer->specialUp(key);
}

void Input::windowPlaced()
{
    windowX = glutGet(GLUT_WINDOW_X);
    windowY = glutGet(GLUT_WINDOW_Y);
}

void Input::mouseMotion(int x, int y, int width, int height)
{
    camera.look(x, y);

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
        const int centreX = area.left + (area.right - area.left) / 2;
        const int centreY = area.top + (area.bottom - area.top) / 2;
        camera.pointerMovedTo(centreX, centreY);
        glutWarpPointer(centreX, centreY);
    }
    glutPostRedisplay();
}

void Input::releaseKeysUp()
{
    const bool pressesHeld =
        repeatsArePresses && (std::any_of(std::begin(repeating), std::end(repeating), [](bool down) { return down; }) ||
                              std::any_of(std::begin(specialRepeating), std::end(specialRepeating),
                                          [](bool down) { return down; }));
    // Nothing held, nothing to judge: idle frames make no round trip.
    if (!camera.anyKeyHeld() && !pressesHeld)
        return;
    const PhysicalKeys* physical = physicalKeyboard();
    if (physical == nullptr)
        return;
    camera.releaseKeysUp(*physical);
    if (pressesHeld)
        forgetLostReleases(*physical);
}

void Input::forgetLostReleases(const PhysicalKeys& physical)
{
    // A key up on the keyboard whose release waits in the queue is not
    // lost: forgetting its press now would take the repeats still queued
    // behind it for new presses.
    if (physical.keyEventsWaiting())
        return;
    for (int code = 0; code < 256; ++code)
    {
        if (repeating[code] && physical.isUp(static_cast<unsigned char>(code)))
            repeating[code] = false;
        if (specialRepeating[code] && !physical.isSpecialDown(code))
            specialRepeating[code] = false;
    }
}
