// EngineReset: the one engine as the input and interface tests start from:
// a real context, the default settings for an 800 x 600 window (as reshape
// keeps them), the camera and the bodies' clock at their start with no
// key held, and the identity in the modelview matrix, which the camera
// reads as the previous frame's view.
#pragma once

#include <gtest/gtest.h>

void resetEngine();

// Each test starts from a reset engine and leaves it with no objects.
class EngineFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};
