// Far points: which discs become points, and how bright the points are for
// sizes, distances and phases; the Sun as a star.
#include "marks/FarPoint.h"

#include <gtest/gtest.h>

namespace
{
using GE::FarPoint;

TEST(FarPoint, OnlyDiscsUnderAboutTwoPixelsBecomePoints)
{
    struct Case
    {
        double discRadius;
        bool point;
    };
    const Case cases[] = {{0.0, true}, {0.001, true}, {0.5, true}, {0.99, true},
                          {1.0, false}, {5.0, false}, {400.0, false}};
    for (const Case& c : cases)
    {
        const FarPoint point = FarPoint::ofBody(c.discRadius, 1.0);
        EXPECT_EQ(point.shown, c.point) << c.discRadius;
        if (point.shown)
        {
            EXPECT_GE(point.size, 1.5f);
            EXPECT_GT(point.brightness, 0.0f);
            EXPECT_LE(point.brightness, 1.0f) << "a planet's point must not bloom";
        }
    }
}

TEST(FarPoint, BrightnessGrowsWithSizeAndLightAndNeverReachesNothing)
{
    // Smaller or farther (a smaller disc), or less lit, is never brighter.
    const double radii[] = {0.0, 0.0001, 0.01, 0.1, 0.4, 0.9};
    const double lit[] = {0.0, 0.25, 0.5, 1.0};
    for (std::size_t r = 1; r < sizeof radii / sizeof radii[0]; ++r)
        for (double l : lit)
            EXPECT_GT(FarPoint::ofBody(radii[r], l).brightness,
                      FarPoint::ofBody(radii[r - 1], l).brightness)
                << radii[r] << " lit " << l;
    for (std::size_t i = 1; i < sizeof lit / sizeof lit[0]; ++i)
        EXPECT_GT(FarPoint::ofBody(0.2, lit[i]).brightness, FarPoint::ofBody(0.2, lit[i - 1]).brightness);
    // Pluto seen from the far side of the scene, at new phase, still shows.
    EXPECT_GE(FarPoint::ofBody(0.003, 0.0).brightness, 0.05f);
}

TEST(FarPoint, LitFractionFollowsThePhase)
{
    struct Case
    {
        float body[3];
        float eye[3];
        double lit;
    };
    const Case cases[] = {
        {{100, 0, 0}, {50, 0, 0}, 1.0},    // between the body and the Sun: full
        {{100, 0, 0}, {200, 0, 0}, 0.0},   // behind the body: new
        {{100, 0, 0}, {100, 0, 80}, 0.5},  // from the side: half
        {{-800, 0, 0}, {-800, 50, 0}, 0.5},
        {{0, 0, 152}, {0, 0, 0}, 1.0},     // from the Sun itself
    };
    for (const Case& c : cases)
        EXPECT_NEAR(FarPoint::litFraction(c.body, c.eye), c.lit, 1e-6);
}

TEST(FarPoint, TheSunIsABrightStarOnceItsDiscIsSmall)
{
    EXPECT_FALSE(FarPoint::ofSun(20.0).shown);
    const FarPoint fromPluto = FarPoint::ofSun(1.5);
    ASSERT_TRUE(fromPluto.shown);
    EXPECT_GT(fromPluto.brightness, 2.0f) << "bright enough to spill into the bloom";
    EXPECT_GT(fromPluto.size, FarPoint::ofBody(0.9, 1.0).size);
    EXPECT_TRUE(FarPoint::ofSun(0.0).shown);
}

TEST(FarPoint, BeyondTheFarPlaneEveryBodyIsAPoint)
{
    // Jupiter two pixels across, but cut away by the far plane.
    const FarPoint jupiter = FarPoint::ofBody(1.1, 1.0, true);
    ASSERT_TRUE(jupiter.shown);
    EXPECT_FLOAT_EQ(jupiter.brightness, FarPoint::ofBody(0.9999999, 1.0).brightness);
    EXPECT_TRUE(FarPoint::ofSun(9.0, true).shown);
}
} // namespace
