// AutoScale: the figures below trade reaction time for steadiness; a
// second of frames is long enough to even out a single slow frame and short
// enough that a drop in frame rate is gone before it annoys.
#include "scale/AutoScale.h"

#include "scale/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace
{
const double judgedSpan = 1.0;   // seconds of frames judged at a time
const double quickSpan = 0.25;   // a view that got much dearer is seen this soon
const double quickFactor = 1.6;  // ... when its frames take this many budgets
const double slowMargin = 1.08;  // slower than this many budgets: step down
const double roomMargin = 0.88;  // a rung up must be predicted under this share
const double lineMargin = 0.97;  // ... or this, when two rungs measured predict it
const int settle = 3;            // frames after a change that are not judged
const double probation = 4.0;    // a step up taken back within this was a mistake
const double firstBar = 8.0;     // the rung then waits this long, doubling
const double longestBar = 32.0;
const double changed = 0.15;     // a rung's period this far from its last: the view changed
} // namespace

AutoScale::AutoScale(double targetFps)
    : target(std::min(targetFps, fastestFps))
    , budget(1.0 / std::min(targetFps, fastestFps))
{
}

void AutoScale::restart()
{
    judgedAt.clear();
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

    // A rung tried without a line to predict it must hold the rate itself.
    const double slowAt = budget * (tried ? 1.0 : slowMargin);
    if (period > slowAt && current > floor)
    {
        remember(period);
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
        remember(period);
        const float up = RenderScale::stepUp(current);
        const Prediction next = predictedUp(period, up);
        const bool barred = up == barredRung && now < barredUntil;
        // Without a line, a rung below 1 is tried when this one has room:
        // what it then costs draws the line.
        const bool tryIt = !next.fromLine && up < RenderScale::highest && period < budget * lineMargin;
        const bool room = next.period < budget * (next.fromLine ? lineMargin : roomMargin);
        if (up > current && !barred && (room || tryIt))
        {
            steppedUpTo = up;
            steppedUpAt = now;
            change(up);
            tried = !room;
            return true;
        }
        tried = false;
        // Judge the next second afresh from here.
        startWindow();
    }
    return false;
}

void AutoScale::remember(double period)
{
    if (current >= RenderScale::highest)
        return;
    // A rung whose cost moved since it was last judged says the view
    // changed, and with it what every other rung costs.
    const auto last = judgedAt.find(current);
    if (last != judgedAt.end() && std::abs(period - last->second) > changed * last->second)
        judgedAt.clear();
    judgedAt[current] = period;
}

AutoScale::Prediction AutoScale::predictedUp(double period, float up) const
{
    // The gap between frames is the pacing's, whatever the scale.
    const double gap = std::min(period, 1.0 / fastestFps);
    const double grown = static_cast<double>(up) * up;
    const double here = static_cast<double>(current) * current;
    Prediction next = {gap + (period - gap) * grown / here, false};
    // Scale 1 draws the bloom over the window, a dearer way than below it,
    // so only rungs below 1 are put on one line; of several lines, the
    // steepest.
    if (up >= RenderScale::highest)
        return next;
    for (const auto& [rung, judged] : judgedAt)
    {
        if (rung == current)
            continue;
        const double there = static_cast<double>(rung) * rung;
        const double growth = std::max((period - judged) / (here - there), 0.0);
        const double onLine = period + growth * (grown - here);
        if (!next.fromLine || onLine > next.period)
            next = {onLine, true};
    }
    return next;
}

void AutoScale::change(float to)
{
    current = to;
    tried = false;
    measuring = false;
    settleFrames = settle;
}
