// Sky::Chebyshev: a place that moves smoothly, over one interval of time,
// as a sum of Chebyshev polynomials: fitted at the interval's Chebyshev
// nodes, it stays closer to what it was fitted to than any polynomial of
// its degree but a hair, and costs one short recurrence to read.
#pragma once

#include "sky/Vector.h"

#include <vector>

namespace Sky
{

class Chebyshev
{
public:
    Chebyshev() = default;
    // position at degree + 1 instants of the days from start to
    // start + length (days of TT since J2000).
    Chebyshev(Vector (*position)(double days), double start, double length, int degree);

    // The fitted place at days; meant for the interval's own days.
    Vector at(double days) const;

private:
    double start = 0.0;
    double length = 1.0;
    std::vector<Vector> coefficients;
};

} // namespace Sky
