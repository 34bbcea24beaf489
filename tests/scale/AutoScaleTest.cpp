// AutoScale fed from a fake clock: every frame costs what a model of the
// renderer says at the current scale (a part that does not shrink with the
// scale and a part that grows with the pixel count), and the test advances
// time by exactly that.
#include "scale/AutoScale.h"

#include "scale/RenderScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// Seconds a frame takes at a scale.
using Cost = std::function<double(float)>;

Cost costOf(double fixed, double full)
{
    return [=](float scale) { return fixed + full * scale * scale; };
}

struct Flight
{
    explicit Flight(double fps) : autoScale(fps) {}

    // Frames for the given seconds of the fake clock; how often the scale changed.
    int play(double seconds, const Cost& cost)
    {
        int changes = 0;
        const double end = now + seconds;
        while (now < end)
        {
            now += cost(autoScale.scale());
            if (autoScale.frame(now))
                ++changes;
        }
        return changes;
    }

    AutoScale autoScale;
    double now = 100.0;
};

// The highest rung whose frames fit the budget.
float bestRung(const Cost& cost, double fps)
{
    float scale = RenderScale::highest;
    while (cost(scale) > 1.0 / fps && RenderScale::stepDown(scale, AutoScale::floor) < scale)
        scale = RenderScale::stepDown(scale, AutoScale::floor);
    return scale;
}

TEST(AutoScaleTest, ConvergesToARungThatHoldsTheRate)
{
    const struct
    {
        double fixed, full, fps;
    } cases[] = {
        {0.005, 0.140, 30}, // a full screen in software: far too slow at 1
        {0.010, 0.060, 30},
        {0.002, 0.045, 24},
        {0.015, 0.020, 30}, // fast enough at 1: stays there
        {0.020, 0.900, 30}, // too slow even at the floor: rests there
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.full) + " s a frame at 1, " + std::to_string(c.fps) + " fps");
        const Cost cost = costOf(c.fixed, c.full);
        Flight run(c.fps);
        run.play(10.0, cost);
        const float settled = run.autoScale.scale();
        // It reaches a rung that holds the rate within the hysteresis, no
        // lower than two rungs under the best one.
        if (cost(AutoScale::floor) > 1.0 / c.fps)
            EXPECT_FLOAT_EQ(settled, AutoScale::floor);
        else
            EXPECT_LE(cost(settled), 1.0 / c.fps * 1.08 + 1e-9);
        EXPECT_GE(settled, RenderScale::stepDown(RenderScale::stepDown(bestRung(cost, c.fps), AutoScale::floor),
                                                 AutoScale::floor));
        EXPECT_GE(settled, AutoScale::floor);
        // And then stays there.
        EXPECT_EQ(run.play(60.0, cost), 0);
    }
}

TEST(AutoScaleTest, HoldsStillWhenTheCostSitsAtARungsEdge)
{
    // At 0.7 the frame is just inside the budget, at 0.85 just outside; and
    // a cost that hovers around the edge, one frame in three slower.
    const double budget = 1.0 / 30;
    const Cost steady = [=](float scale) { return budget * 0.98 * (scale * scale) / (0.7 * 0.7); };
    int frame = 0;
    const Cost hovering = [&](float scale) {
        ++frame;
        return steady(scale) * (frame % 3 == 0 ? 1.12 : 0.96);
    };
    for (const Cost* cost : {&steady, static_cast<const Cost*>(&hovering)})
    {
        Flight run(30);
        run.play(10.0, *cost);
        EXPECT_LE(run.play(120.0, *cost), 1);
    }
}

TEST(AutoScaleTest, ARungThatProvedTooSlowWaitsLongerEachTime)
{
    // The frame cost does not follow the pixel count: rung 0.85 looks
    // affordable from 0.7 but is not. The scale may try it, but ever more
    // rarely.
    const double budget = 1.0 / 30;
    const Cost deceptive = [=](float scale) { return scale > 0.8f ? budget * 1.3 : budget * 0.5; };
    Flight run(30);
    run.play(5.0, deceptive);
    const int early = run.play(60.0, deceptive);
    const int later = run.play(60.0, deceptive);
    EXPECT_LE(later, early);
    EXPECT_LE(later, 8);
}

TEST(AutoScaleTest, DropsQuicklyWhenTheViewGetsDearerAndRecoversWhenItIsCheapAgain)
{
    const Cost cheap = costOf(0.004, 0.020);
    const Cost sun = costOf(0.004, 0.200); // the eye inside the corona
    Flight run(30);
    run.play(5.0, cheap);
    EXPECT_FLOAT_EQ(run.autoScale.scale(), 1.0f);

    // Within half a second of the dearer view the scale is down.
    run.play(0.5, sun);
    EXPECT_LT(run.autoScale.scale(), 1.0f);
    run.play(10.0, sun);
    EXPECT_LE(sun(run.autoScale.scale()), 1.0 / 30 * 1.08);

    // Cheap again: back to 1 within a few seconds.
    run.play(8.0, cheap);
    EXPECT_FLOAT_EQ(run.autoScale.scale(), 1.0f);
}

// A frame as the live loop presents it: the pacing's 16 ms, window-sized
// work that no scale changes, and work that grows with the pixel count.
// Predicting the whole frame to grow would hold the scale at the bottom;
// the climb finds the rung that holds the rate.
TEST(AutoScaleTest, ClimbsFromTheFloorWhenOnlyPartOfTheFrameGrows)
{
    const Cost paced = costOf(0.016 + 0.008, 0.040);
    Flight run(24);
    run.autoScale.startAt(AutoScale::floor);
    run.play(30.0, paced);
    EXPECT_FLOAT_EQ(run.autoScale.scale(), 0.6f) << "0.6 takes 38.4 ms, 0.7 would take 43.6";
    EXPECT_FLOAT_EQ(run.autoScale.scale(), bestRung(paced, 24));
    EXPECT_EQ(run.play(60.0, paced), 0) << "and stays there";
}

TEST(AutoScaleTest, TheTargetIsCappedByTheFramePacing)
{
    AutoScale fast(240);
    EXPECT_DOUBLE_EQ(fast.targetFps(), AutoScale::fastestFps);
    // At the pacing's own rate nothing is too slow.
    Flight run(240);
    EXPECT_EQ(run.play(10.0, [](float) { return 0.016; }), 0);
    EXPECT_FLOAT_EQ(run.autoScale.scale(), 1.0f);
}

TEST(AutoScaleTest, RestartForgetsWhatWasMeasured)
{
    // Slow frames measured before a restart, then fast ones: the slow ones
    // must not count against the new window size.
    Flight run(30);
    run.play(0.9, costOf(0.0, 0.050));
    run.autoScale.restart();
    EXPECT_EQ(run.play(10.0, costOf(0.0, 0.030)), 0);
    EXPECT_FLOAT_EQ(run.autoScale.scale(), 1.0f);
}
} // namespace
