// AutoScale: the figures below trade reaction time for steadiness; a
// second of frames is long enough to even out a single slow frame and short
// enough that a drop in frame rate is gone before it annoys.
#include "scale/AutoScale.h"

#include "scale/RenderScale.h"

#include <algorithm>

namespace
{
const double judgedSpan = 1.0;   // seconds of frames judged at a time
const double quickSpan = 0.25;   // a view that got much dearer is seen this soon
const double quickFactor = 1.6;  // ... when its frames take this many budgets
const double slowMargin = 1.08;  // slower than this many budgets: step down
const double roomMargin = 0.88;  // a rung up must be predicted under this share
const int settle = 3;            // frames after a change that are not judged
const double probation = 4.0;    // a step up taken back within this was a mistake
const double firstBar = 8.0;     // the rung then waits this long, doubling
const double longestBar = 32.0;
} // namespace

AutoScale::AutoScale(double targetFps)
    : target(std::min(targetFps, fastestFps))
    , budget(1.0 / std::min(targetFps, fastestFps))
{
}

void AutoScale::restart()
{
    measuring = false;
    lastFrame = -1.0;
    settleFrames = settle;
}

void AutoScale::startAt(float scale)
{
    current = scale;
    restart();
}

void AutoScale::startWindow()
{
    measuring = true;
    windowStart = lastFrame;
    windowFrames = 0;
}

bool AutoScale::frame(double now)
{
    const bool first = lastFrame < 0.0;
    lastFrame = now;
    if (first || settleFrames > 0)
    {
        if (!first)
            --settleFrames;
        measuring = false;
        return false;
    }
    if (!measuring)
    {
        // This frame's time is where the judged span starts.
        startWindow();
        return false;
    }
    ++windowFrames;
    const double span = now - windowStart;
    const double period = span / windowFrames;

    const bool judged = span >= judgedSpan;
    const bool suddenlySlow = span >= quickSpan && windowFrames >= 2 && period > budget * quickFactor;
    if (!judged && !suddenlySlow)
        return false;

    if (period > budget * slowMargin && current > floor)
    {
        // As far down as the pixel count says is needed, at least one rung.
        float to = RenderScale::stepDown(current, floor);
        for (float next = RenderScale::stepDown(to, floor); next < to;
             next = RenderScale::stepDown(to, floor))
        {
            const double predicted = period * (to * to) / (current * current);
            if (predicted <= budget)
                break;
            to = next;
        }
        if (current == steppedUpTo && now - steppedUpAt < probation)
        {
            // The last step up is being taken back: that rung waits.
            barLength = barLength <= 0.0 ? firstBar : std::min(barLength * 2.0, longestBar);
            barredRung = steppedUpTo;
            barredUntil = now + barLength;
        }
        change(to);
        return true;
    }
    if (judged)
    {
        const float up = RenderScale::stepUp(current);
        const double predicted = period * (up * up) / (current * current);
        const bool barred = up == barredRung && now < barredUntil;
        if (up > current && !barred && predicted < budget * roomMargin)
        {
            steppedUpTo = up;
            steppedUpAt = now;
            change(up);
            return true;
        }
        // Judge the next second afresh from here.
        startWindow();
    }
    return false;
}

void AutoScale::change(float to)
{
    current = to;
    measuring = false;
    settleFrames = settle;
}
