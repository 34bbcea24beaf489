// PanoramaMap: where every pixel of a 360° frame is read from the cube's
// faces, worked out once for the frame's size, a band of rows on each core,
// in six bytes a pixel and each row's runs of one face; stitching is then a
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
    // Where a pixel reads its face: the first of the four pixels, and the
    // weights of the right pair and of the upper pair, of 255. The face is
    // the row's run's.
    struct Weights
    {
        std::uint8_t across;
        std::uint8_t upward;
    };
    // Pixels first to end of one row that read the same face (count: none,
    // outside the picture).
    struct Run
    {
        std::uint8_t face;
        int first;
        int end;
    };
    static const int outside = CubeFaces::count;

    // The frame's pixels of face (or outside), rows firstRow to endRow;
    // pixels is null for outside.
    void stitchRows(int face, const unsigned char* pixels, unsigned char* rgb, int firstRow,
                    int endRow) const;
    // Rows shared out over the processor's cores.
    void inRows(int face, const unsigned char* pixels, unsigned char* rgb) const;

    int width;
    int height;
    int side;
    std::vector<std::uint32_t> reads;
    std::vector<Weights> weights;
    // Every row's runs, row after row; a row's are runs[rowRuns[y]] to
    // runs[rowRuns[y + 1]].
    std::vector<Run> runs;
    std::vector<std::size_t> rowRuns;
    bool used[CubeFaces::count] = {};
    bool anyOutside = false;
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
        std::vector<Run> runs;          // its rows' runs, in order
        std::vector<std::size_t> counts; // runs in each of its rows
    };
    // The reads and runs of rows firstRow to endRow, on a thread of its own.
    void mapRows(const Projection& projection, const CubeFaces& faces, int firstRow, int endRow,
                 Found& found);
};

} // namespace Projections
