// HeightField: central differences, wrapping in longitude and clamped at
// the poles.
#include "HeightField.h"

#include "RowWorkers.h"

#include <algorithm>
#include <cmath>

// Heights start at zero and are filled in through at(); relief then turns the slopes around each
// texel into a normal and lights it. Each row job reads the heights and writes its own row of a
// separate array, so rows need no locks.
HeightField::HeightField(int width, int height)
    : w(width), h(height), values(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0.0f)
{
}

std::vector<float> HeightField::relief(float exaggeration) const
{
    const float pi = 3.14159265f;
    const float lightX = 0.62f; // east
    const float lightY = 0.30f; // north
    const float lightZ = 0.72f; // up
    std::vector<float> shade(values.size(), 1.0f);
    RowWorkers::forRows(h, [&](int y) {
        const float latitude = pi * ((static_cast<float>(y) + 0.5f) / static_cast<float>(h) - 0.5f);
        // Texels narrow with the cosine of latitude; row centres lie half a texel off the poles,
        // so this stays above zero.
        const float eastStep = 2.0f * pi * std::cos(latitude) / static_cast<float>(w);
        const float northStep = pi / static_cast<float>(h);
        const int up = std::min(h - 1, y + 1);
        const int down = std::max(0, y - 1);
        for (int x = 0; x < w; ++x)
        {
            const int right = (x + 1) % w;
            const int left = (x + w - 1) % w;
            // s grows eastward (the way the bodies spin) on a GLU sphere.
            const float east = (at(right, y) - at(left, y)) / (2.0f * eastStep);
            // In the first and last rows one neighbour is the row itself, so up - down is 1, not
            // 2.
            const float north = (at(x, up) - at(x, down)) / (static_cast<float>(up - down) * northStep);
            const float nx = -east * exaggeration;
            const float ny = -north * exaggeration;
            const float length = std::sqrt(nx * nx + ny * ny + 1.0f);
            // Dividing by lightZ makes flat ground 1 (0.72 / 0.72); slopes tilted towards the
            // light can exceed it.
            const float lit = (nx * lightX + ny * lightY + lightZ) / (length * lightZ);
            shade[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = std::max(0.0f, lit);
        }
    });
    return shade;
}
