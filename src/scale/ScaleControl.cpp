// ScaleControl: half a million pixels is where this renderer, in software
// on two cores, still draws about 30 frames a second in most views; the
// automatic scale starts there and climbs when there is room.
#include "scale/ScaleControl.h"

#include "scale/RenderScale.h"

namespace
{
const double comfortablePixels = 500000.0;
}

void ScaleControl::setFixed(float scale)
{
    automaticOn = false;
    current = scale;
}

void ScaleControl::setAutomatic(double targetFps)
{
    automaticOn = true;
    autoScale = AutoScale(targetFps);
    sized = false;
}

void ScaleControl::windowSized(int width, int height)
{
    if (!automaticOn)
        return;
    if (sized)
    {
        autoScale.restart();
        return;
    }
    sized = true;
    float start = RenderScale::highest;
    const double pixels = static_cast<double>(width) * static_cast<double>(height);
    while (pixels * start * start > comfortablePixels &&
           RenderScale::stepDown(start, AutoScale::floor) < start)
        start = RenderScale::stepDown(start, AutoScale::floor);
    autoScale.startAt(start);
}

void ScaleControl::stepDown()
{
    current = RenderScale::stepDown(scale());
    automaticOn = false;
}

void ScaleControl::stepUp()
{
    current = RenderScale::stepUp(scale());
    automaticOn = false;
}

void ScaleControl::frameShown(int nowMs)
{
    if (automaticOn)
        autoScale.frame(nowMs / 1000.0);
}
