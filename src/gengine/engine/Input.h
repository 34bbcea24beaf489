// Input: what the window library's input callbacks hand on. They only
// record: keys go to the camera's table (and those the camera does not fly
// with, to the observer), pointer motion turns the view; the movement
// itself happens in the next frame's Engine::update.
#pragma once

#include <memory>

class Camera;
class FrameObserver;
class PhysicalKeys;

// The part of a window the pointer can reach, in window pixels: the window
// clipped to the screen, or the whole window when none of it is on screen.
struct PointerArea
{
    int left, top, right, bottom;
};
PointerArea reachableArea(int windowX, int windowY, int width, int height, int screenWidth,
                          int screenHeight);

class Input
{
public:
    explicit Input(Camera& camera);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Asks the X server to send a held key's repeats as presses alone
    // (once the window is there); without that a repeat comes as a release
    // and a press, judged by the keyboard when the release is read.
    void askForRepeatsAsPresses();
    // Forgets which keys it has seen go down.
    void reset();

    // A key held past the auto-repeat delay arrives as a press over and
    // over while it stays down (or, where the server cannot help, as a
    // release and a press). The camera takes every press (held, n steps on
    // to body after body); the observer hears a key once per real press, so a held
    // toggle acts once, however late the frame loop reads its events.
    void keyDown(unsigned char key, FrameObserver* observer);
    void keyUp(unsigned char key, FrameObserver* observer);
    void specialDown(int key, FrameObserver* observer);
    void specialUp(int key, FrameObserver* observer);
    // Pointer motion over a window of width x height pixels.
    void mouseMotion(int x, int y, int width, int height);
    // The window has moved or been resized: where it stands on the screen is
    // asked once here, never per pointer event.
    void windowPlaced();

    // Releases every held code whose keys are all up on the keyboard of the
    // current context's display, once per frame before the input step.
    void releaseKeysUp();

private:
    // A press whose release never came (a grab took it) is forgotten once
    // the keyboard says the key is up and no key event waits to be read.
    void forgetLostReleases(const PhysicalKeys& physical);
    // The keyboard's state now, or none without a context.
    PhysicalKeys* physicalKeyboard();

    Camera& camera;
    std::unique_ptr<PhysicalKeys> keyboard; // made on first use
    // With repeats as presses: the key has been pressed and not released,
    // so another press is a repeat. Otherwise: the last release of the key
    // was an auto-repeat's, judged by the keyboard, and it is still down.
    bool repeating[256] = {};
    bool specialRepeating[256] = {};
    bool repeatsArePresses = false;
    int windowX = 0;
    int windowY = 0;
};
