// The shader offset at a placed time has the bits the steps give it, also
// after going back and far ahead, which is how a render asks for it, and
// at a time no run of steps could reach.
#include "gengine/objects/StepOffset.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

TEST(StepOffset, PlacedTimesHaveTheBitsOfTheSteps)
{
    GE::StepOffset stepped(0.001f);
    GE::StepOffset placed(0.001f);
    std::uint64_t taken = 0;
    const std::uint64_t times[] = {0, 1, 4095, 4096, 4097, 100000, 5000, 250000, 249999, 250001};
    for (const std::uint64_t time : times)
    {
        if (time < taken)
        {
            stepped.reset();
            taken = 0;
        }
        for (; taken < time; ++taken)
            stepped.step();
        placed.setSteps(static_cast<double>(time));
        const float a = stepped.value();
        const float b = placed.value();
        EXPECT_TRUE(sameBits(a, b)) << time << " steps: " << a << " and " << b;
    }
}

// Every step taken one by one until the sum stops moving, against the sum
// worked out at once, at step sizes that round up, round down, tie, and
// add exactly.
TEST(StepOffset, TheSumAtOnceIsTheStepsSumAllTheWayToWhereItStops)
{
    const float sizes[] = {0.001f, 0.1f, 0.3f, 0.75f, 1.0f, 3.0f, 1.0e-4f, 0.0123f, 5.0e-3f};
    for (const float size : sizes)
    {
        float sum = 0.0f;
        std::uint64_t steps = 0;
        std::uint64_t nextCheck = 1;
        for (;;)
        {
            const float next = sum + size;
            if (steps == nextCheck || next == sum)
            {
                const float atOnce = GE::StepOffset::sumOf(size, steps);
                ASSERT_TRUE(sameBits(atOnce, sum))
                    << "size " << size << ", " << steps << " steps: " << sum << " but " << atOnce;
                nextCheck = nextCheck + 1 + nextCheck / 7;
            }
            if (next == sum)
                break;
            sum = next;
            ++steps;
        }
        // Past the stop, out to the largest scene time a flight holds and
        // beyond: the same value, at once.
        for (const std::uint64_t far : {steps + 1, steps * 3, std::uint64_t(10000000000000),
                                        std::uint64_t(1) << 62})
            EXPECT_TRUE(sameBits(GE::StepOffset::sumOf(size, far), sum))
                << "size " << size << ", " << far << " steps";
    }
}

TEST(StepOffset, AFractionGoesThatFarTowardsTheNextStep)
{
    GE::StepOffset offset(0.001f);
    offset.setSteps(10.0);
    const float whole = offset.value();
    offset.setSteps(10.25);
    EXPECT_FLOAT_EQ(offset.value(), whole + 0.00025f);
    // A placement at the scene's largest time answers at once, where a
    // step at a time would take hours.
    offset.setSteps(1.0e13 + 0.5);
    EXPECT_TRUE(sameBits(offset.value() - 0.0005f, GE::StepOffset::sumOf(0.001f, 1u << 30)));
}
