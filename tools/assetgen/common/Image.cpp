// Image: quantising to bytes and handing the block to the project's writer.
#include "Image.h"

#include "gengine/render/Bitmap.h"

#include <cassert>
#include <cmath>
#include <memory>

Image::Image(int width, int height)
    : w(width), h(height), pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
{
    // Rows without alignment bytes are what the texture loader expects.
    assert(width % 4 == 0 && height > 0);
}

Image Image::shrunk(int factor) const
{
    assert(factor > 0 && w % factor == 0 && h % factor == 0);
    Image small(w / factor, h / factor);
    const float share = 1.0f / static_cast<float>(factor * factor);
    for (int y = 0; y < small.h; ++y)
        for (int x = 0; x < small.w; ++x)
        {
            Colour sum;
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx)
                    sum = sum + at(x * factor + dx, y * factor + dy);
            small.at(x, y) = sum * share;
        }
    return small;
}

unsigned char Image::toByte(float v)
{
    return static_cast<unsigned char>(clamp01(v) * 255.0f + 0.5f);
}

bool Image::save(const std::string& path) const
{
    // Not zeroed first: every byte is written below.
    const std::unique_ptr<unsigned char[]> bytes(new unsigned char[pixels.size() * 3]);
    for (std::size_t i = 0; i < pixels.size(); ++i)
    {
        // BMP stores blue, green, red.
        bytes[3 * i] = toByte(pixels[i].b);
        bytes[3 * i + 1] = toByte(pixels[i].g);
        bytes[3 * i + 2] = toByte(pixels[i].r);
    }
    return saveBytes(path, w, h, bytes.get());
}

bool Image::saveBytes(const std::string& path, int width, int height, const unsigned char* bgr)
{
    const BitmapInfo info = bitmapInfo24(width, height);
    return saveBitmap(path.c_str(), &info, bgr) == 0;
}
