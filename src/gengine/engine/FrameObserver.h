// FrameObserver: what sits on top of the engine (the on-screen interface)
// hears from it. The engine calls it with the keys it does not fly with
// and with each finished picture, and knows nothing else about it.
#pragma once

#include "gengine/engine/FrameStatus.h"

class FrameObserver
{
public:
    virtual ~FrameObserver() = default;

    // A key press, after the camera has taken what it flies with.
    virtual void keyDown(unsigned char key) = 0;
    virtual void keyUp(unsigned char key) = 0;
    virtual void specialDown(int key) = 0;
    virtual void specialUp(int key) = 0;

    // The bloom has written the picture into the window's back buffer,
    // which is bound; it is shown right after this returns.
    virtual void frameDrawn(const FrameStatus& status) = 0;

    // The process ends right after this returns (Escape): what is kept in
    // memory goes to disk now.
    virtual void ending() {}
};
