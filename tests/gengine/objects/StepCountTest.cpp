// The counter after n steps, worked out at once, against the steps and
// wraps taken one by one as the frame loop takes them, at the scene's rates.
#include "gengine/objects/StepCount.h"

#include "gengine/render/DrawProtocol.h"

#include <gtest/gtest.h>

TEST(StepCount, MatchesTakingEveryStepAndWrap)
{
    const float rates[] = {0.01f, 0.001f, 1.0f, 0.5f, 7.0f, 0.3f};
    const unsigned int starts[] = {1, 2, 359, 360, 361, 36000, 36002, 40000};
    for (const float rate : rates)
        for (const unsigned int start : starts)
        {
            unsigned int count = start;
            for (std::uint64_t steps = 1; steps <= 80000; ++steps)
            {
                ++count;
                ASSERT_EQ(GE::countAfterSteps(start, steps, rate), count)
                    << "rate " << rate << ", start " << start << ", " << steps << " steps";
                GE::wrapCounter(count, rate);
            }
        }
}

TEST(StepCount, NoStepsIsTheStart)
{
    EXPECT_EQ(GE::countAfterSteps(17, 0, 1.0f), 17u);
    EXPECT_EQ(GE::countAfterSteps(5, 1000, 0.0f), 1005u);
    EXPECT_EQ(GE::wrappingCount(0.01f), 36001u); // 0.01 in single precision is a hair below
    EXPECT_EQ(GE::wrappingCount(1.0f), 360u);
}
