// StereoTiles: a pixel's cell is found from its longitude and latitude;
// the tile's size from the widest cell seen in its own tangent plane.
#include "projection/StereoTiles.h"

#include <algorithm>
#include <cmath>

namespace Projections
{

namespace
{
// The grid closes exactly: 24 strips of 15° make 360°, and 11 bands of 15° make 165°, the span
// from -82.5° to 82.5°. Change step or capLatitude and the counts in the header must change with
// them.
const double step = 15.0 * M_PI / 180.0;
const double capLatitude = 82.5 * M_PI / 180.0;
// Pixels of margin round every cell, past the post-process's reach.
const int margin = 16;

// A unit vector with y up: longitude 0 on the equator gives +z, longitude 90° gives +x.
Direction along(double longitude, double latitude)
{
    return {std::cos(latitude) * std::sin(longitude), std::sin(latitude),
            std::cos(latitude) * std::cos(longitude)};
}

double dot(const Direction& a, const Direction& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Direction cross(const Direction& a, const Direction& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The tile showing a direction of longitude and latitude.
int cellOf(double longitude, double latitude)
{
    // The caps follow the 264 grid tiles, as 264 and 265, the order in which the constructor
    // appends them.
    if (latitude > capLatitude)
        return StereoTiles::strips * StereoTiles::bands;
    if (latitude < -capLatitude)
        return StereoTiles::strips * StereoTiles::bands + 1;
    // Latitude 0 gives 82.5 / 15 = 5.5, so band 5, the middle one. Exactly 82.5° passes the test
    // above and would give band 11; the clamp keeps it in band 10.
    const int band = std::clamp(static_cast<int>(std::floor((latitude + capLatitude) / step)), 0,
                                StereoTiles::bands - 1);
    const int strip = std::clamp(static_cast<int>(std::floor((longitude + M_PI) / step)), 0,
                                 StereoTiles::strips - 1);
    return band * StereoTiles::strips + strip;
}
} // namespace

// The eye is walked twice: one size serves all tiles, so the widest offset must be known before
// any tap can be placed. The tiles must be complete before either walk, in the order cellOf
// numbers them.
StereoTiles::StereoTiles(int eyeWidth, int eyeHeight) : width(eyeWidth), height(eyeHeight)
{
    for (int band = 0; band < bands; ++band)
        for (int strip = 0; strip < strips; ++strip)
        {
            const double longitude = -M_PI + (strip + 0.5) * step;
            const double latitude = -capLatitude + (band + 0.5) * step;
            StereoTile tile;
            tile.forward = along(longitude, latitude);
            tile.right = {std::cos(longitude), 0.0, -std::sin(longitude)};
            // The order of the factors matters: forward +z and right +x give +y, while swapped
            // they would give a tile upside down.
            tile.up = cross(tile.forward, tile.right);
            tile.share = std::cos(latitude);
            tiles.push_back(tile);
        }
    // The caps, from the camera itself.
    tiles.push_back({{0, 1, 0}, {0, 0, -1}, {1, 0, 0}, 0.0});
    tiles.push_back({{0, -1, 0}, {0, 0, 1}, {1, 0, 0}, 0.0});

    // Where a pixel of the eye falls in its tile's tangent plane.
    const auto place = [this](int x, int y, int& t, double& a, double& b) {
        // Pixel centres are used, so longitude stays strictly inside ±180°. Row 0 is the lowest
        // latitude, which makes the eye's rows run from the bottom.
        const double longitude = ((x + 0.5) / width - 0.5) * 2.0 * M_PI;
        const double latitude = ((y + 0.5) / height - 0.5) * M_PI;
        const Direction d = along(longitude, latitude);
        t = cellOf(longitude, latitude);
        const StereoTile& tile = tiles[static_cast<std::size_t>(t)];
        // Dividing by depth projects onto the plane at distance 1. A cell reaches only some ten
        // degrees from its centre, so depth stays well above zero.
        const double depth = dot(d, tile.forward);
        a = dot(d, tile.right) / depth;
        b = dot(d, tile.up) / depth;
    };
    double widest = 0.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            int t = 0;
            double a = 0.0;
            double b = 0.0;
            place(x, y, t, a, b);
            widest = std::max({widest, std::fabs(a), std::fabs(b)});
        }
    // As fine at a tile's centre as the eye is at its equator.
    const double pixelsPerUnit = width / (2.0 * M_PI);
    // At 4096 across, a unit is about 652 pixels; a widest of 0.136 gives 89 pixels, 105 with the
    // margin, and a side of 210.
    pictureSide = 2 * (static_cast<int>(std::ceil(widest * pixelsPerUnit)) + margin);
    // Taken back from the rounded side, so that a tile has exactly pixelsPerUnit pixels to a unit.
    extent = pictureSide / 2.0 / pixelsPerUnit;

    taps.resize(tiles.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            int t = 0;
            double a = 0.0;
            double b = 0.0;
            place(x, y, t, a, b);
            // The half pixel moves from edges to pixel centres: with a side of 210, a = 0 falls at
            // 104.5, midway between 104 and 105. The upper limit keeps left at 208 or less, so its
            // right neighbour exists.
            const double fx = std::clamp((a / extent + 1.0) * 0.5 * pictureSide - 0.5, 0.0,
                                         pictureSide - 1.001);
            const double fy = std::clamp((b / extent + 1.0) * 0.5 * pictureSide - 0.5, 0.0,
                                         pictureSide - 1.001);
            const int left = static_cast<int>(fx);
            const int bottom = static_cast<int>(fy);
            // Each eye pixel goes to one tile only, so stitching every tile writes the whole eye
            // once, in any order.
            taps[static_cast<std::size_t>(t)].push_back(
                {static_cast<std::uint32_t>(y * width + x),
                 static_cast<std::uint32_t>(bottom * pictureSide + left),
                 static_cast<std::uint8_t>(std::lround((fx - left) * 255.0)),
                 static_cast<std::uint8_t>(std::lround((fy - bottom) * 255.0))});
        }
}

double StereoTiles::fieldOfView() const
{
    return 2.0 * std::atan(extent) * 180.0 / M_PI;
}

void StereoTiles::stitch(int index, const unsigned char* picture, unsigned char* eye) const
{
    const std::size_t row = static_cast<std::size_t>(pictureSide) * 3;
    for (const Tap& tap : taps[static_cast<std::size_t>(index)])
    {
        const unsigned char* a = picture + static_cast<std::size_t>(tap.at) * 3;
        const unsigned char* b = a + row;
        unsigned char* out = eye + static_cast<std::size_t>(tap.pixel) * 3;
        const unsigned wx = tap.across;
        const unsigned wy = tap.upward;
        for (int c = 0; c < 3; ++c)
        {
            const unsigned lower = a[c] * (255u - wx) + a[c + 3] * wx;
            const unsigned upper = b[c] * (255u - wx) + b[c + 3] * wx;
            // The weights sum to 255 each way, hence the division by 255 squared; half of that is
            // added to round to nearest. The largest sum, about 16.6 million, fits an unsigned of
            // 32 bits.
            out[c] = static_cast<unsigned char>(
                (lower * (255u - wy) + upper * wy + 255u * 255u / 2u) / (255u * 255u));
        }
    }
}

} // namespace Projections
