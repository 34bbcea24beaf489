// Bitmap: BMP files to and from memory (the reader lands next).
#include "Bitmap.h"

#include <cstdio>
#include <cstring>

namespace
{
const std::uint16_t bitmapType = 0x4D42; // "BM"
const std::uint32_t fileHeaderSize = 14;
const std::uint32_t infoHeaderSize = 40;

void putLittle16(unsigned char* at, std::uint32_t value)
{
    at[0] = static_cast<unsigned char>(value & 0xFF);
    at[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

void putLittle32(unsigned char* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

// The pixel block length a header announces: the image size field, or
// the computed unaligned length when that field is 0.
std::uint32_t announcedPixelLength(const BitmapInfo& info)
{
    if (info.imageSize != 0)
        return info.imageSize;
    const std::int64_t rowBytes = (static_cast<std::int64_t>(info.bitsPerPixel) * info.width + 7) / 8;
    const std::int64_t height = info.height < 0 ? -static_cast<std::int64_t>(info.height) : info.height;
    return static_cast<std::uint32_t>(rowBytes * height);
}

std::uint32_t colourTableLength(const BitmapInfo& info)
{
    if (info.coloursUsed != 0)
        return 4 * info.coloursUsed;
    return info.bitsPerPixel < 32 ? 4u << info.bitsPerPixel : 0u;
}

std::uint32_t infoBlockLength(const BitmapInfo& info)
{
    std::uint32_t length = infoHeaderSize;
    switch (info.compression)
    {
    case 3: // bit fields: three masks, then any colour table
        length += 12;
        if (info.coloursUsed != 0)
            length += 4 * info.coloursUsed;
        break;
    case 0:
        if (info.bitsPerPixel <= 8 || info.coloursUsed != 0)
            length += colourTableLength(info);
        break;
    case 1:
    case 2:
        length += colourTableLength(info);
        break;
    default:
        break;
    }
    return length;
}
} // namespace

unsigned char* decodeBitmap(const unsigned char*, std::size_t, BitmapInfo**)
{
    return nullptr;
}

unsigned char* loadBitmap(const char*, BitmapInfo**)
{
    return nullptr;
}

void freeBitmap(unsigned char* pixels, BitmapInfo* info)
{
    delete[] pixels;
    delete[] reinterpret_cast<unsigned char*>(info);
}

int saveBitmap(const char* path, const BitmapInfo* info, const unsigned char* pixels)
{
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return -1;

    const std::uint32_t pixelLength = announcedPixelLength(*info);
    const std::uint32_t infoLength = infoBlockLength(*info);
    unsigned char header[fileHeaderSize] = {};
    putLittle16(header, bitmapType);
    putLittle32(header + 2, fileHeaderSize + infoLength + pixelLength);
    putLittle32(header + 10, fileHeaderSize + infoLength);

    const bool written = std::fwrite(header, 1, fileHeaderSize, file) == fileHeaderSize &&
                         std::fwrite(info, 1, infoLength, file) == infoLength &&
                         std::fwrite(pixels, 1, pixelLength, file) == pixelLength;
    std::fclose(file);
    return written ? 0 : -1;
}
