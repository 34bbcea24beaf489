// FrameSteps: what the frame loop asks of the engine to make a frame, so
// that the loop knows the steps and not the engine behind them.
#pragma once

#include "gengine/engine/FrameStatus.h"
#include "view/View.h"

class FrameObserver;

// A clock in milliseconds.
using FrameClock = int (*)();

class FrameSteps
{
public:
    // Held keys that are up on the keyboard released, before the step.
    virtual void releaseKeysUp() = 0;
    // The input step, the camera's follow and one step of every object; a
    // jump's flight reads the clock once the follow view is placed.
    virtual void update(FrameClock clock) = 0;
    // The view the live frame is drawn from, after the step.
    virtual View liveView() const = 0;
    // The scene from that view into its render target.
    virtual void renderScene(const View& view) = 0;
    // The bloom passes into the view's target.
    virtual void postProcess(const View& view) = 0;
    // What is drawn over the finished picture (the orbit lines), before
    // the observer's part.
    virtual void drawOverPicture(const View& view) = 0;
    // The window has a new size: the screen size and render targets follow.
    virtual void resize(int width, int height) = 0;
    // The status of the frame being made, without the loop's own figures.
    virtual FrameStatus status() const = 0;
    // A frame was presented at nowMs (the loop's clock).
    virtual void frameShown(int nowMs) = 0;
    // What is told of each finished picture, or none.
    virtual FrameObserver* getObserver() const = 0;

protected:
    ~FrameSteps() = default;
};
