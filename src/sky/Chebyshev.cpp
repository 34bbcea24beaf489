// Chebyshev: the discrete fit at the roots of T(degree + 1), then
// Clenshaw's recurrence.
#include "sky/Chebyshev.h"

#include <cmath>

namespace Sky
{

Chebyshev::Chebyshev(Vector (*position)(double), double first, double days, int degree)
    : start(first), length(days)
{
    const int nodes = degree + 1;
    std::vector<Vector> samples;
    std::vector<double> angles;
    for (int j = 0; j < nodes; ++j)
    {
        angles.push_back(M_PI * (j + 0.5) / nodes);
        // The cosine, from -1 to 1, is stretched onto the interval: for degree 1 the angles are 45
        // and 135 degrees, so samples fall at about 0.854 and 0.146 of length, latest first.
        samples.push_back(position(start + 0.5 * length * (std::cos(angles.back()) + 1.0)));
    }
    for (int k = 0; k < nodes; ++k)
    {
        Vector sum;
        for (int j = 0; j < nodes; ++j)
            sum = sum + samples[static_cast<std::size_t>(j)] * std::cos(k * angles[static_cast<std::size_t>(j)]);
        // The constant term gets half the weight of the others, so at() can add coefficients[0]
        // whole.
        coefficients.push_back(sum * ((k == 0 ? 1.0 : 2.0) / nodes));
    }
}

Vector Chebyshev::at(double days) const
{
    const double x = 2.0 * (days - start) / length - 1.0;
    Vector b1, b2;
    // Stops after k = 1, because the closing step multiplies by x, not 2x.
    for (std::size_t k = coefficients.size(); k-- > 1;)
    {
        const Vector b0 = b1 * (2.0 * x) - b2 + coefficients[k];
        b2 = b1;
        b1 = b0;
    }
    return b1 * x - b2 + coefficients[0];
}

} // namespace Sky
