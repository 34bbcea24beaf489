// The shader offset at a placed time has the bits the steps give it, also
// after going back and far ahead, which is how a render asks for it.
#include "gengine/objects/StepOffset.h"

#include <gtest/gtest.h>

#include <cstring>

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
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << time << " steps: " << a << " and " << b;
    }
}

TEST(StepOffset, AFractionGoesThatFarTowardsTheNextStep)
{
    GE::StepOffset offset(0.001f);
    offset.setSteps(10.0);
    const float whole = offset.value();
    offset.setSteps(10.25);
    EXPECT_FLOAT_EQ(offset.value(), whole + 0.00025f);
}
