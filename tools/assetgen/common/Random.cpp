// Random: splitmix64, chosen because its output depends on nothing but the
// seed (unlike std::uniform_real_distribution, whose algorithm varies by
// library).
#include "Random.h"

#include <cmath>

Random::Random(std::uint64_t seed) : state(seed) {}

std::uint32_t Random::next()
{
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

float Random::uniform()
{
    return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f);
}

float Random::uniform(float low, float high)
{
    return low + (high - low) * uniform();
}

Vec3 Random::onSphere()
{
    const float z = uniform(-1.0f, 1.0f);
    const float angle = uniform(0.0f, 6.28318531f);
    const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}
