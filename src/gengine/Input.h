// Input: the window library's input callbacks. They only record: keys go
// to the camera's table (and those the camera does not fly with, to the
// engine's observer), pointer motion turns the view; the movement itself
// happens in the next frame's Engine::update.
#pragma once

#include <memory>

class Engine;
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
    explicit Input(Engine& engine);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    void keyDown(unsigned char key);
    void keyUp(unsigned char key);
    void specialDown(int key);
    void specialUp(int key);
    void mouseMotion(int x, int y);
    // The window has moved or been resized: where it stands on the screen is
    // asked once here, never per pointer event.
    void windowPlaced();

    // Releases every held code whose keys are all up on the keyboard of the
    // current context's display, once per frame before the input step.
    void releaseKeysUp();

private:
    Engine& engine;
    std::unique_ptr<PhysicalKeys> keyboard; // made on first use
    int windowX = 0;
    int windowY = 0;
};

void onKeyDown(unsigned char key, int x, int y);
void onKeyUp(unsigned char key, int x, int y);
void onSpecialDown(int key, int x, int y);
void onSpecialUp(int key, int x, int y);
void onMouseMotion(int x, int y);
void onMouseWheel(int wheel, int direction, int x, int y);
void onWindowPosition(int x, int y);

// The camera and the bodies' clock of the one engine back to the start.
void resetInput();
