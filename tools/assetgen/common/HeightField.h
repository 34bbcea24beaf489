// HeightField: one float per texel of a sphere texture (same layout as
// Image), for relief that is built up first and shaded afterwards.
#pragma once

#include <vector>

class HeightField
{
public:
    HeightField(int width, int height);

    int width() const { return w; }
    int height() const { return h; }
    float& at(int x, int y) { return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]; }
    float at(int x, int y) const { return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]; }

    // Shading of the relief under a low light from the east-north-east
    // (1 on flat ground), from slopes measured on the sphere, so texels
    // crowded near the poles get the same relief as those at the equator.
    // Heights are in radians of the unit sphere; exaggeration scales slopes.
    std::vector<float> relief(float exaggeration) const;

private:
    int w = 0;
    int h = 0;
    std::vector<float> values;
};
