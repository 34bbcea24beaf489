// Noise: seeded gradient noise in 3D, its fractal sums, a periodic variant
// for textures that must tile, and cellular (Worley) distances.
#pragma once

#include "Vec3.h"

#include <array>
#include <cstdint>

class Noise
{
public:
    explicit Noise(std::uint32_t seed);

    // Gradient noise, roughly in [-1, 1], 0 at every lattice point.
    float at(Vec3 p) const;
    // The same at count points; independent lookups overlap, so this is
    // cheaper than a call a point.
    void at(const Vec3* points, float* values, int count) const;
    // The same noise with the lattice wrapped every periodX and periodY
    // cells (each at most 256), so an image sampled over one period tiles.
    float periodic(Vec3 p, int periodX, int periodY) const;

    // Fractal sums of octaves, scaled back to roughly [-1, 1].
    float fbm(Vec3 p, int octaves, float gain = 0.5f) const;
    float periodicFbm(Vec3 p, int periodX, int periodY, int octaves, float gain = 0.5f) const;
    // Ridged sum: sharp crests where the noise crosses 0, in [0, 1].
    float ridged(Vec3 p, int octaves) const;
    // Three decorrelated fBm values, for warping a domain.
    Vec3 fbm3(Vec3 p, int octaves) const;

    // Distances to the nearest and second-nearest feature point of a
    // jittered lattice with one point per unit cell.
    void cells(Vec3 p, float& nearest, float& second) const;

private:
    float lattice(Vec3 p, int periodX, int periodY) const;
    // Calls visit(n) with the noise at p and at each of the count - 1
    // points next(p), next(next(p)), ... in turn.
    template <typename Next, typename Visit>
    void eachOctave(Vec3 p, int count, Next next, Visit visit) const;

    std::array<std::uint8_t, 512> permutation{};
    // The gradient each corner hash p[p[x] + y] + z selects, looked up in
    // one step instead of two (x, y, z and a zero, for loading whole).
    alignas(16) float cornerGradient[512][4]{};
};
