// SphereBlur: running sums, so the cost does not grow with the radius.
#include "SphereBlur.h"

#include "Image.h"
#include "SphereMap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
// One box pass along a row of n values that wraps, half-width r texels.
void boxAround(const float* in, float* out, int n, int r)
{
    double sum = 0.0;
    for (int i = -r; i <= r; ++i)
        sum += in[((i % n) + n) % n];
    const double scale = 1.0 / static_cast<double>(2 * r + 1);
    for (int i = 0; i < n; ++i)
    {
        out[i] = static_cast<float>(sum * scale);
        sum += in[(i + r + 1) % n] - in[((i - r) % n + n) % n];
    }
}

// The same along a column, which stops at the poles: the ends repeat.
void boxAlong(const float* in, float* out, int n, std::size_t stride, int r)
{
    const auto at = [&](int i) { return in[static_cast<std::size_t>(std::clamp(i, 0, n - 1)) * stride]; };
    double sum = 0.0;
    for (int i = -r; i <= r; ++i)
        sum += at(i);
    const double scale = 1.0 / static_cast<double>(2 * r + 1);
    for (int i = 0; i < n; ++i)
    {
        out[static_cast<std::size_t>(i) * stride] = static_cast<float>(sum * scale);
        sum += at(i + r + 1) - at(i - r);
    }
}
} // namespace

std::vector<float> SphereBlur::apply(const std::vector<float>& field, int width, int height, float radius)
{
    // A box of half-width r has variance r (r + 1) / 3, so three of them
    // that of a Gaussian of radius sqrt(r (r + 1)).
    const auto halfWidth = [](float sigma) {
        return std::max(0, static_cast<int>(std::lround(0.5 * (std::sqrt(1.0 + 4.0 * sigma * sigma) - 1.0))));
    };
    std::vector<float> a = field;
    std::vector<float> b(field.size());
    for (int y = 0; y < height; ++y)
    {
        const float ring = std::max(0.05f, std::cos(SphereMap::latitude(Image::texelCentre(y, height))));
        const int r = std::min(width / 2 - 1, halfWidth(radius / ring));
        float* row = a.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        float* spare = b.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int pass = 0; pass < 3; ++pass)
        {
            boxAround(row, spare, width, r);
            std::copy(spare, spare + width, row);
        }
    }
    const int r = halfWidth(radius);
    for (int x = 0; x < width; ++x)
        for (int pass = 0; pass < 3; ++pass)
        {
            boxAlong(a.data() + x, b.data() + x, height, static_cast<std::size_t>(width), r);
            for (int y = 0; y < height; ++y)
                a[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                    b[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
        }
    return a;
}
