// Noise: improved gradient noise over a seeded permutation. Wrapping the
// lattice indices gives the periodic variant without a second table.
#include "Noise.h"

#include "Random.h"

#include <cmath>
#include <cstring>

namespace
{
float mix(float a, float b, float t) { return a + (b - a) * t; }

// The twelve cube-edge directions (four repeated), as in improved noise,
// looked up rather than branched on: the branches defeat prediction.
const float gradients[16][3] = {
    {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
    {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}, {1, 1, 0}, {0, -1, 1}, {-1, 1, 0}, {0, -1, -1}};

// Four values worked on together (x, y and z, or four cube corners). Each
// lane does the same operations in the same order as one value alone would,
// so every result is bit for bit what plain scalar code gives.
typedef float Lanes __attribute__((vector_size(16)));
typedef int Cells __attribute__((vector_size(16)));

// The lattice cell below each coordinate, and the offset into it: what
// floorInt and a subtraction give, lane by lane.
Lanes cellOffset(Lanes v, Cells& cell)
{
    const Cells truncated = __builtin_convertvector(v, Cells);
    // A comparison is -1 where it holds: one down for negatives with a fraction.
    cell = truncated + (v < __builtin_convertvector(truncated, Lanes));
    return v - __builtin_convertvector(cell, Lanes);
}

Lanes load(const float (&row)[4])
{
    Lanes lanes;
    std::memcpy(&lanes, row, sizeof lanes);
    return lanes;
}

// Four (x, y, z, 0) rows to one vector of each component.
void transpose(Lanes a, Lanes b, Lanes c, Lanes d, Lanes& xs, Lanes& ys, Lanes& zs)
{
    const Lanes xyAB = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    const Lanes xyCD = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    const Lanes zAB = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const Lanes zCD = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    xs = __builtin_shufflevector(xyAB, xyCD, 0, 1, 4, 5);
    ys = __builtin_shufflevector(xyAB, xyCD, 2, 3, 6, 7);
    zs = __builtin_shufflevector(zAB, zCD, 0, 1, 4, 5);
}

// h / 255 for every byte h, taken once instead of a division a use.
constexpr std::array<float, 256> fractionsOfByte()
{
    std::array<float, 256> fractions{};
    for (std::size_t h = 0; h < 256; ++h)
        fractions[h] = static_cast<float>(h) / 255.0f;
    return fractions;
}
constexpr std::array<float, 256> byteFractions = fractionsOfByte();

int floorInt(float v)
{
    const int i = static_cast<int>(v);
    return v < static_cast<float>(i) ? i - 1 : i;
}

int wrap(int i, int period)
{
    const int m = i % period;
    return m < 0 ? m + period : m;
}
} // namespace

Noise::Noise(std::uint32_t seed)
{
    for (int i = 0; i < 256; ++i)
        permutation[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    Random random(seed);
    for (int i = 255; i > 0; --i)
    {
        const int j = static_cast<int>(random.next() % static_cast<std::uint32_t>(i + 1));
        const std::uint8_t swap = permutation[static_cast<std::size_t>(i)];
        permutation[static_cast<std::size_t>(i)] = permutation[static_cast<std::size_t>(j)];
        permutation[static_cast<std::size_t>(j)] = swap;
    }
    for (std::size_t i = 0; i < 256; ++i)
        permutation[i + 256] = permutation[i];
    for (std::size_t i = 0; i < 512; ++i)
        for (std::size_t axis = 0; axis < 3; ++axis)
            cornerGradient[i][axis] = gradients[permutation[i] & 15][axis];
}

// Inlined wherever it is called, so that two calls side by side become two
// independent chains of lookups that the processor overlaps.
[[gnu::always_inline]] inline float Noise::lattice(Vec3 p, int periodX, int periodY) const
{
    Cells cell;
    const Lanes f = cellOffset(Lanes{p.x, p.y, p.z, 0.0f}, cell);
    const int ix = cell[0];
    const int iy = cell[1];
    const int iz = cell[2];
    // The table repeats every 256 anyway; only other periods need the
    // (slow) integer remainder.
    const bool natural = periodX == 256 && periodY == 256;
    const int x0 = natural ? ix & 255 : wrap(ix, periodX);
    const int x1 = natural ? (ix + 1) & 255 : wrap(ix + 1, periodX);
    const int y0 = natural ? iy & 255 : wrap(iy, periodY);
    const int y1 = natural ? (iy + 1) & 255 : wrap(iy + 1, periodY);
    // The corner hashes share their first lookups; unsigned indices spare
    // a sign extension at every one.
    const std::uint8_t* perm = permutation.data();
    const std::size_t z0 = static_cast<std::size_t>(iz & 255);
    const std::size_t px0 = perm[x0 & 255];
    const std::size_t px1 = perm[x1 & 255];
    const std::size_t yLow = static_cast<std::size_t>(y0 & 255);
    const std::size_t yHigh = static_cast<std::size_t>(y1 & 255);
    const std::size_t p00 = perm[px0 + yLow] + z0;
    const std::size_t p10 = perm[px1 + yLow] + z0;
    const std::size_t p01 = perm[px0 + yHigh] + z0;
    const std::size_t p11 = perm[px1 + yHigh] + z0;
    // The corners at (y0, z0), (y1, z0), (y0, z1), (y1, z1), side by side:
    // "near" those at x0, "far" those at x1.
    Lanes nearX, nearY, nearZ, farX, farY, farZ;
    transpose(load(cornerGradient[p00]), load(cornerGradient[p01]), load(cornerGradient[p00 + 1]),
              load(cornerGradient[p01 + 1]), nearX, nearY, nearZ);
    transpose(load(cornerGradient[p10]), load(cornerGradient[p11]), load(cornerGradient[p10 + 1]),
              load(cornerGradient[p11 + 1]), farX, farY, farZ);
    const Lanes f1 = f - 1.0f;
    const Lanes xs = __builtin_shufflevector(f, f, 0, 0, 0, 0);
    const Lanes xs1 = __builtin_shufflevector(f1, f1, 0, 0, 0, 0);
    const Lanes ys = __builtin_shufflevector(f, f1, 1, 5, 1, 5);
    const Lanes zs = __builtin_shufflevector(f, f1, 2, 2, 6, 6);
    const Lanes nearN = nearX * xs + nearY * ys + nearZ * zs;
    const Lanes farN = farX * xs1 + farY * ys + farZ * zs;

    // The fade curve of x, y and z in one go.
    const Lanes faded = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
    const Lanes alongX = nearN + (farN - nearN) * faded[0];
    const float v = faded[1];
    const float w = faded[2];
    return mix(mix(alongX[0], alongX[1], v), mix(alongX[2], alongX[3], v), w);
}

float Noise::at(Vec3 p) const
{
    return lattice(p, 256, 256);
}

void Noise::at(const Vec3* points, float* values, int count) const
{
    int i = 0;
    for (; i + 1 < count; i += 2)
    {
        values[i] = lattice(points[i], 256, 256);
        values[i + 1] = lattice(points[i + 1], 256, 256);
    }
    if (i < count)
        values[i] = lattice(points[i], 256, 256);
}

float Noise::periodic(Vec3 p, int periodX, int periodY) const
{
    return lattice(p, periodX, periodY);
}

template <typename Next, typename Visit>
void Noise::eachOctave(Vec3 p, int count, Next next, Visit visit) const
{
    // Two octaves a step: each lookup waits on the one before it, and two
    // independent chains of them overlap.
    for (int i = 0; i < count; i += 2)
    {
        const Vec3 q = next(p);
        const float n[2] = {lattice(p, 256, 256), i + 1 < count ? lattice(q, 256, 256) : 0.0f};
        visit(n[0]);
        if (i + 1 < count)
            visit(n[1]);
        p = next(q);
    }
}

float Noise::fbm(Vec3 p, int octaves, float gain) const
{
    float sum = 0.0f;
    float amplitude = 1.0f;
    float total = 0.0f;
    // A slight rotation-free offset per octave keeps lattice zeros of
    // successive octaves from lining up.
    eachOctave(
        p, octaves, [](Vec3 q) { return q * 2.03f + Vec3{1.7f, 9.2f, 3.1f}; },
        [&](float n) {
            sum += amplitude * n;
            total += amplitude;
            amplitude *= gain;
        });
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
    eachOctave(
        p, octaves, [](Vec3 q) { return q * 2.03f + Vec3{4.1f, 2.7f, 8.3f}; },
        [&](float n) {
            const float crest = 1.0f - std::fabs(n);
            sum += amplitude * crest * crest;
            total += amplitude;
            amplitude *= 0.5f;
        });
    return sum / total;
}

Vec3 Noise::fbm3(Vec3 p, int octaves) const
{
    return {fbm(p, octaves), fbm(p + Vec3{31.4f, 17.7f, 5.9f}, octaves),
            fbm(p + Vec3{-12.3f, 43.1f, 27.6f}, octaves)};
}

void Noise::cells(Vec3 p, float& nearest, float& second) const
{
    const int ix = floorInt(p.x);
    const int iy = floorInt(p.y);
    const int iz = floorInt(p.z);
    // A cell's feature point takes three hashes, each over its own shifted
    // lattice; their first two lookups are shared along the block's rows
    // and columns, so they are taken once here.
    const int shifts[3][3] = {{0, 0, 0}, {71, 13, 157}, {29, 191, 83}};
    const std::uint8_t* perm = permutation.data();
    const auto index = [](int v) { return static_cast<std::size_t>(v & 255); };
    std::size_t columns[3][3];
    for (int dx = 0; dx < 3; ++dx)
        for (int k = 0; k < 3; ++k)
            columns[dx][k] = perm[index(ix + dx - 1 + shifts[k][0])];
    std::size_t rows[3][3][3];
    for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 3; ++dx)
            for (int k = 0; k < 3; ++k)
                rows[dy][dx][k] = perm[columns[dx][k] + index(iy + dy - 1 + shifts[k][1])];
    float d1 = 1e9f;
    float d2 = 1e9f;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const int cx = ix + dx;
                const int cy = iy + dy;
                const int cz = iz + dz;
                const std::size_t* row = rows[dy + 1][dx + 1];
                const int h = perm[row[0] + index(cz + shifts[0][2])];
                const int h2 = perm[row[1] + index(cz + shifts[1][2])];
                const int h3 = perm[row[2] + index(cz + shifts[2][2])];
                const Vec3 feature{static_cast<float>(cx) + byteFractions[h], static_cast<float>(cy) + byteFractions[h2],
                                   static_cast<float>(cz) + byteFractions[h3]};
                const Vec3 d = feature - p;
                const float dd = dot(d, d);
                if (dd < d1)
                {
                    d2 = d1;
                    d1 = dd;
                }
                else if (dd < d2)
                {
                    d2 = dd;
                }
            }
    nearest = std::sqrt(d1);
    second = std::sqrt(d2);
}
