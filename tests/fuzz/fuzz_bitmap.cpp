// Fuzz target: the BMP reader over arbitrary bytes. Whatever it accepts,
// the pixel block must hold every padded row OpenGL will read.
#include "gengine/render/Bitmap.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    BitmapInfo* info = nullptr;
    unsigned char* pixels = decodeBitmap(data, size, &info);
    if (pixels == nullptr)
    {
        if (info != nullptr)
            std::abort(); // a refusal hands out nothing
        return 0;
    }
    if (info == nullptr || info->width <= 0 || info->height <= 0 || info->bitsPerPixel != 24 ||
        info->compression != 0)
        std::abort();

    // OpenGL reads height rows of the 4-byte-aligned stride; touching each
    // of those bytes lets the address checks prove the block is that long.
    const std::size_t stride = (3 * static_cast<std::size_t>(info->width) + 3) / 4 * 4;
    const std::size_t length = stride * static_cast<std::size_t>(info->height);
    unsigned sum = 0;
    for (std::size_t i = 0; i < length; ++i)
        sum += pixels[i];
    volatile unsigned sink = sum;
    (void)sink;
    freeBitmap(pixels, info);
    return 0;
}
