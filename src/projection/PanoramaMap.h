// PanoramaMap: where every pixel of a 360° frame is read from the cube's
// faces, worked out once for the frame's size, a band of rows on each core;
// stitching is then a
// bilinear read of four face pixels for each, spread over the processor's
// cores, a face at a time as each is drawn, so that only one is held.
#pragma once

#include "projection/CubeFaces.h"
#include "projection/Projection.h"

#include <algorithm>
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

    // One face's picture, side x side RGB pixels, rows from the bottom,
    // into the pixels of the frame that read from it; rgb: the frame,
    // width x height, rows from the bottom. A frame is whole once every
    // face used has been stitched and, for a fisheye, blank() has made
    // what lies outside its circle black.
    void stitch(int face, const unsigned char* pixels, unsigned char* rgb) const;
    void blank(unsigned char* rgb) const;
    // The pixels of the face the frame reads: from x, y (from the bottom
    // left) width x height; 0 wide for a face not used.
    int readX(int face) const { return boxes[face].x0; }
    int readY(int face) const { return boxes[face].y0; }
    int readWidth(int face) const { return std::max(0, boxes[face].x1 - boxes[face].x0); }
    int readHeight(int face) const { return std::max(0, boxes[face].y1 - boxes[face].y0); }

private:
    struct Tap
    {
        std::uint32_t at; // the first of the four pixels, in pixels
        std::uint8_t face; // outside: no face
        std::uint8_t across; // weight of the right pair, of 256
        std::uint8_t upward; // weight of the upper pair, of 256
    };
    static const std::uint8_t outside = 255;

    // The frame's pixels whose tap is of face (or outside), rows firstRow
    // to endRow; pixels is null for outside.
    void stitchRows(int face, const unsigned char* pixels, unsigned char* rgb, int firstRow,
                    int endRow) const;
    // Rows shared out over the processor's cores.
    void inRows(int face, const unsigned char* pixels, unsigned char* rgb) const;

    int width;
    int height;
    int side;
    std::vector<Tap> taps;
    bool used[CubeFaces::count] = {};
    bool anyOutside = false;
    // For each face (and outside, last), each row's first pixel reading
    // from it and one past its last: a face's stitching walks only these.
    struct Span
    {
        int first;
        int end;
    };
    std::vector<Span> spans[CubeFaces::count + 1];
    struct Box
    {
        int x0, y0, x1, y1; // x1 and y1 one past the last
    };
    Box boxes[CubeFaces::count];
    // What the rows of one band found.
    struct Found
    {
        Box boxes[CubeFaces::count];
        bool used[CubeFaces::count] = {};
        bool outside = false;
    };
    // The taps and spans of rows firstRow to endRow, on a thread of its own.
    void mapRows(const Projection& projection, const CubeFaces& faces, int firstRow, int endRow,
                 Found& found);
};

} // namespace Projections
