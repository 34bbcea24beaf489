// StereoTiles: one eye of an omni-directional stereo 360° frame, drawn as
// tiles. Every direction is seen from an eye on a circle round the camera,
// the ray tangent to it, so the depth holds all the way round (two fixed
// eyes would see it reversed behind them). A rasteriser has one eye a
// view, so the sphere is cut into strips of 15° of longitude and bands of
// 15° of latitude, each drawn from the eye of its middle; within a strip
// that eye is off by at most 7.5° of the circle, a pixel of disparity at
// 4096 across. The eyes close in towards the poles (the separation times
// the cosine of the band's latitude), and the caps beyond 82.5° are seen
// from the camera itself, so the poles hold together.
//
// Tiles are square, of one size, each a little wider than its cell so the
// bloom spreads over its edges as it does in one picture.
#pragma once

#include "projection/Projection.h"

#include <cstdint>
#include <vector>

namespace Projections
{

struct StereoTile
{
    Direction forward; // in the camera's frame
    Direction up;
    Direction right; // the way the right eye stands out from the camera
    double share = 1.0; // of the half separation, towards the poles less
};

class StereoTiles
{
public:
    static const int strips = 24;
    static const int bands = 11;

    // An eye of eyeWidth x eyeHeight, equirectangular.
    StereoTiles(int eyeWidth, int eyeHeight);

    int count() const { return static_cast<int>(tiles.size()); }
    const StereoTile& tile(int index) const { return tiles[static_cast<std::size_t>(index)]; }
    int side() const { return pictureSide; }
    // Every tile's field of view, across and up, in degrees.
    double fieldOfView() const;

    // The eye's pixels that tile index shows, read from its picture (side
    // x side RGB, rows from the bottom) into eye (eyeWidth x eyeHeight,
    // rows from the bottom).
    void stitch(int index, const unsigned char* picture, unsigned char* eye) const;

private:
    struct Tap
    {
        std::uint32_t pixel; // in the eye
        std::uint32_t at;    // the first of four in the tile
        std::uint8_t across;
        std::uint8_t upward;
    };

    int width;
    int height;
    int pictureSide = 0;
    double extent = 0.0; // the half width of a tile in its tangent plane
    std::vector<StereoTile> tiles;
    std::vector<std::vector<Tap>> taps; // for each tile
};

} // namespace Projections
