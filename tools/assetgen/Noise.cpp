// Noise: improved gradient noise over a seeded permutation. Wrapping the
// lattice indices gives the periodic variant without a second table.
#include "Noise.h"

#include "Random.h"

#include <cmath>

namespace
{
// Quintic ease curve with fade(0) = 0, fade(0.5) = 0.5 and fade(1) = 1. Its first and second
// derivatives vanish at both ends, so neighbouring lattice cells join without a visible crease.
float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
float mix(float a, float b, float t) { return a + (b - a) * t; }

// The twelve cube-edge directions (four repeated), as in improved noise,
// looked up rather than branched on: the branches defeat prediction.
const float gradients[16][3] = {
    {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
    {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}, {1, 1, 0}, {0, -1, 1}, {-1, 1, 0}, {0, -1, -1}};

// Dot product of a corner's direction with the offset from that corner to the point. Only the low
// four bits of the hash choose the direction.
inline float gradient(int hash, float x, float y, float z)
{
    const float* g = gradients[hash & 15];
    return g[0] * x + g[1] * y + g[2] * z;
}

int floorInt(float v)
{
    // The cast truncates towards zero, so negative fractions need one step down: -1.3 becomes -1
    // and then -2, while -2.0 stays -2.
    const int i = static_cast<int>(v);
    return v < static_cast<float>(i) ? i - 1 : i;
}

int wrap(int i, int period)
{
    // The remainder takes the sign of i, so -1 with period 8 gives -1 and must be lifted to 7.
    const int m = i % period;
    return m < 0 ? m + period : m;
}
} // namespace

Noise::Noise(std::uint32_t seed)
{
    for (int i = 0; i < 256; ++i)
        permutation[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    Random random(seed);
    // Fisher-Yates shuffle: entry i swaps with some j from 0 to i. Swapping keeps each value 0 to
    // 255 in the table exactly once.
    for (int i = 255; i > 0; --i)
    {
        const int j = static_cast<int>(random.next() % static_cast<std::uint32_t>(i + 1));
        const std::uint8_t swap = permutation[static_cast<std::size_t>(i)];
        permutation[static_cast<std::size_t>(i)] = permutation[static_cast<std::size_t>(j)];
        permutation[static_cast<std::size_t>(j)] = swap;
    }
    // The second copy lets a table value plus a masked coordinate, at most 255 + 255 = 510, index
    // directly without another mask.
    for (std::size_t i = 0; i < 256; ++i)
        permutation[i + 256] = permutation[i];
}

// Chains three lookups, one per axis. Masking with 255 also folds negative coordinates into the
// table, -1 becoming 255.
int Noise::hash(int x, int y, int z) const
{
    const std::uint8_t* p = permutation.data();
    return p[p[p[x & 255] + (y & 255)] + (z & 255)];
}

// Blends the gradients of the eight corners of the cell holding p. At a lattice point the offset
// and the blend weights are all zero, so the result is 0 there whatever the seed.
float Noise::lattice(Vec3 p, int periodX, int periodY) const
{
    const int ix = floorInt(p.x);
    const int iy = floorInt(p.y);
    const int iz = floorInt(p.z);
    const float fx = p.x - static_cast<float>(ix);
    const float fy = p.y - static_cast<float>(iy);
    const float fz = p.z - static_cast<float>(iz);
    // The table repeats every 256 anyway; only other periods need the
    // (slow) integer remainder.
    const bool natural = periodX == 256 && periodY == 256;
    const int x0 = natural ? ix & 255 : wrap(ix, periodX);
    // The far corner is wrapped on its own: with period 8, cell 7 has corners 7 and 0, so the
    // right edge meets the left one.
    const int x1 = natural ? (ix + 1) & 255 : wrap(ix + 1, periodX);
    const int y0 = natural ? iy & 255 : wrap(iy, periodY);
    const int y1 = natural ? (iy + 1) & 255 : wrap(iy + 1, periodY);
    const float u = fade(fx);
    const float v = fade(fy);
    const float w = fade(fz);
    // The corner hashes share their first lookups.
    const std::uint8_t* perm = permutation.data();
    // Only x and y take a period from the caller; z simply repeats with the table.
    const int z0 = iz & 255;
    const int px0 = perm[x0 & 255];
    const int px1 = perm[x1 & 255];
    // These sums stop before the last lookup because the z + 1 corners below reuse them. The
    // largest index is then 510 + 1 = 511, the last entry of the doubled table.
    const int p00 = perm[px0 + (y0 & 255)] + z0;
    const int p10 = perm[px1 + (y0 & 255)] + z0;
    const int p01 = perm[px0 + (y1 & 255)] + z0;
    const int p11 = perm[px1 + (y1 & 255)] + z0;
    const float n000 = gradient(perm[p00], fx, fy, fz);
    const float n100 = gradient(perm[p10], fx - 1.0f, fy, fz);
    const float n010 = gradient(perm[p01], fx, fy - 1.0f, fz);
    const float n110 = gradient(perm[p11], fx - 1.0f, fy - 1.0f, fz);
    const float n001 = gradient(perm[p00 + 1], fx, fy, fz - 1.0f);
    const float n101 = gradient(perm[p10 + 1], fx - 1.0f, fy, fz - 1.0f);
    const float n011 = gradient(perm[p01 + 1], fx, fy - 1.0f, fz - 1.0f);
    const float n111 = gradient(perm[p11 + 1], fx - 1.0f, fy - 1.0f, fz - 1.0f);
    return mix(mix(mix(n000, n100, u), mix(n010, n110, u), v),
               mix(mix(n001, n101, u), mix(n011, n111, u), v), w);
}

float Noise::at(Vec3 p) const
{
    return lattice(p, 256, 256);
}

float Noise::periodic(Vec3 p, int periodX, int periodY) const
{
    return lattice(p, periodX, periodY);
}

float Noise::fbm(Vec3 p, int octaves, float gain) const
{
    float sum = 0.0f;
    float amplitude = 1.0f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i)
    {
        sum += amplitude * at(p);
        total += amplitude;
        amplitude *= gain;
        // A slight rotation-free offset per octave keeps lattice zeros of
        // successive octaves from lining up.
        p = p * 2.03f + Vec3{1.7f, 9.2f, 3.1f};
    }
    // Dividing by the summed amplitudes keeps the scale alike for any octave count, for instance
    // 1.75 for three octaves at gain 0.5. Needs at least one octave, or this is 0 / 0.
    return 1.4f * sum / total;
}

float Noise::periodicFbm(Vec3 p, int periodX, int periodY, int octaves, float gain) const
{
    float sum = 0.0f;
    float amplitude = 1.0f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i)
    {
        sum += amplitude * periodic(p, periodX, periodY);
        total += amplitude;
        amplitude *= gain;
        // Exact doubling keeps every octave periodic over the same image.
        p = Vec3{p.x * 2.0f, p.y * 2.0f, p.z * 2.0f + 5.3f};
        // A period of 8 becomes 16 as x doubles, so the image edge still lands on a wrap. Past 256
        // the period stays put: 200 remains 200 while x spans 400, two whole repeats, which is
        // still seamless.
        periodX = periodX * 2 > 256 ? periodX : periodX * 2;
        periodY = periodY * 2 > 256 ? periodY : periodY * 2;
    }
    return 1.4f * sum / total;
}

