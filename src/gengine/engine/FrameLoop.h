// FrameLoop: one frame, the pacing around it and the window's size.
//
// frame() is the one way a picture is made, for the window library's
// callbacks and for the tools alike: held keys released that are up on the
// keyboard, the engine's step, the scene, the bloom, the observer on top
// (the on-screen interface), then the picture shown. display() paces it:
// at least 16 ms from the end of one frame to the start of the next.
//
// The loop knows the engine only as its FrameSteps; the program makes one
// loop for its window and installs it, and the window library's display,
// idle and reshape callbacks then reach that loop.
#pragma once

#include "gengine/engine/FrameStatus.h"
#include "gengine/engine/FrameSteps.h"

class FrameLoop
{
public:
    using Clock = FrameClock;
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
    // The window has a new size: viewport, configuration, the engine's
    // screen size and new render targets.
    void reshape(int width, int height);

    // Production reads glutGet(GLUT_ELAPSED_TIME); tests drive the pacing
    // with a clock of their own.
    void setClock(Clock newClock) { clock = newClock; }
    int now() const;

    // What the interface is told about the frame being made.
    FrameStatus status() const;

    // This loop is the one the window callbacks below reach.
    void install() { installed = this; }

    // Milliseconds: the start of the latest display call, and the end of
    // the last presented frame.
    int currentTime = 0;
    int lastFrameTime = 0;

private:
    void countFrame(int nowMs);
    // The clock in use: the one set, or the window library's.
    Clock activeClock() const;

    FrameSteps& steps;
    Clock clock = nullptr;
    int fps = -1;
    int framesCounted = 0;
    int countStartMs = -1;
    static FrameLoop* installed;

    friend void display();
    friend void reshape(int width, int height);
};

// The window library's display (and idle) and reshape callbacks, on the
// installed loop.
void display();
void reshape(int width, int height);
