// PanoramaMap: weights in 256ths; the four reads of a pixel stay within
// its face, whose margin holds what lies just beyond its inner part.
#include "projection/PanoramaMap.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace Projections
{

// The constructor turns each frame pixel into a direction, finds the spot on a cube face that
// shows it, and keeps the lower left of four neighbouring face pixels with two blend weights.
// Stitching then only looks up and blends: stitch splits the frame's rows into bands and
// stitchRows fills one band. The stored taps hold only for face pictures of the side given here,
// and stitching does not change them, so the bands can share them without a lock.
PanoramaMap::PanoramaMap(const Projection& projection, int widthValue, int heightValue,
                         const CubeFaces& faces)
    : width(widthValue), height(heightValue), side(faces.side())
{
    taps.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            Tap& tap = taps[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x)];
            Direction toward;
            if (!projection.direction(x, y, width, height, toward))
            {
                tap = {0, outside, 0, 0};
                continue;
            }
            int face = 0;
            double fx = 0.0;
            double fy = 0.0;
            faces.locate(toward, face, fx, fy);
            // From pixel coordinates to the pixel centres around.
            fx = std::clamp(fx - 0.5, 0.0, side - 1.001);
            // The upper bound keeps the pixel to the right and the one above inside the face: with
            // side 100 the largest value is 98.999, so the first pixel is 98 and its neighbour 99.
            fy = std::clamp(fy - 0.5, 0.0, side - 1.001);
            const int left = static_cast<int>(fx);
            const int bottom = static_cast<int>(fy);
            tap.at = static_cast<std::uint32_t>(bottom * side + left);
            tap.face = static_cast<std::uint8_t>(face);
            // The fraction becomes a weight from 0 to 255: 0.25 gives 63.75, stored as 64, and the
            // left pair gets the remaining 191.
            tap.across = static_cast<std::uint8_t>(std::lround((fx - left) * 255.0));
            tap.upward = static_cast<std::uint8_t>(std::lround((fy - bottom) * 255.0));
            used[face] = true;
        }
}

void PanoramaMap::stitchRows(const unsigned char* const faces[CubeFaces::count],
                             unsigned char* rgb, int firstRow, int endRow) const
{
    const std::size_t row = static_cast<std::size_t>(side) * 3;
    for (int y = firstRow; y < endRow; ++y)
        for (int x = 0; x < width; ++x)
        {
            const std::size_t index =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x);
            const Tap& tap = taps[index];
            unsigned char* out = rgb + index * 3;
            if (tap.face == outside)
            {
                out[0] = out[1] = out[2] = 0;
                continue;
            }
            const unsigned char* a = faces[tap.face] + static_cast<std::size_t>(tap.at) * 3;
            const unsigned char* b = a + row;
            const unsigned wx = tap.across;
            const unsigned wy = tap.upward;
            for (int c = 0; c < 3; ++c)
            {
                const unsigned lower = a[c] * (255u - wx) + a[c + 3] * wx;
                const unsigned upper = b[c] * (255u - wx) + b[c + 3] * wx;
                // Both weight pairs add up to 255, hence the division by 255 squared; half of that
                // is added first to round to nearest. The largest sum, about 16.6 million, fits
                // easily in 32 bits.
                out[c] = static_cast<unsigned char>(
                    (lower * (255u - wy) + upper * wy + 255u * 255u / 2u) / (255u * 255u));
            }
        }
}

void PanoramaMap::stitch(const unsigned char* const faces[CubeFaces::count],
                         unsigned char* rgb) const
{
    // hardware_concurrency may return 0 when the count is unknown; the clamp then leaves one
    // worker.
    const int workers =
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    std::vector<std::thread> threads;
    // Rounded up so that no row is left over. With 10 rows and 8 workers each band has 2 rows, and
    // workers 5 to 7 get none and start no thread.
    const int rows = (height + workers - 1) / workers;
    for (int w = 1; w < workers; ++w)
    {
        const int first = w * rows;
        const int end = std::min(height, first + rows);
        if (first < end)
            threads.emplace_back([this, faces, rgb, first, end] { stitchRows(faces, rgb, first, end); });
    }
    // The calling thread fills the first band itself, then waits for the others, which still use
    // the caller's buffers.
    stitchRows(faces, rgb, 0, std::min(height, rows));
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace Projections
