// Random: a small seeded generator, so every placed feature (craters, stars,
// spots) lands in the same place on every run and every machine.
#pragma once

#include "Vec3.h"

#include <cstdint>

class Random
{
public:
    explicit Random(std::uint64_t seed);

    std::uint32_t next();
    // Uniform in [0, 1).
    float uniform();
    float uniform(float low, float high);
    // A direction spread evenly over the unit sphere.
    Vec3 onSphere();

private:
    std::uint64_t state = 0;
};
