// PanoramaMap: where every pixel of a 360° frame is read from the cube's
// faces, worked out once for the frame's size; stitching is then a
// bilinear read of four face pixels for each, spread over the processor's
// cores.
#pragma once

#include "projection/CubeFaces.h"
#include "projection/Projection.h"

#include <cstdint>
#include <vector>

namespace Projections
{

class PanoramaMap
{
public:
    PanoramaMap(const Projection& projection, int width, int height, const CubeFaces& faces);

    // Whether any pixel reads from the face (a fisheye under 270° leaves
    // the back face out).
    bool uses(int face) const { return used[face]; }

    // faces[i]: face i's picture, side x side RGB pixels, rows from the
    // bottom (null for a face not used); rgb: the frame, width x height,
    // rows from the bottom. Outside a fisheye's circle it is black.
    void stitch(const unsigned char* const faces[CubeFaces::count], unsigned char* rgb) const;

private:
    struct Tap
    {
        std::uint32_t at; // the first of the four pixels, in pixels
        std::uint8_t face; // outside: no face
        std::uint8_t across; // weight of the right pair, of 256
        std::uint8_t upward; // weight of the upper pair, of 256
    };
    static const std::uint8_t outside = 255;

    void stitchRows(const unsigned char* const faces[CubeFaces::count], unsigned char* rgb,
                    int firstRow, int endRow) const;

    int width;
    int height;
    int side;
    std::vector<Tap> taps;
    bool used[CubeFaces::count] = {};
};

} // namespace Projections
