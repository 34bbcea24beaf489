// StarField: the sky of the Bright Star Catalogue, in the ecliptic frame
// of J2000, laid out as the body maps are (SphereMap): ecliptic north up,
// longitude 180 degrees at the left edge, growing to the right. The
// galaxy's glow is smooth, so it is computed on a coarser grid and
// interpolated; the stars are splatted as small Gaussians whose footprint
// is measured by angle on the sphere, so they stay round near the poles
// where texels crowd together.
//
// The sky is 4096x2048, and on a virtual machine every fresh page costs a
// fault, so it is never held whole in floats: the stars are placed first,
// then each row is composed on its own (glow, then every star reaching the
// row in the catalogue's order, so each texel sums in the same order
// whatever the thread count) and quantised straight into the bytes that
// are written.
#include "StarField.h"

#include "Image.h"
#include "Noise.h"
#include "Random.h"
#include "RowWorkers.h"
#include "SphereMap.h"
#include "StarCatalogue.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
const int width = 4096;
const int height = 2048;
const int glowWidth = 512;
const int glowHeight = 256;
const float pi = 3.14159265f;
// A star of this magnitude just fills a texel's byte; the faintest of the
// catalogue (about 6.5) still reach some twenty-five steps of 255.
const float fullMagnitude = 1.5f;

Vec3 eclipticPlace(double rightAscension, double declination)
{
    double longitude = 0.0;
    double latitude = 0.0;
    StarCatalogue::ecliptic(rightAscension, declination, longitude, latitude);
    return SphereMap::place(static_cast<float>(longitude), static_cast<float>(latitude));
}

// The galaxy's north pole and centre (IAU 1958 galactic frame, in J2000).
const Vec3 galacticPole = eclipticPlace(12.857316, 27.12825);
const Vec3 galacticCentre = eclipticPlace(17.760336, -28.93617);

float galacticLatitude(Vec3 p)
{
    return std::asin(std::max(-1.0f, std::min(1.0f, dot(p, galacticPole))));
}

// Colour indices (B-V) of the stars whose colour people know by eye, by
// catalogue number; the rest take one drawn from the colours of the
// bright stars as a whole, blue-white main-sequence stars and orange
// giants the most common.
struct KnownColour
{
    int number;
    float bMinusV;
};
const KnownColour knownColours[] = {
    {2491, 0.00f},  {2326, 0.15f},  {5340, 1.23f},  {5459, 0.71f}, {7001, 0.00f},  {1708, 0.80f},
    {1713, -0.03f}, {2943, 0.42f},  {2061, 1.85f},  {472, -0.16f}, {5267, -0.23f}, {7557, 0.22f},
    {1457, 1.54f},  {6134, 1.83f},  {5056, -0.23f}, {2990, 1.00f}, {8728, 0.09f},  {7924, 0.09f},
    {4853, -0.23f}, {3982, -0.11f}, {2618, -0.21f}, {2891, 0.03f}, {4763, 1.59f},  {6527, -0.22f},
    {1790, -0.22f}, {1791, -0.13f}, {1903, -0.18f}, {1948, -0.21f}, {1852, -0.22f}, {2004, -0.18f},
    {4905, -0.02f}, {4301, 1.07f},  {4295, -0.02f}, {4554, 0.00f}, {4660, 0.08f},  {5054, 0.02f},
    {5191, -0.19f}, {424, 0.60f},   {1017, 0.48f},  {3748, 1.44f}, {168, 1.17f},   {337, 1.58f},
    {617, 1.15f},   {15, -0.11f},   {8308, 1.52f},  {7796, 0.67f}, {6705, 1.52f},  {6879, -0.03f},
};

float drawnColourIndex(int number)
{
    Random random(static_cast<std::uint64_t>(number) * 2654435761u + 7u);
    const float pick = random.uniform();
    const float spread = random.uniform() - 0.5f;
    if (pick < 0.55f)
        return -0.05f + 0.5f * spread;
    if (pick < 0.8f)
        return 0.55f + 0.5f * spread;
    return 1.15f + 0.5f * spread;
}

