// StarField: the galaxy's glow is smooth, so it is computed on a coarser
// grid and interpolated; the stars are splatted as small Gaussians whose
// footprint is measured by angle on the sphere, so they stay round near
// the poles where texels crowd together.
//
// The sky is 4096x2048, and on a virtual machine every fresh page costs a
// fault, so it is never held whole in floats: the stars are placed first,
// then each row is composed on its own (glow, then every star reaching the
// row in the order the stars were placed, so each texel sums in the same
// order whatever the thread count) and quantised straight into the bytes
// that are written.
#include "StarField.h"

#include "Image.h"
#include "Noise.h"
#include "Random.h"
#include "RowWorkers.h"
#include "SphereMap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace
{
const int width = 4096;
const int height = 2048;
const int glowWidth = 512;
const int glowHeight = 256;
const int starCount = 36000;
const float faintest = 7.5f;
const float pi = 3.14159265f;

const Vec3 galacticPole = normalize(Vec3{0.35f, -0.45f, 0.82f});
const Vec3 galacticCentre = normalize(cross(galacticPole, Vec3{1.0f, 0.0f, 0.0f}));

float galacticLatitude(Vec3 p)
{
    return std::asin(std::max(-1.0f, std::min(1.0f, dot(p, galacticPole))));
}

Colour starColour(float u)
{
    // Rough shares of the visible stars by colour.
    if (u < 0.12f)
        return {0.72f, 0.82f, 1.0f};
    if (u < 0.35f)
        return {0.88f, 0.92f, 1.0f};
    if (u < 0.6f)
        return {1.0f, 0.98f, 0.94f};
    if (u < 0.8f)
        return {1.0f, 0.92f, 0.76f};
    if (u < 0.94f)
        return {1.0f, 0.80f, 0.56f};
    return {1.0f, 0.68f, 0.44f};
}

struct Star
{
    Vec3 p;
    Colour colour;
    float sigma = 0.0f;
    float reach = 0.0f;
    float centreS = 0.0f;
    int y0 = 0;
    int y1 = 0;
};

float texelS(int x) { return Image::texelCentre(x, width); }
float texelT(int y) { return Image::texelCentre(y, height); }

std::vector<Star> placeStars()
{
    std::vector<Star> stars;
    stars.reserve(starCount);
    Random random(42);
    const float texelAngle = pi / static_cast<float>(height);
    while (static_cast<int>(stars.size()) < starCount)
    {
        const Vec3 p = random.onSphere();
        // Counts grow about threefold per magnitude down to the faintest.
        const float magnitude = faintest + std::log(std::max(1e-9f, random.uniform())) / std::log(3.0f);
        const float colourPick = random.uniform();
        const float crowding = random.uniform();
        if (magnitude < -1.5f)
            continue;
        // Faint stars crowd towards the galactic plane.
        const float b = galacticLatitude(p);
        if (magnitude > 4.0f && crowding > 0.45f + 0.55f * std::exp(-b * b / 0.08f))
            continue;
        Star star;
        star.p = p;
        const float flux = std::pow(2.512f, -(magnitude - 1.0f));
        // Stored values are compressed (square root) so that the faintest
        // still show in 8 bits; the brightest grow instead of clipping.
        const float peak = std::min(1.0f, std::sqrt(flux));
        star.sigma = 0.6f * std::max(1.0f, std::pow(flux, 0.25f));
        star.colour = starColour(colourPick) * peak;
        star.reach = 3.0f * star.sigma * texelAngle;
        const float latitude = std::asin(std::max(-1.0f, std::min(1.0f, p.z)));
        star.centreS = 1.0f - std::atan2(p.x, p.y) / (2.0f * pi);
        const float centreT = latitude / pi + 0.5f;
        star.y0 = std::max(0, static_cast<int>(std::floor((centreT - star.reach / pi) * height - 0.5f)));
        star.y1 = std::min(height - 1, static_cast<int>(std::ceil((centreT + star.reach / pi) * height - 0.5f)));
        stars.push_back(star);
    }
    return stars;
}

// For each row, the stars whose footprint reaches it, in the order placed:
// row y's are starsOf[first[y]] up to starsOf[first[y + 1]].
struct RowStars
{
    std::vector<int> first;
    std::vector<int> starsOf;
};

RowStars starsByRow(const std::vector<Star>& stars)
{
    RowStars rows;
    rows.first.assign(height + 1, 0);
    for (const Star& star : stars)
        for (int y = star.y0; y <= star.y1; ++y)
            ++rows.first[y + 1];
    for (int y = 0; y < height; ++y)
        rows.first[y + 1] += rows.first[y];
    rows.starsOf.resize(static_cast<std::size_t>(rows.first[height]));
    std::vector<int> filled(rows.first.begin(), rows.first.end() - 1);
    for (int i = 0; i < static_cast<int>(stars.size()); ++i)
        for (int y = stars[i].y0; y <= stars[i].y1; ++y)
            rows.starsOf[filled[y]++] = i;
    return rows;
}

// The sky's texel directions, taken apart by row and by column.
struct DirectionFactors
{
    std::vector<SphereMap::Row> rows;
    std::vector<SphereMap::Column> columns;
};

DirectionFactors directionFactors()
{
    DirectionFactors factors;
    for (int y = 0; y < height; ++y)
        factors.rows.push_back(SphereMap::row(texelT(y)));
    factors.columns = SphereMap::columns(width);
    return factors;
}

// The glow texels a sky column blends, and by how much.
struct GlowColumn
{
    int x0 = 0;
    int x1 = 0;
    float fx = 0.0f;
};

std::vector<GlowColumn> glowColumns()
{
    // Wrapping in longitude.
    std::vector<GlowColumn> columns(width);
    for (int x = 0; x < width; ++x)
    {
        float gx = texelS(x) * glowWidth - 0.5f;
        if (gx < 0.0f)
            gx += glowWidth;
        columns[x].x0 = static_cast<int>(gx) % glowWidth;
        columns[x].x1 = (columns[x].x0 + 1) % glowWidth;
        columns[x].fx = gx - std::floor(gx);
    }
    return columns;
}
} // namespace

