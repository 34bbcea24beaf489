// StepOffset: within one binade of the sum (one power of two to the next)
// every sum is a multiple of the same spacing, so an addition rounds the
// same way every time, once a first rounding of a tie has left the sum
// even. Two equal increments in a row inside a binade therefore repeat up
// to its top, and that stretch is one multiplication. The sum also stops
// for good where an addition no longer moves it.
#include "gengine/objects/StepOffset.h"

#include <algorithm>
#include <cmath>

namespace GE
{

void StepOffset::reset()
{
    sum = 0.0f;
    part = 0.0f;
}

void StepOffset::set(float value)
{
    sum = value;
    part = 0.0f;
}

void StepOffset::step()
{
    sum += size;
}

float StepOffset::sumOf(float stepSize, std::uint64_t count)
{
    float total = 0.0f;
    std::uint64_t left = count;
    // The last increment, while the addition that made it stayed in one
    // binade, and that binade's exponent.
    double runIncrement = -1.0;
    int runExponent = 0;
    while (left > 0)
    {
        const float next = total + stepSize;
        // Exact: both are floats of neighbouring sizes, held in double.
        const double increment = static_cast<double>(next) - static_cast<double>(total);
        if (increment == 0.0)
            break; // no addition moves it any more
        --left;
        int exponent = 0;
        int nextExponent = 0;
        std::frexp(total, &exponent);
        std::frexp(next, &nextExponent);
        const bool inOneBinade = total != 0.0f && exponent == nextExponent;
        total = next;
        if (!inOneBinade)
        {
            runIncrement = -1.0;
            continue;
        }
        if (increment == runIncrement && exponent == runExponent && left > 0)
        {
            // Every further sum below the binade's top comes the same way.
            const double top = std::ldexp(1.0, exponent);
            const double room = std::floor((top - static_cast<double>(total)) / increment) - 1.0;
            if (room >= 1.0)
            {
                const std::uint64_t jump =
                    std::min<std::uint64_t>(left, static_cast<std::uint64_t>(room));
                total = static_cast<float>(static_cast<double>(total) +
                                           static_cast<double>(jump) * increment);
                left -= jump;
            }
        }
        runIncrement = increment;
        runExponent = exponent;
    }
    return total;
}

void StepOffset::setSteps(double steps)
{
    const double whole = std::floor(steps);
    sum = sumOf(size, static_cast<std::uint64_t>(whole));
    part = static_cast<float>(steps - whole) * size;
}

} // namespace GE
