// Measure: the clock and the middle value every timing in the project uses.
#pragma once

#include <cstdint>
#include <vector>

// CLOCK_MONOTONIC in nanoseconds: comparable across processes.
std::int64_t monotonicNs();

// The middle value (the mean of the two middle ones for an even count), or
// 0 for none.
double median(std::vector<double> values);
