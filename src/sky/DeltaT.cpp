// DeltaT: the Espenak-Meeus polynomials, each over its own span of years.
#include "sky/DeltaT.h"

namespace Sky
{

// Bounds are tested in rising order and exclude their own year: 1900.0 goes to the third
// polynomial, where t is 0 and the result -2.79.
double DeltaT::seconds(double y)
{
    // There is no lower bound; a year before 1800 makes t negative and extends this polynomial
    // backwards.
    if (y < 1860.0)
    {
        const double t = y - 1800.0;
        return 13.72 - 0.332447 * t + 0.0068612 * t * t + 0.0041116 * t * t * t
               - 0.00037436 * t * t * t * t + 0.0000121272 * t * t * t * t * t
               - 0.0000001699 * t * t * t * t * t * t
               + 0.000000000875 * t * t * t * t * t * t * t;
    }
    if (y < 1900.0)
    {
        const double t = y - 1860.0;
        return 7.62 + 0.5737 * t - 0.251754 * t * t + 0.01680668 * t * t * t
               - 0.0004473624 * t * t * t * t + t * t * t * t * t / 233174.0;
    }
    if (y < 1920.0)
    {
        const double t = y - 1900.0;
        return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t
               - 0.000197 * t * t * t * t;
    }
    if (y < 1941.0)
    {
        const double t = y - 1920.0;
        return 21.20 + 0.84493 * t - 0.076100 * t * t + 0.0020936 * t * t * t;
    }
    // t counts from a year inside the span, so it runs from -9 to just under 11.
    if (y < 1961.0)
    {
        const double t = y - 1950.0;
        return 29.07 + 0.407 * t - t * t / 233.0 + t * t * t / 2547.0;
    }
    if (y < 1986.0)
    {
        const double t = y - 1975.0;
        return 45.45 + 1.067 * t - t * t / 260.0 - t * t * t / 718.0;
    }
    if (y < 2005.0)
    {
        const double t = y - 2000.0;
        return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t
               + 0.000651814 * t * t * t * t + 0.00002373599 * t * t * t * t * t;
    }
    // For 2027.5, t is 27.5 and the result about 76.0 seconds.
    if (y < 2050.0)
    {
        const double t = y - 2000.0;
        return 62.92 + 0.32217 * t + 0.005589 * t * t;
    }
    const double u = (y - 1820.0) / 100.0;
    // The linear term takes off 56.28 seconds at 2050, giving about 93.0 as the polynomial above
    // would, and shrinks to nothing at 2150, so the curve meets the bare parabola without a step.
    if (y < 2150.0)
        return -20.0 + 32.0 * u * u - 0.5628 * (2150.0 - y);
    return -20.0 + 32.0 * u * u;
}

} // namespace Sky
