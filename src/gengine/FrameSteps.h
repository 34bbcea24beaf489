// FrameSteps: what the frame loop asks of the engine to make a frame, so
// that the loop knows the steps and not the engine behind them.
#pragma once

#include "gengine/FrameStatus.h"

class FrameObserver;

class FrameSteps
{
public:
    // Held keys that are up on the keyboard released, before the step.
    virtual void releaseKeysUp() = 0;
    // The input step, the camera's follow and one step of every object.
    virtual void update() = 0;
    // The scene into its render target.
    virtual void renderScene() = 0;
    // The bloom passes into the window.
    virtual void postProcess() = 0;
    // The same into an off-screen framebuffer of the screen's size.
    virtual void postProcessInto(unsigned int framebuffer) = 0;
    // Instead of the step: every object where steps steps of scene time
    // put it (a recorded flight played back).
    virtual void placeScene(double steps) = 0;
    // What is drawn over the finished picture in the window (the orbit
    // lines), before the observer's part.
    virtual void drawOverPicture() = 0;
    // The same over a picture drawn into framebuffer (postProcessInto),
    // which has a depth buffer; nothing where the marks are off.
    virtual void drawOverPictureInto(unsigned int) {}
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
