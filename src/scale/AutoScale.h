// AutoScale: picks the render scale that holds a frame rate.
//
// It is handed the time of every presented frame and judges the frame rate
// over about the last second. Too slow, it steps the scale down at once, as
// far as the measured cost says is needed; with room to spare it steps up
// one rung. The cost of a rung above is predicted as if all of the frame but
// the pacing's gap grew with the pixel count, which never underestimates
// it; once two rungs below 1 have been measured in the same view, the line through
// their costs tells the part that grows from the part that does not (the
// window-sized work, the swap), and predicts better. A step up needs a
// margin besides, so the scale does not swing between two rungs when the
// cost sits at an edge. Should a rung that was left upwards prove too slow
// all the same (the view grew dearer, or the line was wrong), that rung
// waits longer and longer before it is tried again.
#pragma once

#include <map>

class AutoScale
{
public:
    static constexpr float floor = 0.35f;
    // The frame pacing allows no more than one frame every 16 ms.
    static constexpr double fastestFps = 1000.0 / 16.0;

    explicit AutoScale(double targetFps);

    // A frame was presented at now (seconds, any fixed origin). True when
    // the scale changed with it.
    bool frame(double now);

    // The window changed size or the scale was set by hand: what was
    // measured no longer holds. The scale is kept.
    void restart();
    // Starts judging from this scale instead, as restart does.
    void startAt(float scale);

    float scale() const { return current; }
    double targetFps() const { return target; }

private:
    void change(float to);
    void startWindow();
    // The period a frame would take one rung up, from the period judged
    // now at the current rung, and whether two measured rungs predict it.
    struct Prediction
    {
        double period;
        bool fromLine;
    };
    Prediction predictedUp(double period, float up) const;
    // The period just judged at the current rung, below 1.
    void remember(double period);

    double target;
    double budget; // seconds a frame may take
    float current = 1.0f;

    // The frames judged: the first counted frame's time and how many followed.
    bool measuring = false;
    double windowStart = 0.0;
    int windowFrames = 0;
    double lastFrame = -1.0;
    // Frames shown right after a change pay for it (new targets, new
    // pipeline variants); they are not judged.
    int settleFrames = 0;

    // The rung last left upwards, when, and how long it is barred after
    // proving too slow.
    float steppedUpTo = 0.0f;
    double steppedUpAt = -1.0;
    float barredRung = 0.0f;
    double barredUntil = 0.0;
    double barLength = 0.0;

    // The period last judged at each rung below 1, since the view last
    // changed.
    std::map<float, double> judgedAt;
    // The current rung was tried without a line to predict it.
    bool tried = false;
};