bool StarField::write(const std::string& folder)
{
    const Noise noise(41);
    Image glow(glowWidth, glowHeight);
    SphereMap::paint(glow, [&](Vec3 p, int, int) {
        const float b = galacticLatitude(p);
        const Vec3 q = p + noise.fbm3(p * 3.0f, 2) * 0.15f;
        const float clumps = 0.55f + 0.45f * noise.fbm(q * 6.0f, 4);
        const float bulge = 1.0f + 1.8f * std::exp(-std::pow(SphereMap::angleBetween(p, galacticCentre), 2.0f) / 0.25f);
        // The dust lane: patchy, wandering, and broken in places.
        const float laneCentre = 0.04f * noise.fbm(q * 4.0f, 3);
        const float patchy = smoothstep(-0.3f, 0.3f, noise.fbm(q * 7.0f + Vec3{5.0f, 1.0f, 2.0f}, 3));
        const float lane = 1.0f - 0.6f * patchy * std::exp(-std::pow((b - laneCentre) / 0.06f, 2.0f));
        const float band = std::exp(-b * b / (0.17f * 0.17f)) * clumps * bulge * lane;
        return Colour{0.050f, 0.047f, 0.044f} * band;
    });

    const std::vector<Star> stars = placeStars();
    const RowStars rowStars = starsByRow(stars);
    const DirectionFactors factors = directionFactors();
    const float texelAngle = pi / static_cast<float>(height);

    const std::vector<GlowColumn> columns = glowColumns();
    const auto composeRow = [&](int y, unsigned char* out) {
        std::vector<Colour> row(width);
        const float gy = std::clamp(texelT(y) * glowHeight - 0.5f, 0.0f, static_cast<float>(glowHeight - 1));
        const int gy0 = static_cast<int>(gy);
        const int gy1 = std::min(glowHeight - 1, gy0 + 1);
        const float fy = gy - static_cast<float>(gy0);
        for (int x = 0; x < width; ++x)
        {
            const GlowColumn& c = columns[x];
            row[x] = mix(mix(glow.at(c.x0, gy0), glow.at(c.x1, gy0), c.fx),
                         mix(glow.at(c.x0, gy1), glow.at(c.x1, gy1), c.fx), fy);
        }

        const SphereMap::Row rowFactor = factors.rows[y];
        const float rowLatitude = SphereMap::latitude(texelT(y));
        const float cosLatitude = std::max(1e-3f, std::cos(rowLatitude));
        for (int k = rowStars.first[y]; k < rowStars.first[y + 1]; ++k)
        {
            const Star& star = stars[rowStars.starsOf[k]];
            const float span = std::min(0.5f, star.reach / (2.0f * pi * cosLatitude));
            int x0 = static_cast<int>(std::floor((star.centreS - span) * width - 0.5f));
            int x1 = static_cast<int>(std::ceil((star.centreS + span) * width - 0.5f));
            if (x1 - x0 >= width)
            {
                // Close to a pole the footprint takes the whole row, once.
                x0 = 0;
                x1 = width - 1;
            }
            for (int i = x0; i <= x1; ++i)
            {
                const int x = ((i % width) + width) % width;
                const Vec3 direction = SphereMap::direction(rowFactor, factors.columns[x]);
                const float d = SphereMap::angleBetween(direction, star.p) / texelAngle;
                const float weight = std::exp(-d * d / (2.0f * star.sigma * star.sigma));
                if (weight > 0.004f)
                    row[x] = row[x] + star.colour * weight;
            }
        }

        // BMP stores blue, green, red.
        for (int x = 0; x < width; ++x)
        {
            out[3 * x] = Image::toByte(row[x].b);
            out[3 * x + 1] = Image::toByte(row[x].g);
            out[3 * x + 2] = Image::toByte(row[x].r);
        }
    };

    // Only the finished bytes are held whole: a quarter of the sky in floats.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    // Not zeroed first: every row writes all of its bytes.
    const std::unique_ptr<unsigned char[]> bytes(new unsigned char[rowBytes * height]);
    RowWorkers::forRows(height, [&](int y) { composeRow(y, bytes.get() + rowBytes * static_cast<std::size_t>(y)); });
    return Image::saveBytes(folder + "/stars.bmp", width, height, bytes.get());
}
