// Image: an RGB picture in floats, written out as a 24-bit bottom-up BMP.
// Row 0 is the first row of the file, which becomes texture coordinate
// t = 0; column 0 is s = 0.
#pragma once

#include "Colour.h"

#include <string>
#include <vector>

class Image
{
public:
    Image(int width, int height);

    int width() const { return w; }
    int height() const { return h; }
    Colour& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]; }
    const Colour& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]; }

    // Texel centres in texture coordinates.
    float s(int x) const { return texelCentre(x, w); }
    float t(int y) const { return texelCentre(y, h); }
    // The same for a picture that is never held as an Image.
    static float texelCentre(int index, int count)
    {
        return (static_cast<float>(index) + 0.5f) / static_cast<float>(count);
    }

    // The picture a whole number of times smaller each way, each texel the
    // mean of the block it covers.
    Image shrunk(int factor) const;

    // Writes the picture as an uncompressed 24-bit BMP; false on failure.
    bool save(const std::string& path) const;

    // The same for rows already quantised (blue, green, red bytes, no
    // padding), for pictures too large to hold in floats.
    static bool saveBytes(const std::string& path, int width, int height, const unsigned char* bgr);
    // How save quantises a channel.
    static unsigned char toByte(float v);

private:
    int w = 0;
    int h = 0;
    std::vector<Colour> pixels;
};