float Noise::ridged(Vec3 p, int octaves) const
{
    float sum = 0.0f;
    float amplitude = 1.0f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i)
    {
        // Zero crossings of the noise become crests of height 1, and squaring narrows them: a
        // noise value of 0.5 gives only 0.25.
        const float n = 1.0f - std::fabs(at(p));
        sum += amplitude * n * n;
        total += amplitude;
        amplitude *= 0.5f;
        p = p * 2.03f + Vec3{4.1f, 2.7f, 8.3f};
    }
    return sum / total;
}

Vec3 Noise::fbm3(Vec3 p, int octaves) const
{
    // One table serves all three components; the far-apart offsets keep them from moving together,
    // as a warp vector needs.
    return {fbm(p, octaves), fbm(p + Vec3{31.4f, 17.7f, 5.9f}, octaves),
            fbm(p + Vec3{-12.3f, 43.1f, 27.6f}, octaves)};
}

// Distances from p to the closest and second closest feature points, with one point per lattice
// cell. Only p's own cell and its 26 neighbours are searched.
void Noise::cells(Vec3 p, float& nearest, float& second) const
{
    const int ix = floorInt(p.x);
    const int iy = floorInt(p.y);
    const int iz = floorInt(p.z);
    float d1 = 1e9f;
    float d2 = 1e9f;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const int cx = ix + dx;
                const int cy = iy + dy;
                const int cz = iz + dz;
                const int h = hash(cx, cy, cz);
                // Shifted cell coordinates give y and z hashes of their own; reusing h would put
                // each point on its cell's diagonal.
                const int h2 = hash(cx + 71, cy + 13, cz + 157);
                const int h3 = hash(cx + 29, cy + 191, cz + 83);
                const Vec3 feature{static_cast<float>(cx) + static_cast<float>(h) / 255.0f,
                                   static_cast<float>(cy) + static_cast<float>(h2) / 255.0f,
                                   static_cast<float>(cz) + static_cast<float>(h3) / 255.0f};
                const Vec3 d = feature - p;
                const float dd = dot(d, d);
                if (dd < d1)
                {
                    // The old nearest must move down before it is overwritten. Squared distances
                    // 9, 4, 6 leave d1 = 4 and d2 = 6.
                    d2 = d1;
                    d1 = dd;
                }
                else if (dd < d2)
                {
                    d2 = dd;
                }
            }
    // Comparing squares gives the same order, so the roots are taken just once, at the end.
    nearest = std::sqrt(d1);
    second = std::sqrt(d2);
}
