// RenderScale: target sizes for a table of windows and scales, the values
// the command line accepts, and the ladder the keys and the automatic
// scale climb.
#include "scale/RenderScale.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct SizeCase
{
    int width, height;
    float scale;
    TargetSizes expected;
};

const SizeCase sizeCases[] = {
    // At 1 the targets are the window and half of it, truncated.
    {800, 600, 1.0f, {800, 600, 400, 300}},
    {801, 601, 1.0f, {801, 601, 400, 300}},
    {1, 1, 1.0f, {1, 1, 0, 0}},
    {1, 600, 1.0f, {1, 600, 0, 300}},
    {1920, 1080, 1.0f, {1920, 1080, 960, 540}},
    // Below 1 the scene follows the scale, rounded, and bloom is half of it.
    {1920, 1080, 0.5f, {960, 540, 480, 270}},
    {800, 600, 0.6f, {480, 360, 240, 180}},
    {801, 601, 0.5f, {401, 301, 200, 150}},
    {1280, 720, 0.35f, {448, 252, 224, 126}},
    {1000, 1000, 0.25f, {250, 250, 125, 125}},
    {3, 3, 0.5f, {2, 2, 1, 1}},
    // A side never shrinks to nothing.
    {1, 1, 0.25f, {1, 1, 0, 0}},
    {2, 3, 0.25f, {1, 1, 0, 0}},
    {7, 1, 0.25f, {2, 1, 1, 0}},
};

TEST(RenderScaleTest, TargetSizesForWindowsAndScales)
{
    for (const SizeCase& c : sizeCases)
    {
        const TargetSizes got = RenderScale::targets(c.width, c.height, c.scale);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                     std::to_string(c.scale));
        EXPECT_EQ(got.sceneWidth, c.expected.sceneWidth);
        EXPECT_EQ(got.sceneHeight, c.expected.sceneHeight);
        EXPECT_EQ(got.bloomWidth, c.expected.bloomWidth);
        EXPECT_EQ(got.bloomHeight, c.expected.bloomHeight);
    }
}

TEST(RenderScaleTest, ParsesScalesAndAuto)
{
    const struct
    {
        const char* text;
        bool ok;
        float scale;
        bool automatic;
    } cases[] = {
        {"1", true, 1.0f, false},     {"0.5", true, 0.5f, false},  {".75", true, 0.75f, false},
        {"0.25", true, 0.25f, false}, {"1.0", true, 1.0f, false},  {"auto", true, 1.0f, true},
        {"0", false, 0, false},       {"2", false, 0, false},      {"0.2", false, 0, false},
        {"1.01", false, 0, false},    {"fast", false, 0, false},   {"", false, 0, false},
        {".", false, 0, false},       {"0.5.", false, 0, false},   {"-0.5", false, 0, false},
        {" 0.5", false, 0, false},    {"1e0", false, 0, false},    {"inf", false, 0, false},
        {"nan", false, 0, false},     {"Auto", false, 0, false},   {"0x1", false, 0, false},
        {"0.5000000001", false, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        float scale = -1.0f;
        bool automatic = false;
        ASSERT_EQ(RenderScale::parse(c.text, scale, automatic), c.ok);
        if (c.ok)
        {
            EXPECT_FLOAT_EQ(scale, c.scale);
            EXPECT_EQ(automatic, c.automatic);
        }
    }
}

TEST(RenderScaleTest, LadderStepsAndStopsAtItsEnds)
{
    EXPECT_FLOAT_EQ(RenderScale::stepDown(1.0f), 0.85f);
    EXPECT_FLOAT_EQ(RenderScale::stepUp(0.85f), 1.0f);
    EXPECT_FLOAT_EQ(RenderScale::stepDown(0.6f), 0.5f);
    EXPECT_FLOAT_EQ(RenderScale::stepUp(0.6f), 0.7f);
    // A scale between rungs goes to the neighbouring rung.
    EXPECT_FLOAT_EQ(RenderScale::stepDown(0.55f), 0.5f);
    EXPECT_FLOAT_EQ(RenderScale::stepUp(0.55f), 0.6f);
    // The ends hold.
    EXPECT_FLOAT_EQ(RenderScale::stepDown(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(RenderScale::stepUp(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(RenderScale::stepDown(0.35f, 0.35f), 0.35f);
    // Every rung down from 1 and back up again, the same rungs.
    float scale = 1.0f;
    int steps = 0;
    while (RenderScale::stepDown(scale) < scale)
    {
        scale = RenderScale::stepDown(scale);
        ++steps;
    }
    EXPECT_FLOAT_EQ(scale, RenderScale::lowest);
    for (int i = 0; i < steps; ++i)
        scale = RenderScale::stepUp(scale);
    EXPECT_FLOAT_EQ(scale, 1.0f);
}

TEST(RenderScaleTest, LabelsAsTheStatusLineShowsThem)
{
    EXPECT_EQ(RenderScale::label(0.6f), "0.6");
    EXPECT_EQ(RenderScale::label(0.85f), "0.85");
    EXPECT_EQ(RenderScale::label(0.35f), "0.35");
    EXPECT_EQ(RenderScale::label(1.0f), "1");
    EXPECT_EQ(RenderScale::label(0.5f), "0.5");
}
} // namespace
