// ScaleControl: the render scale in effect. The command line sets it, or
// hands it to the automatic scale; [ and ] step it by hand, which ends the
// automatic scale. The engine reads it before every frame and remakes the
// render targets when it has changed.
#pragma once

#include "scale/AutoScale.h"

class ScaleControl
{
public:
    ScaleControl() = default;

    void setFixed(float scale);
    void setAutomatic(double targetFps);

    // The window has this size now. The automatic scale, the first time,
    // starts at about the pixel count a software renderer keeps up with,
    // and it judges afresh after every change of size.
    void windowSized(int width, int height);

    // One rung down or up; the automatic scale ends.
    void stepDown();
    void stepUp();

    // A frame was presented at nowMs.
    void frameShown(int nowMs);

    float scale() const { return automaticOn ? autoScale.scale() : current; }
    bool automatic() const { return automaticOn; }

private:
    float current = 1.0f;
    bool automaticOn = false;
    bool sized = false;
    AutoScale autoScale{30.0};
};
