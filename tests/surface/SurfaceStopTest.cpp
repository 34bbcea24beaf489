// The free camera's approach to a body: held at full speed into a surface
// it slows and comes to rest just above it, never inside; past a body,
// along or away from a surface, and far from every body, a step is left as
// it was; an
// eye a body has moved into is put back at its stop.
#include "surface/SurfaceStop.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using GE::Surface;
using GE::SurfaceStop;

const Surface earth = {{152.0f, 0.0f, 0.0f}, 1.27f};
const Surface sun = {{0.0f, 0.0f, 0.0f}, 16.0f};
// As the engine keeps the eye: clear of the ship riding in front of it.
const float clearance = 2.6f;

float distanceTo(const float p[3], const Surface& s)
{
    float sum = 0.0f;
    for (int k = 0; k < 3; ++k)
        sum += (p[k] - s.centre[k]) * (p[k] - s.centre[k]);
    return std::sqrt(sum);
}

TEST(SurfaceStop, ClearanceReachesTheNearPlanesCorners)
{
    // Half the near plane is tan(22.5°) = 0.414 high; at 4:3 it is 0.552
    // wide, at 16:9 0.736.
    EXPECT_NEAR(SurfaceStop::nearPlaneClearance(45.0f, 4.0f / 3.0f, 1.0f), 1.2152f, 1e-3f);
    EXPECT_NEAR(SurfaceStop::nearPlaneClearance(45.0f, 16.0f / 9.0f, 1.0f), 1.3090f, 1e-3f);
    // A strip of a window keeps the start view where it is.
    EXPECT_LT(SurfaceStop::nearPlaneClearance(45.0f, 800.0f, 1.0f), 2.5f);
    const SurfaceStop stop(clearance);
    EXPECT_FLOAT_EQ(stop.stopDistance(earth.radius), earth.radius + clearance);
    EXPECT_FLOAT_EQ(stop.stopDistance(sun.radius), sun.radius + clearance);
}

TEST(SurfaceStop, HeldIntoASurfaceSlowsAndStopsJustAboveIt)
{
    const SurfaceStop stop(clearance);
    struct Case
    {
        const char* name;
        Surface body;
        float start[3];
        float direction[3]; // unit, the way the eye flies
        float speed;
    };
    const Case cases[] = {
        {"the Sun from the start view at the top speed", sun, {0, 0, 150}, {0, 0, -1}, 10.0f},
        {"Earth head on at the top speed", earth, {140, 0, 0}, {1, 0, 0}, 10.0f},
        {"Earth slowly, from above", earth, {152, 5, 0}, {0, -1, 0}, 0.1f},
        {"Earth at a slant", earth, {148, 1, 3}, {0.8f, -0.2f, -0.565685f}, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        float eye[3] = {c.start[0], c.start[1], c.start[2]};
        float last = distanceTo(eye, c.body);
        float lastStep = 0.0f;
        bool slowed = false;
        for (int frame = 0; frame < 2000; ++frame)
        {
            float move[3] = {c.direction[0] * c.speed, c.direction[1] * c.speed, c.direction[2] * c.speed};
            stop.limit(eye, move, {c.body});
            const float step = std::sqrt(move[0] * move[0] + move[1] * move[1] + move[2] * move[2]);
            if (frame > 0 && step < lastStep)
                slowed = true;
            lastStep = step;
            for (int k = 0; k < 3; ++k)
                eye[k] += move[k];
            const float now = distanceTo(eye, c.body);
            ASSERT_GT(now, stop.stopDistance(c.body.radius) - 1e-4f) << "frame " << frame;
            last = now;
        }
        EXPECT_TRUE(slowed);
        // At rest a hair above the stop, the surface still in front.
        EXPECT_LT(last, stop.stopDistance(c.body.radius) + 0.05f);
    }
}

TEST(SurfaceStop, StepsThatDoNotHeadInAreLeftAsTheyWere)
{
    const SurfaceStop stop(clearance);
    const float close = earth.radius + clearance + 0.01f;
    struct Case
    {
        const char* name;
        float from[3];
        float move[3];
    };
    const Case cases[] = {
        {"far from every body", {0, 0, 150}, {0, 0, -10}},
        {"away from the surface", {152 - close, 0, 0}, {-10, 0, 0}},
        {"along the surface", {152 - close, 0, 0}, {0, 2, 0}},
        {"past Earth, a little wide of its stop", {150, 3.5f, 10}, {0, 0, -10}},
        {"the Sun some way off at the top speed", {0, 0, 90}, {0, 0, -10}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        float move[3] = {c.move[0], c.move[1], c.move[2]};
        EXPECT_FALSE(stop.limit(c.from, move, {earth, sun}));
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(move[k], c.move[k]);
    }
}

TEST(SurfaceStop, AnEyeABodyMovedIntoGoesBackToTheStop)
{
    const SurfaceStop stop(clearance);
    const float inside[][3] = {{152.5f, 0.2f, 0.0f}, {152.0f, 0.0f, 0.0f}, {151.0f, 0.0f, 0.0f}};
    for (const auto& from : inside)
    {
        float move[3] = {0.0f, 0.0f, 0.0f};
        EXPECT_TRUE(stop.limit(from, move, {earth}));
        float eye[3] = {from[0] + move[0], from[1] + move[1], from[2] + move[2]};
        EXPECT_NEAR(distanceTo(eye, earth), stop.stopDistance(earth.radius), 1e-4f);
    }
}
} // namespace
