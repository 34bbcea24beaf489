// What the sky's tests share: an instant from its ISO text, which must
// parse, and a degree in radians.
#pragma once

#include "sky/SkyTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace SkyTest
{

const double degree = M_PI / 180.0;

inline Sky::SkyTime at(const std::string& text)
{
    Sky::SkyTime time;
    std::string why;
    EXPECT_TRUE(Sky::SkyTime::parse(text, time, why)) << why;
    return time;
}

} // namespace SkyTest
