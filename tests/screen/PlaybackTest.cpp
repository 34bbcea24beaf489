// Playback: the course flown frame by frame, and the rate its scene time
// runs at where it is, for the status line.
#include "screen/Playback.h"

#include "gengine/engine/Camera.h"
#include "path/CameraPath.h"

#include <gtest/gtest.h>

namespace
{
CameraPaths::PathKeyframe keyAt(double seconds, int steps, int frames, bool paused)
{
    CameraPaths::PathKeyframe key;
    key.seconds = seconds;
    key.rateSteps = steps;
    key.rateFrames = frames;
    key.paused = paused;
    return key;
}

// Gives the same default point whatever it is asked, so the rates checked below come from the keys
// and not from where any body is.
Flight::Point nowhere(int, const Flight::SceneInstant&)
{
    return {};
}
} // namespace

TEST(Playback, TellsTheRateItsCourseRunsAtAndPausedWhileHeld)
{
    CameraPaths::PathRecord record;
    record.width = 320;
    record.height = 180;
    // A key's rate holds from its own second until the next key's: 3000 ms falls between the keys
    // at 2 s and 4 s, so the 2 s key's pause and 1/1 are expected.
    record.keys = {keyAt(0.0, 5, 1, false), keyAt(2.0, 1, 1, true), keyAt(4.0, 1, 3, false),
                   keyAt(6.0, 1, 1, false)};
    const CameraPaths::CameraPath path(record);
    Playback playback(path, nowhere);
    const struct
    {
        int nowMs;
        // Time spent held does not move the course on. Held at 5100 ms and let go at 9100 ms, it
        // is still in the 4 s key's stretch at 1/3, not past the last key at 6 s.
        bool hold; // Space before this frame
        bool paused;
        int steps;
        int frames;
    } frames[] = {
        {1000, false, false, 5, 1}, {1500, false, false, 5, 1}, {3000, false, true, 1, 1},
        {5000, false, false, 1, 3}, {5100, true, true, 1, 3},   {9000, false, true, 1, 3},
        {9100, true, false, 1, 3},
    };
    CameraState view;
    double steps = 0.0;
    ASSERT_TRUE(playback.steer(0, view, steps));
    for (const auto& frame : frames)
    {
        if (frame.hold)
            playback.togglePause();
        ASSERT_TRUE(playback.steer(frame.nowMs, view, steps)) << frame.nowMs;
        bool paused = false;
        // No row expects zero, so a count that sceneRate left unwritten would fail.
        int rateSteps = 0;
        int rateFrames = 0;
        playback.sceneRate(paused, rateSteps, rateFrames);
        EXPECT_EQ(paused, frame.paused) << frame.nowMs;
        EXPECT_EQ(rateSteps, frame.steps) << frame.nowMs;
        EXPECT_EQ(rateFrames, frame.frames) << frame.nowMs;
    }
}
