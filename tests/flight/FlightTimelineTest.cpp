// The timeline: every video frame gets its own camera and scene time,
// taken exactly from the recording on a recorded frame and in even steps
// between, whatever rate the flight was recorded at.
#include "flight/FlightTimeline.h"

#include <gtest/gtest.h>

#include <cmath>

using Flight::FlightFrame;
using Flight::FlightRecord;
using Flight::FlightSample;
using Flight::FlightTimeline;
using Flight::Point;

namespace
{
// A body on a circle of radius 100 about the origin, 0.05 rad a step.
Point circling(int, double steps)
{
    const double angle = steps * 0.05;
    return {static_cast<float>(100.0 * std::cos(angle)), 0.0f,
            static_cast<float>(100.0 * std::sin(angle))};
}

Point circlingAt(int body, const Flight::SceneInstant& at)
{
    return circling(body, at.steps);
}

double distance(const Point& a, const Point& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A free camera flying along -z at 50 units a second, recorded every
// gapMs, the bodies at one step every 16 ms.
FlightRecord straightFlight(int frames, int gapMs)
{
    FlightRecord record;
    record.width = 320;
    record.height = 180;
    for (int i = 0; i < frames; ++i)
    {
        FlightFrame frame;
        frame.ms = 7000 + i * gapMs;
        const float z = 150.0f - 0.05f * static_cast<float>(i * gapMs);
        frame.eye = {0.0f, 0.0f, z};
        frame.centre = {0.0f, 0.0f, z - 1.0f};
        frame.steps = 300.0 + i * gapMs / 16.0;
        record.frames.push_back(frame);
    }
    return record;
}

FlightRecord followFlight()
{
    FlightRecord record;
    for (int i = 0; i < 6; ++i)
    {
        FlightFrame frame;
        frame.ms = i * 200;
        frame.steps = i * 10.0;
        frame.following = true;
        frame.body = 5;
        const Point body = circling(5, frame.steps);
        frame.eye = {body.x - 3.0f, 1.0f, body.z + 6.0f};
        frame.centre = {body.x, 0.0f, body.z};
        record.frames.push_back(frame);
    }
    return record;
}
} // namespace

TEST(FlightTimeline, LastsAsLongAsTheRecordingAtAnyFrameRate)
{
    const FlightRecord record = straightFlight(51, 200); // 10 s
    const FlightTimeline timeline(record);
    EXPECT_EQ(timeline.durationMs(), 10000);
    EXPECT_EQ(timeline.frameCount(30), 301u);
    EXPECT_EQ(timeline.frameCount(24), 241u);
    EXPECT_EQ(timeline.frameCount(1), 11u);

    const FlightRecord single = straightFlight(1, 200);
    EXPECT_EQ(FlightTimeline(single).frameCount(30), 1u);
}

TEST(FlightTimeline, ARecordedFrameIsTakenAsRecorded)
{
    FlightRecord record = followFlight();
    const FlightTimeline timeline(record);
    for (const FlightFrame& frame : record.frames)
    {
        const FlightSample at = timeline.sample(static_cast<double>(frame.ms), circlingAt);
        EXPECT_EQ(at.steps, frame.steps);
        EXPECT_EQ(at.eye.x, frame.eye.x);
        EXPECT_EQ(at.eye.z, frame.eye.z);
        EXPECT_EQ(at.centre.x, frame.centre.x);
    }
}

// Recorded at 5 frames a second, rendered at 30: every video frame moves
// the camera on by the same distance, the distance the flight's speed
// gives, and the scene's time on by the same number of steps.
TEST(FlightTimeline, FiveFramesASecondBecomeThirtyWithoutRepeatsOrJumps)
{
    const FlightRecord record = straightFlight(26, 200);
    const FlightTimeline timeline(record);
    const std::size_t count = timeline.frameCount(30);
    ASSERT_EQ(count, 151u);
    FlightSample previous = timeline.sample(0.0, circlingAt);
    for (std::size_t i = 1; i < count; ++i)
    {
        const FlightSample now = timeline.sample(FlightTimeline::frameTimeMs(i, 30), circlingAt);
        EXPECT_NEAR(distance(now.eye, previous.eye), 50.0 / 30.0, 1e-3) << "frame " << i;
        EXPECT_NEAR(now.steps - previous.steps, 1000.0 / 30.0 / 16.0, 1e-9) << "frame " << i;
        previous = now;
    }
}

// At a quarter step a frame the recorded scene time rises by quarters; the
// video's rises with every frame, never standing still for three.
TEST(FlightTimeline, SlowTimeStillMovesEveryVideoFrame)
{
    FlightRecord record;
    for (int i = 0; i < 40; ++i)
    {
        FlightFrame frame;
        frame.ms = i * 40;
        frame.rateFrames = 4;
        frame.steps = 1000.0 + i * 0.25;
        record.frames.push_back(frame);
    }
    const FlightTimeline timeline(record);
    double previous = -1.0;
    for (std::size_t i = 0; i < timeline.frameCount(60); ++i)
    {
        const double steps = timeline.sample(FlightTimeline::frameTimeMs(i, 60), circlingAt).steps;
        EXPECT_GT(steps, previous) << "frame " << i;
        previous = steps;
    }
}

// Between two recorded frames, ten steps apart, the followed body moves a
// long way round its circle; the camera keeps its place beside it instead
// of cutting across the chord.
TEST(FlightTimeline, AFollowingCameraStaysBesideItsBody)
{
    const FlightRecord record = followFlight();
    const FlightTimeline timeline(record);
    for (double ms = 0.0; ms <= 1000.0; ms += 1000.0 / 30.0)
    {
        const FlightSample at = timeline.sample(ms, circlingAt);
        const Point body = circling(5, at.steps);
        EXPECT_NEAR(at.centre.x, body.x, 1e-3) << ms;
        EXPECT_NEAR(at.centre.z, body.z, 1e-3) << ms;
        EXPECT_NEAR(at.eye.x - body.x, -3.0, 1e-3) << ms;
        EXPECT_NEAR(at.eye.z - body.z, 6.0, 1e-3) << ms;
    }
}

// Where the live camera jumped, the video jumps at the same instant rather
// than sweeping through space between the two places.
TEST(FlightTimeline, JumpsWhereTheRecordingJumped)
{
    FlightRecord record = followFlight();
    record.frames[0].following = false;
    record.frames[0].eye = {0.0f, 0.0f, 150.0f};
    record.frames[0].centre = {0.0f, 0.0f, 0.0f};
    record.frames[3].body = 6; // 'n' pressed: another body from frame 3 on
    const FlightTimeline timeline(record);

    const FlightSample beforeFollow = timeline.sample(199.0, circlingAt);
    EXPECT_EQ(beforeFollow.eye.z, 150.0f);
    EXPECT_EQ(beforeFollow.centre.x, 0.0f);
    const FlightSample beforeSwitch = timeline.sample(599.0, circlingAt);
    EXPECT_EQ(beforeSwitch.eye.x, record.frames[2].eye.x);
    const FlightSample atSwitch = timeline.sample(600.0, circlingAt);
    EXPECT_EQ(atSwitch.eye.x, record.frames[3].eye.x);
    // Scene time runs on evenly through both.
    EXPECT_NEAR(beforeFollow.steps, 199.0 / 20.0, 1e-9);
}

TEST(FlightTimeline, PausedTimeStandsStillWhileTheCameraFlies)
{
    FlightRecord record = straightFlight(5, 200);
    for (FlightFrame& frame : record.frames)
    {
        frame.paused = true;
        frame.steps = 42.0;
    }
    const FlightTimeline timeline(record);
    EXPECT_EQ(timeline.sample(333.0, circlingAt).steps, 42.0);
    EXPECT_LT(timeline.sample(333.0, circlingAt).eye.z, timeline.sample(300.0, circlingAt).eye.z);
}

// A dated flight: between recorded frames the sky's instant runs straight
// from one date to the next, standing still and going back as it did; a
// camera following a body asks where it stands at each frame's own date;
// a date asked for from outside moves every frame's date by the same time.
TEST(FlightTimeline, ADatedFlightsSkyRunsAsItWasFlown)
{
    FlightRecord record = straightFlight(4, 100);
    const double days[] = {9000.0, 9001.0, 9001.0, 9000.5};
    for (std::size_t i = 0; i < record.frames.size(); ++i)
    {
        record.frames[i].dated = true;
        record.frames[i].skyDays = days[i];
        record.frames[i].skyRate = i == 0 ? 864000.0 : -432000.0;
    }
    FlightTimeline timeline(record);
    const struct
    {
        double ms;
        double days;
        double rate;
    } rows[] = {{0.0, 9000.0, 864000.0}, {50.0, 9000.5, 864000.0}, {100.0, 9001.0, -432000.0},
                {150.0, 9001.0, -432000.0}, {250.0, 9000.75, -432000.0}, {300.0, 9000.5, -432000.0}};
    for (const auto& row : rows)
    {
        const FlightSample sample = timeline.sample(row.ms, circlingAt);
        EXPECT_TRUE(sample.dated) << row.ms;
        EXPECT_NEAR(sample.skyDays, row.days, 1e-9) << row.ms;
        EXPECT_EQ(sample.skyRate, row.rate) << row.ms;
    }

    timeline.startSkyAt(100.0);
    EXPECT_NEAR(timeline.sample(0.0, circlingAt).skyDays, 100.0, 1e-9);
    EXPECT_NEAR(timeline.sample(250.0, circlingAt).skyDays, 100.75, 1e-9);
    EXPECT_EQ(timeline.sample(250.0, circlingAt).skyRate, -432000.0);

    // Following: the body is asked for at the two frames' dates and at
    // the instant's.
    FlightRecord follow = followFlight();
    for (std::size_t i = 0; i < follow.frames.size(); ++i)
    {
        follow.frames[i].dated = true;
        follow.frames[i].skyDays = 2000.0 + static_cast<double>(i);
    }
    std::vector<double> asked;
    const FlightTimeline followed(follow);
    const double between = static_cast<double>(follow.frames[1].ms - follow.frames[0].ms) / 2.0;
    followed.sample(between, [&asked](int, const Flight::SceneInstant& instant) {
        asked.push_back(instant.skyDays);
        return Point{};
    });
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_DOUBLE_EQ(asked[0], 2000.0);
    EXPECT_DOUBLE_EQ(asked[1], 2001.0);
    EXPECT_DOUBLE_EQ(asked[2], 2000.5);

    // Undated, a date asked for runs on at real time from the start.
    const FlightRecord undated = straightFlight(4, 100);
    FlightTimeline plain(undated);
    EXPECT_FALSE(plain.sample(100.0, circlingAt).dated);
    plain.startSkyAt(100.0);
    EXPECT_NEAR(plain.sample(150.0, circlingAt).skyDays, 100.0 + 150.0 / 86400000.0, 1e-12);
}
