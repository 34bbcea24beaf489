// StepCount: the wrap's test is the exact product in double precision, so
// the count that reaches the turn is found from the quotient and then
// checked against the same product.
#include "gengine/objects/StepCount.h"

#include <cmath>

namespace GE
{

namespace
{
bool reachesTurn(std::uint64_t count, float rate, double fullTurn)
{
    return static_cast<double>(count) * static_cast<double>(rate) >= fullTurn;
}
} // namespace

std::uint64_t wrappingCount(float rate, double fullTurn)
{
    std::uint64_t count =
        static_cast<std::uint64_t>(std::ceil(fullTurn / static_cast<double>(rate)));
    while (count > 1 && reachesTurn(count - 1, rate, fullTurn))
        --count;
    while (!reachesTurn(count, rate, fullTurn))
        ++count;
    return count;
}

unsigned int countAfterSteps(unsigned int start, std::uint64_t steps, float rate, double fullTurn)
{
    if (steps == 0)
        return start;
    if (!(rate > 0.0f))
        return static_cast<unsigned int>(start + steps);
    const std::uint64_t turn = wrappingCount(rate, fullTurn);
    // The step that first reaches the turn; a start already past it wraps
    // after the first step.
    const std::uint64_t firstWrapStep = start + 1 >= turn ? 1 : turn - start;
    if (steps <= firstWrapStep)
        return static_cast<unsigned int>(start + steps);
    if (turn < 2)
        return 2;
    // From then on 2 up to turn, a cycle of turn - 1 steps.
    return static_cast<unsigned int>(2 + (steps - firstWrapStep - 1) % (turn - 1));
}

} // namespace GE
