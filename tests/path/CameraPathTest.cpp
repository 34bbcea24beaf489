// The course through a path's keyframes, against bodies that circle the
// origin: it passes every keyframe's view at its time, its velocity has no
// step at a keyframe it flies through, it rests where it is asked to and
// never swings past a keyframe, and a view beside a body goes with it.
#include "path/CameraPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using CameraPaths::CameraPath;
using CameraPaths::PathKeyframe;
using CameraPaths::PathRecord;
using Flight::FlightSample;
using Flight::Point;

namespace
{
// Body b circles at radius 100 b, a turn every 600 steps.
Point circling(int body, double steps)
{
    const double angle = steps * 2.0 * M_PI / 600.0;
    const double radius = 100.0 * body;
    return {static_cast<float>(radius * std::cos(angle)), 0.0f,
            static_cast<float>(radius * std::sin(angle))};
}

Point circlingAt(int body, const Flight::SceneInstant& at)
{
    return circling(body, at.steps);
}

PathKeyframe freeKey(double seconds, double x, double y, double z)
{
    PathKeyframe key;
    key.seconds = seconds;
    key.eye[0] = x;
    key.eye[1] = y;
    key.eye[2] = z;
    key.centre[0] = x;
    key.centre[1] = y;
    key.centre[2] = z - 100.0;
    return key;
}

PathKeyframe besideKey(double seconds, int body, double distance, double dx, double dy, double dz)
{
    PathKeyframe key;
    key.seconds = seconds;
    key.beside = true;
    key.body = body;
    key.distance = distance;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    key.direction[0] = dx / length;
    key.direction[1] = dy / length;
    key.direction[2] = dz / length;
    return key;
}

PathRecord pathOf(std::vector<PathKeyframe> keys)
{
    PathRecord record;
    record.width = 320;
    record.height = 180;
    record.keys = std::move(keys);
    return record;
}

FlightSample at(const CameraPath& path, double seconds)
{
    return path.sample(seconds * 1000.0, circlingAt);
}

double distanceBetween(const Point& a, const Point& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

// The eye's velocity in units a second, by a finite difference from
// seconds towards seconds + step (a negative step looks back).
Point velocity(const CameraPath& path, double seconds, double step)
{
    const Point from = at(path, seconds).eye;
    const Point to = at(path, seconds + step).eye;
    return {static_cast<float>((to.x - from.x) / step), static_cast<float>((to.y - from.y) / step),
            static_cast<float>((to.z - from.z) / step)};
}

double length(const Point& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
}

// The eye at a keyframe's view, worked out by hand at the sample's time.
Point expectedEye(const PathKeyframe& key, double steps)
{
    if (!key.beside)
        return {static_cast<float>(key.eye[0]), static_cast<float>(key.eye[1]),
                static_cast<float>(key.eye[2])};
    const Point body = circling(key.body, steps);
    return {static_cast<float>(body.x + key.direction[0] * key.distance),
            static_cast<float>(body.y + key.direction[1] * key.distance),
            static_cast<float>(body.z + key.direction[2] * key.distance)};
}
} // namespace

TEST(CameraPath, ThreeKeyframesPassedAtTheirTimesWithoutAStepInVelocity)
{
    std::vector<PathKeyframe> keys = {freeKey(0.0, 0.0, 0.0, 150.0), freeKey(2.0, 80.0, 10.0, 120.0),
                                      besideKey(5.0, 2, 30.0, -1.0, 0.5, 0.0)};
    keys[0].rateSteps = 5;
    const CameraPath path(pathOf(keys));
    ASSERT_EQ(path.durationMs(), 5000);

    for (const PathKeyframe& key : keys)
    {
        const FlightSample sample = at(path, key.seconds);
        const Point eye = expectedEye(key, sample.steps);
        EXPECT_LT(distanceBetween(sample.eye, eye), 1e-3) << "keyframe at " << key.seconds;
        if (key.beside)
        {
            EXPECT_LT(distanceBetween(sample.centre, circling(key.body, sample.steps)), 1e-3);
        }
    }

    // Through the middle keyframe the camera keeps moving, at one velocity
    // from either side.
    const double step = 1e-4;
    const Point before = velocity(path, 2.0, -step);
    const Point after = velocity(path, 2.0, step);
    EXPECT_GT(length(before), 5.0);
    const Point jump = {after.x - before.x, after.y - before.y, after.z - before.z};
    EXPECT_LT(length(jump), 0.01 * length(before))
        << "before " << before.x << " " << before.y << " " << before.z << ", after " << after.x
        << " " << after.y << " " << after.z;
}

TEST(CameraPath, AViewBesideABodyGoesWithTheBody)
{
    std::vector<PathKeyframe> keys = {besideKey(0.0, 3, 25.0, 0.0, 0.3, 1.0),
                                      besideKey(1.0, 3, 25.0, 0.0, 0.3, 1.0)};
    keys[0].rateSteps = 2;
    keys[0].holds = true;
    keys[0].holdSeconds = 0.5;
    keys[1].seconds = 4.0;
    const CameraPath path(pathOf(keys));

    const Point startBody = circling(3, at(path, 0.0).steps);
    for (double seconds = 0.0; seconds <= 4.0; seconds += 0.25)
    {
        const FlightSample sample = at(path, seconds);
        EXPECT_LT(distanceBetween(sample.eye, expectedEye(keys[0], sample.steps)), 1e-3)
            << "at " << seconds << " s";
        EXPECT_LT(distanceBetween(sample.centre, circling(3, sample.steps)), 1e-3);
    }
    // Two steps a frame for four seconds: most of a turn.
    EXPECT_GT(distanceBetween(startBody, circling(3, at(path, 4.0).steps)), 100.0);
}

TEST(CameraPath, RestsAtTheEndsAndAHoldAndNeverSwingsPastAKeyframe)
{
    // A sharp corner at 1 s and a hold at 3 s: an unlimited spline would
    // swing past both. At 6 s, in a straight run, a hold of 0 only stops.
    std::vector<PathKeyframe> keys = {freeKey(0.0, 0.0, 0.0, 0.0), freeKey(1.0, 100.0, 0.0, 0.0),
                                      freeKey(1.5, 100.0, 0.0, 100.0),
                                      freeKey(3.0, 0.0, 50.0, 100.0), freeKey(6.0, 0.0, 50.0, 0.0),
                                      freeKey(8.0, 0.0, 50.0, -100.0)};
    keys[3].holds = true;
    keys[3].holdSeconds = 1.0;
    keys[4].holds = true;
    const CameraPath path(pathOf(keys));
    ASSERT_EQ(path.durationMs(), 8000);

    const double step = 1e-3;
    for (const double rest : {0.0, 3.0, 4.0, 6.0, 8.0})
        for (const double side : {-step, step})
            if (rest + side >= 0.0 && rest + side <= 8.0)
            {
                EXPECT_LT(length(velocity(path, rest, side)), 0.5) << "at " << rest << " s";
            }
    // The hold stays put.
    EXPECT_LT(distanceBetween(at(path, 3.2).eye, at(path, 3.8).eye), 1e-4);

    // Each coordinate between two keyframes stays between their values.
    const double knots[] = {0.0, 1.0, 1.5, 3.0, 4.0, 6.0, 8.0};
    for (int segment = 0; segment + 1 < 7; ++segment)
    {
        const Point a = at(path, knots[segment]).eye;
        const Point b = at(path, knots[segment + 1]).eye;
        for (int i = 1; i < 100; ++i)
        {
            const double seconds =
                knots[segment] + (knots[segment + 1] - knots[segment]) * i / 100.0;
            const Point p = at(path, seconds).eye;
            const float tolerance = 1e-3f;
            EXPECT_GE(p.x, std::min(a.x, b.x) - tolerance) << seconds;
            EXPECT_LE(p.x, std::max(a.x, b.x) + tolerance) << seconds;
            EXPECT_GE(p.y, std::min(a.y, b.y) - tolerance) << seconds;
            EXPECT_LE(p.y, std::max(a.y, b.y) + tolerance) << seconds;
            EXPECT_GE(p.z, std::min(a.z, b.z) - tolerance) << seconds;
            EXPECT_LE(p.z, std::max(a.z, b.z) + tolerance) << seconds;
        }
    }
}

TEST(CameraPath, TheUpTurnsFromOneKeyframesToTheNextsAndStaysAUnit)
{
    std::vector<PathKeyframe> keys = {freeKey(0.0, 0.0, 0.0, 150.0), freeKey(2.0, 0.0, 0.0, 140.0),
                                      freeKey(4.0, 0.0, 0.0, 130.0)};
    keys[1].up[0] = 1.0;
    keys[1].up[1] = 0.0;
    const CameraPath path(pathOf(keys));
    struct Row
    {
        double seconds;
        double x, y; // the up expected, or its least x and y when between
        bool exact;
    };
    const Row rows[] = {{0.0, 0.0, 1.0, true}, {2.0, 1.0, 0.0, true}, {4.0, 0.0, 1.0, true},
                        {1.0, 0.5, 0.5, false}, {3.0, 0.5, 0.5, false}};
    for (const Row& row : rows)
    {
        const Point up = at(path, row.seconds).up;
        EXPECT_NEAR(up.x * up.x + up.y * up.y + up.z * up.z, 1.0, 1e-6) << row.seconds;
        EXPECT_NEAR(up.z, 0.0, 1e-6) << row.seconds;
        if (row.exact)
        {
            EXPECT_NEAR(up.x, row.x, 1e-6) << row.seconds;
            EXPECT_NEAR(up.y, row.y, 1e-6) << row.seconds;
        }
        else
        {
            // Half way round: neither end's up.
            EXPECT_GT(up.x, row.x) << row.seconds;
            EXPECT_GT(up.y, row.y) << row.seconds;
        }
    }
    // Unrolled, the up is +y exactly, as the window's camera holds it.
    const Point plain = at(CameraPath(pathOf({keys[0], keys[2]})), 1.3).up;
    EXPECT_EQ(plain.x, 0.0f);
    EXPECT_EQ(plain.y, 1.0f);
    EXPECT_EQ(plain.z, 0.0f);
}

TEST(CameraPath, TheScenesTimeRunsAtEachKeyframesRate)
{
    std::vector<PathKeyframe> keys = {freeKey(0.0, 0.0, 0.0, 150.0), freeKey(2.0, 0.0, 0.0, 140.0),
                                      freeKey(3.0, 0.0, 0.0, 130.0), freeKey(7.0, 0.0, 0.0, 120.0)};
    keys[0].rateSteps = 5;  // 300 steps a second
    keys[1].paused = true;  // none
    keys[2].rateFrames = 4; // 15 a second
    PathRecord record = pathOf(keys);
    record.startSteps = 1000.0;
    const CameraPath path(record);
    EXPECT_DOUBLE_EQ(path.stepsAt(0.0), 1000.0);
    EXPECT_DOUBLE_EQ(path.stepsAt(1.0), 1300.0);
    EXPECT_DOUBLE_EQ(path.stepsAt(2.5), 1600.0);
    EXPECT_DOUBLE_EQ(path.stepsAt(5.0), 1630.0);
    EXPECT_DOUBLE_EQ(at(path, 7.0).steps, 1660.0);
    EXPECT_EQ(path.check(3), "");
    EXPECT_EQ(CameraPath(pathOf({besideKey(0.0, 5, 10.0, 1.0, 0.0, 0.0)})).check(4),
              "a keyframe is beside body 5, the scene has 4");
}

TEST(CameraPath, GoesRoundABodyItWouldEnterAndEyeAndCentreNeverMeet)
{
    // Body 1 stands at (100, 0, 0), the Sun's place, body 0, at the origin;
    // the scene is paused.
    struct Case
    {
        const char* what;
        std::vector<PathKeyframe> keys;
        int body;     // the body the camera must keep clear of, or -1
        double least; // and by how much
    };
    PathKeyframe towards = freeKey(0.0, 0.0, 0.0, 100.0);
    towards.centre[2] = -100.0;
    PathKeyframe back = freeKey(4.0, 0.0, 0.0, -100.0);
    back.centre[2] = 100.0;
    std::vector<Case> cases = {
        {"opposite sides", {besideKey(0.0, 1, 40.0, 1, 0, 0), besideKey(4.0, 1, 40.0, -1, 0, 0)}, 1, 40.0},
        {"opposite, up and down",
         {besideKey(0.0, 1, 40.0, 0, 1, 0), besideKey(4.0, 1, 40.0, 0, -1, 0)}, 1, 40.0},
        {"nearly opposite, nearer at the end",
         {besideKey(0.0, 1, 60.0, 1, 0, 0), besideKey(4.0, 1, 40.0, -1, 0.01, 0)}, 1, 40.0},
        {"through three keyframes",
         {besideKey(0.0, 1, 40.0, 0, 0, 1), besideKey(2.0, 1, 50.0, 1, 0, 0),
          besideKey(4.0, 1, 40.0, -1, 0, 0)},
         1, 40.0},
        {"from afar to the far side of the Sun",
         {freeKey(0.0, 0.0, 0.0, 150.0), besideKey(4.0, 0, 30.0, 0, 0, -1)}, 0, 30.0},
        {"each looking at the other's eye", {towards, back}, -1, 0.0},
    };
    for (Case& c : cases)
    {
        for (PathKeyframe& key : c.keys)
            key.paused = true;
        const CameraPath path(pathOf(c.keys));
        Point previous = at(path, 0.0).eye;
        double largestStep = 0.0;
        for (double seconds = 0.0; seconds <= 4.0; seconds += 0.01)
        {
            const FlightSample sample = at(path, seconds);
            if (c.body >= 0)
            {
                EXPECT_GE(distanceBetween(sample.eye, circling(c.body, sample.steps)), c.least - 1e-3)
                    << c.what << " at " << seconds << " s";
            }
            EXPECT_GT(distanceBetween(sample.eye, sample.centre), 1e-3) << c.what << " at " << seconds << " s";
            largestStep = std::max(largestStep, distanceBetween(previous, sample.eye));
            previous = sample.eye;
        }
        // No jump: at most twice a straight run's fastest pace, well over
        // the half circle's length over four seconds.
        EXPECT_LT(largestStep, 2.0) << c.what;
        for (const PathKeyframe& key : c.keys)
            EXPECT_LT(distanceBetween(at(path, key.seconds).eye, expectedEye(key, 0.0)), 1e-3)
                << c.what << ": passes its keyframe at " << key.seconds << " s";
    }
}

// A path with a date: the sky at any instant is the date plus the integral
// of the keyframes' rates in sky seconds a second, backwards and paused
// included; a date asked for from outside moves the whole path by the
// same time. The counters go on a step a live frame while the sky runs.
TEST(CameraPath, ADatedPathsSkyIsItsDatePlusTheIntegralOfItsRates)
{
    std::vector<PathKeyframe> keys = {freeKey(0.0, 0.0, 0.0, 150.0), freeKey(2.0, 0.0, 0.0, 140.0),
                                      freeKey(3.0, 0.0, 0.0, 130.0), freeKey(7.0, 0.0, 0.0, 120.0)};
    keys[0].skyRate = 86400.0;  // a day a second
    keys[1].paused = true;      // the sky stands
    keys[2].skyRate = -43200.0; // half a day a second, backwards
    keys[3].skyRate = -43200.0;
    PathRecord record = pathOf(keys);
    record.dated = true;
    record.startDays = 10000.0;
    CameraPath path(record);
    const struct
    {
        double seconds;
        double days;
        double steps;
    } rows[] = {{0.0, 10000.0, 0.0}, {1.0, 10001.0, 60.0},   {2.0, 10002.0, 120.0},
                {2.5, 10002.0, 120.0}, {5.0, 10001.0, 240.0}, {7.0, 10000.0, 360.0}};
    for (const auto& row : rows)
    {
        const FlightSample sample = at(path, row.seconds);
        EXPECT_TRUE(sample.dated) << row.seconds;
        EXPECT_NEAR(sample.skyDays, row.days, 1e-9) << row.seconds;
        EXPECT_NEAR(sample.steps, row.steps, 1e-9) << row.seconds;
    }
    EXPECT_EQ(at(path, 0.5).skyRate, 86400.0);
    EXPECT_TRUE(at(path, 2.5).paused);
    EXPECT_EQ(at(path, 4.0).skyRate, -43200.0);

    path.startSkyAt(9000.5);
    EXPECT_NEAR(at(path, 0.0).skyDays, 9000.5, 1e-9);
    EXPECT_NEAR(at(path, 5.0).skyDays, 9001.5, 1e-9);

    // Without a date of its own, one asked for runs on at real time.
    CameraPath plain(pathOf(keys));
    EXPECT_FALSE(at(plain, 1.0).dated);
    plain.startSkyAt(9000.0);
    EXPECT_TRUE(at(plain, 1.0).dated);
    EXPECT_NEAR(at(plain, 4.32).skyDays, 9000.0 + 4.32 / 86400.0, 1e-9);
    EXPECT_DOUBLE_EQ(at(plain, 1.0).steps, 60.0);
}

// A view beside a body is worked out where the body stands at the
// sample's own instant of the sky, not at another.
TEST(CameraPath, AViewBesideABodyInADatedPathAsksForTheSamplesInstant)
{
    PathRecord record = pathOf({besideKey(0.0, 2, 10.0, 0.0, 0.0, 1.0), besideKey(4.0, 2, 10.0, 0.0, 0.0, 1.0)});
    record.dated = true;
    record.startDays = 500.0;
    record.keys[0].skyRate = 86400.0;
    const CameraPath path(record);
    // The body stands at x = its day of the sky.
    std::vector<double> asked;
    const auto byDay = [&asked](int, const Flight::SceneInstant& instant) {
        EXPECT_TRUE(instant.dated);
        asked.push_back(instant.skyDays);
        return Point{static_cast<float>(instant.skyDays), 0.0f, 0.0f};
    };
    const FlightSample sample = path.sample(3000.0, byDay);
    ASSERT_FALSE(asked.empty());
    for (const double day : asked)
        EXPECT_DOUBLE_EQ(day, 503.0);
    EXPECT_FLOAT_EQ(sample.centre.x, 503.0f);
    EXPECT_FLOAT_EQ(sample.eye.z, 10.0f);
}
