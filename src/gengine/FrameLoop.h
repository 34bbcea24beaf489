// FrameLoop: one frame, the pacing around it and the window's size.
//
// frame() is the one way a picture is made, for the window library's
// callbacks and for the tools alike: held keys released that are up on the
// keyboard, the engine's step, the scene, the bloom, the observer on top
// (the on-screen interface), then the picture shown. display() paces it:
// at least 16 ms from the end of one frame to the start of the next.
#pragma once

#include "gengine/FrameStatus.h"

#include <GL/glew.h>

class FrameSteps;

class FrameLoop
{
public:
    using Clock = int (*)();
    // Swap shows the picture; Keep leaves it in the back buffer for a tool
    // to read.
    enum class Present
    {
        Swap,
        Keep
    };

    explicit FrameLoop(FrameSteps& steps);
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // A frame if the gap since the last one has passed, otherwise nothing.
    void display();
    // One frame, unpaced.
    void frame(Present present = Present::Swap);
    // One frame of a recorded flight: instead of the frame's step the
    // bodies are placed at sceneSteps of scene time, and with the camera as it
    // is set the picture goes into target, an off-screen framebuffer of the
    // screen's size. Nothing is shown and no observer hears of it.
    void frameAt(double sceneSteps, GLuint target);
    // The window has a new size: viewport, configuration, the engine's
    // screen size and new render targets.
    void reshape(int width, int height);

    // Production reads glutGet(GLUT_ELAPSED_TIME); tests drive the pacing
    // with a clock of their own.
    void setClock(Clock newClock) { clock = newClock; }
    int now() const;

    // What the interface is told about the frame being made.
    FrameStatus status() const;

    // Milliseconds: the start of the latest display call, and the end of
    // the last presented frame.
    int currentTime = 0;
    int lastFrameTime = 0;

private:
    void countFrame(int nowMs);

    FrameSteps& steps;
    Clock clock = nullptr;
    int fps = -1;
    int framesCounted = 0;
    int countStartMs = -1;
};
