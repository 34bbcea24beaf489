// The flight to a body: its length in time, that it ends exactly in the
// follow view as it is at that moment, the easing, and a new jump taking
// over from wherever the flight had got to.
#include "jump/CameraFlight.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using GE::CameraFlight;
using GE::ViewPose;

// The tests drive CameraFlight with plain millisecond numbers, so no real time passes. A flight
// gets its two views, a target number and a start time from start(), and poseAt() then gives the
// view for a later time. poseAt() is also handed the follow view of that moment, and the call that
// reaches the end time is what makes active() turn false. The sample views lie from about 200 to
// many thousands of units apart, to cover short and long ways.
const ViewPose startView = {{0, 0, 150}, {0, 0, 0}};
const ViewPose nearEarth = {{149, 1, 6}, {152, 0, 0}};
const ViewPose nearPluto = {{7373, 0, 0}, {7375, 0, 0}};
const ViewPose nearNeptune = {{-4465, 0, 10}, {-4500, 0, 10}};

// The comparison is exact, with no tolerance, because the end of a flight must give the follow
// view's very values.
bool samePose(const ViewPose& a, const ViewPose& b)
{
    for (int i = 0; i < 3; ++i)
        if (a.eye[i] != b.eye[i] || a.centre[i] != b.centre[i])
            return false;
    return true;
}

double length(const float a[3], const float b[3])
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

TEST(CameraFlight, LastsOneToOneAndAHalfSeconds)
{
    // The last way starts and ends in the same view, so even a distance of zero must last at least
    // 1000 ms.
    const ViewPose ways[][2] = {{startView, nearEarth}, {startView, nearPluto},
                                {nearPluto, nearNeptune}, {nearEarth, nearEarth}};
    for (const auto& way : ways)
    {
        const int ms = CameraFlight::durationFor(way[0], way[1]);
        EXPECT_GE(ms, 1000);
        EXPECT_LE(ms, 1500);
    }
    // The eye travels about 207 units to the first view and about 7375 to the second, and the
    // longer way must take longer.
    EXPECT_LT(CameraFlight::durationFor(startView, nearEarth),
              CameraFlight::durationFor(startView, nearPluto));
}

TEST(CameraFlight, EndsExactlyInTheFollowViewOfThatMoment)
{
    CameraFlight flight;
    flight.start(startView, nearEarth, 5, 10000);
    const int end = 10000 + CameraFlight::durationFor(startView, nearEarth);
    // The body has moved on while the camera flew.
    ViewPose moved = nearEarth;
    moved.eye[2] -= 0.5f;
    moved.centre[2] -= 0.5f;
    // One millisecond before the end the view must still differ, which pins the arrival to the
    // exact time.
    EXPECT_FALSE(samePose(flight.poseAt(moved, end - 1), moved));
    EXPECT_TRUE(flight.active());
    EXPECT_TRUE(samePose(flight.poseAt(moved, end), moved));
    EXPECT_FALSE(flight.active());
    EXPECT_TRUE(samePose(flight.poseAt(moved, end + 5000), moved));
}

TEST(CameraFlight, EasesInAndOutAndNeverOvershoots)
{
    EXPECT_EQ(CameraFlight::ease(0.0), 0.0);
    EXPECT_EQ(CameraFlight::ease(1.0), 1.0);
    // Even motion would give 0.05 here, so a value below 0.01 demands a slow start.
    EXPECT_LT(CameraFlight::ease(0.05), 0.01);
    EXPECT_GT(CameraFlight::ease(0.95), 0.99);
    CameraFlight flight;
    flight.start(startView, nearPluto, 17, 0);
    const int ms = CameraFlight::durationFor(startView, nearPluto);
    double previous = length(startView.eye, nearPluto.eye);
    for (int t = 0; t < ms; t += 16)
    {
        const ViewPose pose = flight.poseAt(nearPluto, t);
        const double left = length(pose.eye, nearPluto.eye);
        // The slack covers rounding: near 7373 neighbouring floats are about 0.0005 apart.
        EXPECT_LE(left, previous + 1e-3) << t;
        previous = left;
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_TRUE(std::isfinite(pose.eye[i]));
            EXPECT_TRUE(std::isfinite(pose.centre[i]));
        }
    }
}

TEST(CameraFlight, TurnsToFaceTheBodyEvenWhenItIsBehind)
{
    // Looking away from Neptune, and straight away from it.
    const ViewPose away = {{0, 0, 0}, {1, 0, 0}};
    CameraFlight flight;
    flight.start(away, nearNeptune, 16, 0);
    const int ms = CameraFlight::durationFor(away, nearNeptune);
    for (int t = 0; t < ms; t += 16)
    {
        const ViewPose pose = flight.poseAt(nearNeptune, t);
        // The two viewing directions are exactly opposite, (1, 0, 0) and (-1, 0, 0). A plain blend
        // of them is zero halfway, which would put the centre on the eye.
        EXPECT_GT(length(pose.eye, pose.centre), 1e-3) << "a view needs a direction at " << t;
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(std::isfinite(pose.centre[i])) << t;
    }
    // Two thirds of the way the view looks at the body.
    const ViewPose late = flight.poseAt(nearNeptune, ms * 2 / 3);
    // The loop has already asked for later times, so the pose must depend on the time given and
    // not on earlier calls.
    EXPECT_NEAR(late.centre[0], nearNeptune.centre[0], 1.0);
    EXPECT_NEAR(late.centre[2], nearNeptune.centre[2], 1.0);
}

TEST(CameraFlight, AnotherJumpFliesOnFromWhereTheViewIs)
{
    CameraFlight flight;
    flight.start(startView, nearEarth, 5, 0);
    const ViewPose halfway = flight.poseAt(nearEarth, 600);
    // At 600 ms the first flight is still under way, as none lasts less than 1000. The new one
    // starts at that same moment, so its first pose must be the view it took over.
    flight.start(halfway, nearPluto, 17, 600);
    EXPECT_EQ(flight.target(), 17);
    const ViewPose taken = flight.poseAt(nearPluto, 600);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(taken.eye[i], halfway.eye[i]);
        EXPECT_NEAR(taken.centre[i], halfway.centre[i], 1e-3);
    }
    flight.cancel();
    EXPECT_FALSE(flight.active());
}
} // namespace
