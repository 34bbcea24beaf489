// PanoramaMap: weights in 256ths; the four reads of a pixel stay within
// its face, whose margin holds what lies just beyond its inner part.
#include "projection/PanoramaMap.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>

namespace Projections
{

namespace
{
// Runs work(first row, end row, band) over bands of the rows, one thread
// a band, on up to eight of the processor's cores.
int bandCount()
{
    // hardware_concurrency may return 0 when the number is unknown; the lower bound then leaves
    // one band.
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
}

void inBands(int height, const std::function<void(int, int, int)>& work)
{
    const int bands = bandCount();
    std::vector<std::thread> threads;
    // Rounded up so that the bands cover the height: 10 rows in 4 bands give 0-3, 3-6, 6-9 and
    // 9-10, ends excluded. With fewer rows than bands the later ones are empty and get no thread.
    const int rows = (height + bands - 1) / bands;
    for (int band = 1; band < bands; ++band)
    {
        const int first = band * rows;
        const int end = std::min(height, first + rows);
        if (first < end)
            threads.emplace_back([&work, first, end, band] { work(first, end, band); });
    }
    // The first band runs on the calling thread. The others hold a reference to work, so they must
    // be joined before this returns.
    work(0, std::min(height, rows), 0);
    for (std::thread& thread : threads)
        thread.join();
}
} // namespace

PanoramaMap::PanoramaMap(const Projection& projection, int widthValue, int heightValue,
                         const CubeFaces& faces)
    : width(widthValue), height(heightValue), side(faces.side())
{
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Sized before the threads start: the bands then write to separate elements and no vector
    // moves under them.
    reads.resize(pixels);
    weights.resize(pixels);
    // Each band finds its own, put together after; the bands are in the
    // rows' order.
    std::vector<Found> found(static_cast<std::size_t>(bandCount()));
    inBands(height, [&](int first, int end, int band) {
        mapRows(projection, faces, first, end, found[static_cast<std::size_t>(band)]);
    });
    // An inside-out box, so that the first min and max take over the other box's corners.
    for (Box& box : boxes)
        box = {side, side, 0, 0};
    rowRuns.reserve(static_cast<std::size_t>(height) + 1);
    // Running totals: entry y is where row y's runs begin and entry y + 1 where they end. Counts
    // of 2, 1 and 3 give 0, 2, 3, 6, so row 1 has run 2 alone. stitchRows relies on the closing
    // entry for the last row.
    rowRuns.push_back(0);
    for (const Found& band : found)
    {
        anyOutside = anyOutside || band.outside;
        for (int face = 0; face < CubeFaces::count; ++face)
        {
            used[face] = used[face] || band.used[face];
            const Box& part = band.boxes[face];
            Box& box = boxes[face];
            box = {std::min(box.x0, part.x0), std::min(box.y0, part.y0),
                   std::max(box.x1, part.x1), std::max(box.y1, part.y1)};
        }
        // Runs and counts are appended in the same band order; otherwise the totals would point at
        // another row's runs.
        runs.insert(runs.end(), band.runs.begin(), band.runs.end());
        for (const std::size_t count : band.counts)
            rowRuns.push_back(rowRuns.back() + count);
    }
}

void PanoramaMap::mapRows(const Projection& projection, const CubeFaces& faces, int firstRow,
                          int endRow, Found& found)
{
    for (Box& box : found.boxes)
        box = {side, side, 0, 0};
    for (int y = firstRow; y < endRow; ++y)
    {
        std::size_t inRow = 0;
        for (int x = 0; x < width; ++x)
        {
            const std::size_t index = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                      static_cast<std::size_t>(x);
            Direction toward;
            // Stays so when the projection has no direction for the pixel, which makes such pixels
            // form runs of their own for blank().
            int face = outside;
            if (!projection.direction(x, y, width, height, toward))
            {
                reads[index] = 0;
                weights[index] = {0, 0};
                found.outside = true;
            }
            else
            {
                double fx = 0.0;
                double fy = 0.0;
                faces.locate(toward, face, fx, fy);
                // From pixel coordinates to the pixel centres around.
                fx = std::clamp(fx - 0.5, 0.0, side - 1.001);
                fy = std::clamp(fy - 0.5, 0.0, side - 1.001);
                // The clamp keeps left and bottom at most side - 2, so the neighbour one on is
                // still in the face. With a side of 100 the cap is 98.999, which reads columns 98
                // and 99.
                const int left = static_cast<int>(fx);
                const int bottom = static_cast<int>(fy);
                reads[index] = static_cast<std::uint32_t>(bottom * side + left);
                // The weight is the share of the next pixel, 255 being all of it. A located x of
                // 10.75 becomes 10.25 after the half step: left is 10 and the weight 64.
                weights[index] = {static_cast<std::uint8_t>(std::lround((fx - left) * 255.0)),
                                  static_cast<std::uint8_t>(std::lround((fy - bottom) * 255.0))};
                found.used[face] = true;
                // The four pixels read: left and bottom, and one on.
                Box& box = found.boxes[face];
                // The upper corners are exclusive: a left of 10 reads columns 10 and 11 and needs
                // x1 to be at least 12.
                box = {std::min(box.x0, left), std::min(box.y0, bottom),
                       std::max(box.x1, std::min(side, left + 2)),
                       std::max(box.y1, std::min(side, bottom + 2))};
            }
            // runs goes on across rows, so without the inRow test a row's first pixel could
            // lengthen the last run of the row before. Faces 3, 3, 0, 0, 0 give the runs 0-2 and
            // 2-5.
            if (inRow > 0 && found.runs.back().face == face)
                found.runs.back().end = x + 1;
            else
            {
                found.runs.push_back({static_cast<std::uint8_t>(face), x, x + 1});
                ++inRow;
            }
        }
        found.counts.push_back(inRow);
    }
}

void PanoramaMap::stitchRows(int face, const unsigned char* pixels, unsigned char* rgb,
                             int firstRow, int endRow) const
{
    const std::size_t row = static_cast<std::size_t>(side) * 3;
    // Null pixels select the blanking pass, in which face is ignored and the runs outside the
    // picture are set to black.
    const int wanted = pixels == nullptr ? outside : face;
    for (int y = firstRow; y < endRow; ++y)
        for (std::size_t r = rowRuns[static_cast<std::size_t>(y)];
             r < rowRuns[static_cast<std::size_t>(y) + 1]; ++r)
        {
            const Run& run = runs[r];
            // Pixels of other faces are left as they are, so the faces can be stitched into one
            // rgb in any order.
            if (run.face != wanted)
                continue;
            const std::size_t rowStart = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
            if (pixels == nullptr)
            {
                std::fill(rgb + (rowStart + static_cast<std::size_t>(run.first)) * 3,
                          rgb + (rowStart + static_cast<std::size_t>(run.end)) * 3, 0);
                continue;
            }
            for (std::size_t index = rowStart + static_cast<std::size_t>(run.first);
                 index < rowStart + static_cast<std::size_t>(run.end); ++index)
            {
                unsigned char* out = rgb + index * 3;
                const unsigned char* a = pixels + static_cast<std::size_t>(reads[index]) * 3;
                // The same column one row further up the face; the face's rows must be packed,
                // with no padding between them.
                const unsigned char* b = a + row;
                const unsigned wx = weights[index].across;
                const unsigned wy = weights[index].upward;
                for (int c = 0; c < 3; ++c)
                {
                    // Integer blend, first across, then upward. The largest sum, 255 cubed plus
                    // half the divisor, fits 32 bits. Values 100 and 200 with wx 64 and wy 0 give
                    // lower 31900 and a result of 125.
                    const unsigned lower = a[c] * (255u - wx) + a[c + 3] * wx;
                    const unsigned upper = b[c] * (255u - wx) + b[c + 3] * wx;
                    out[c] = static_cast<unsigned char>(
                        (lower * (255u - wy) + upper * wy + 255u * 255u / 2u) / (255u * 255u));
                }
            }
        }
}

void PanoramaMap::inRows(int face, const unsigned char* pixels, unsigned char* rgb) const
{
    // The threads share rgb without a lock because their rows do not overlap.
    inBands(height, [this, face, pixels, rgb](int first, int end, int) {
        stitchRows(face, pixels, rgb, first, end);
    });
}

void PanoramaMap::stitch(int face, const unsigned char* pixels, unsigned char* rgb) const
{
    // The null test matters: stitchRows would take null pixels as the order to blank.
    if (used[face] && pixels != nullptr)
        inRows(face, pixels, rgb);
}

void PanoramaMap::blank(unsigned char* rgb) const
{
    // Without outside pixels there is nothing to clear, and the pass over the rows is saved. The 0
    // is a placeholder for the unused face.
    if (anyOutside)
        inRows(0, nullptr, rgb);
}

} // namespace Projections
