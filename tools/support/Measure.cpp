// Measure: clock_gettime and a sort.
#include "Measure.h"

#include <algorithm>
#include <ctime>

std::int64_t monotonicNs()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    // values is the function's own copy, so the caller's order stays as it was.
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // {4, 1, 3, 2} sorts to {1, 2, 3, 4}; middle is 2, giving (2 + 3) / 2 = 2.5.
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}