float colourIndex(int number)
{
    for (const KnownColour& known : knownColours)
        if (known.number == number)
            return known.bMinusV;
    return drawnColourIndex(number);
}

// The colour a star of a colour index shows, its brightest channel 1.
Colour starColour(float bMinusV)
{
    struct Stop
    {
        float index;
        Colour colour;
    };
    const Stop stops[] = {
        {-0.33f, {0.64f, 0.74f, 1.0f}}, {0.0f, {0.80f, 0.86f, 1.0f}},  {0.3f, {0.95f, 0.95f, 1.0f}},
        {0.6f, {1.0f, 0.96f, 0.88f}},   {1.0f, {1.0f, 0.86f, 0.68f}},  {1.5f, {1.0f, 0.76f, 0.52f}},
        {2.0f, {1.0f, 0.66f, 0.40f}},
    };
    if (bMinusV <= stops[0].index)
        return stops[0].colour;
    for (std::size_t i = 1; i < sizeof stops / sizeof stops[0]; ++i)
        if (bMinusV <= stops[i].index)
            return mix(stops[i - 1].colour, stops[i].colour,
                       (bMinusV - stops[i - 1].index) / (stops[i].index - stops[i - 1].index));
    return stops[sizeof stops / sizeof stops[0] - 1].colour;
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

std::vector<Star> placeStars(const std::vector<CatalogueStar>& catalogue)
{
    std::vector<Star> stars;
    stars.reserve(catalogue.size());
    const float texelAngle = pi / static_cast<float>(height);
    for (const CatalogueStar& entry : catalogue)
    {
        Star star;
        star.p = SphereMap::place(entry.eclipticLongitude, entry.eclipticLatitude);
        const float flux = std::pow(10.0f, -0.4f * (entry.magnitude - fullMagnitude));
        // Stored values are compressed (square root) so that the faintest
        // still show in 8 bits; the brightest grow a little instead of
        // clipping, and every star stays a point.
        const float peak = std::min(1.0f, std::sqrt(flux));
        star.sigma = 0.55f * std::max(1.0f, std::pow(4.0f * flux, 0.3f));
        star.colour = starColour(colourIndex(entry.number)) * peak;
        star.reach = 3.0f * star.sigma * texelAngle;
        star.centreS = entry.eclipticLongitude / 360.0f + 0.5f;
        const float centreT = entry.eclipticLatitude / 180.0f + 0.5f;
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

bool StarField::write(const std::string& folder, const std::string& mapData)
{
    std::vector<CatalogueStar> catalogue;
    std::string error;
    if (!StarCatalogue::read(mapData + "/stars/BSC", catalogue, error))
    {
        std::fprintf(stderr, "velmora_assetgen: %s (the Debian package xplanet installs it)\n", error.c_str());
        return false;
    }
    const Noise noise(41);
    Image glow(glowWidth, glowHeight);
    SphereMap::paint(glow, [&](Vec3 p, int, int) {
        const float b = galacticLatitude(p);
        const Vec3 q = p + noise.fbm3(p * 3.0f, 2) * 0.15f;
        const float clumps = 0.55f + 0.45f * noise.fbm(q * 6.0f, 4);
        const float bulge = 1.0f + 0.4f * std::exp(-std::pow(SphereMap::angleBetween(p, galacticCentre), 2.0f) / 0.25f);
        // The dust lane: patchy, wandering, and broken in places.
        const float laneCentre = 0.04f * noise.fbm(q * 4.0f, 3);
        const float patchy = smoothstep(-0.3f, 0.3f, noise.fbm(q * 7.0f + Vec3{5.0f, 1.0f, 2.0f}, 3));
        const float lane = 1.0f - 0.6f * patchy * std::exp(-std::pow((b - laneCentre) / 0.06f, 2.0f));
        const float band = std::exp(-b * b / (0.17f * 0.17f)) * clumps * bulge * lane;
        return Colour{0.026f, 0.0245f, 0.023f} * band;
    });

    const std::vector<Star> stars = placeStars(catalogue);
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
