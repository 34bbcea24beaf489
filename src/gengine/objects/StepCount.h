// StepCount: a body's frame counter after a number of steps, without taking
// them. Each step adds one to the counter, and between steps the counter
// starts again at 1 once the counter times the rate reaches a full turn
// (wrapCounter): after the first wrap it runs 2, 3, ... up to the first
// count past the turn, over and over.
#pragma once

#include <cstdint>

namespace GE
{

// The counter as drawn after steps steps from start: the last step taken,
// its wrap not yet. A rate of 0 or less never wraps.
unsigned int countAfterSteps(unsigned int start, std::uint64_t steps, float rate,
                             double fullTurn = 360.0);

// The least count whose product with rate reaches fullTurn.
std::uint64_t wrappingCount(float rate, double fullTurn = 360.0);

} // namespace GE
