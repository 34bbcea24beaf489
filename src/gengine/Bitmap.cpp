// Bitmap: BMP files to and from memory.
//
// The reader accepts exactly what the texture creator can hand to OpenGL:
// 24-bit, uncompressed, bottom-up images. Rows keep the file's 4-byte
// padding, which is OpenGL's default unpack alignment, so any width reads
// correctly. Every header field is checked against a bound before anything
// is allocated, and nothing is read past the end of the input.
#include "Bitmap.h"

#include "FileBytes.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

// The info block is handed out as the file stores it and read through
// BitmapInfo, so the host must share the file's byte order.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "BMP headers are read in place");

using GE::FileBytes;

namespace
{
const std::uint16_t bitmapType = 0x4D42; // "BM"
const std::uint32_t fileHeaderSize = 14;
const std::uint32_t infoHeaderSize = 40;
const std::uint16_t supportedBitsPerPixel = 24;
const std::uint32_t noCompression = 0;
const std::size_t bytesPerPixel = 3;
const std::size_t rowAlignment = 4;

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

// The pixel block length a header announces: the image size field, or,
// when that field is 0, the rows padded to 4 bytes as the reader takes them
// (an unpadded length would cut off the last rows of an odd-width image).
std::uint32_t announcedPixelLength(const BitmapInfo& info)
{
    if (info.imageSize != 0)
        return info.imageSize;
    const std::int64_t rowBytes =
        (static_cast<std::int64_t>(info.bitsPerPixel) * info.width + 31) / 32 * 4;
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

unsigned char* decodeBitmap(const unsigned char* bytes, std::size_t size, BitmapInfo** info)
{
    *info = nullptr;
    if (bytes == nullptr || size < fileHeaderSize)
        return nullptr;
    if (FileBytes::little16(bytes) != bitmapType)
        return nullptr;

    // The info block runs from the end of the file header to the pixel data.
    const std::uint32_t pixelOffset = FileBytes::little32(bytes + 10);
    if (pixelOffset < fileHeaderSize + infoHeaderSize || pixelOffset > size)
        return nullptr;
    const std::size_t infoLength = pixelOffset - fileHeaderSize;
    const unsigned char* infoBytes = bytes + fileHeaderSize;

    const std::int32_t width = static_cast<std::int32_t>(FileBytes::little32(infoBytes + 4));
    const std::int32_t height = static_cast<std::int32_t>(FileBytes::little32(infoBytes + 8));
    const std::uint16_t bitsPerPixel = FileBytes::little16(infoBytes + 14);
    const std::uint32_t compression = FileBytes::little32(infoBytes + 16);
    const std::uint32_t imageSize = FileBytes::little32(infoBytes + 20);
    // Top-down images (negative height) are refused: OpenGL takes the height
    // as a size, and a negative one is an error there.
    if (width <= 0 || height <= 0 || width > maxBitmapSide || height > maxBitmapSide)
        return nullptr;
    if (bitsPerPixel != supportedBitsPerPixel || compression != noCompression)
        return nullptr;

    const std::size_t rowBytes = bytesPerPixel * static_cast<std::size_t>(width);
    const std::size_t rowStride = (rowBytes + rowAlignment - 1) / rowAlignment * rowAlignment;
    const std::size_t neededLength = rowStride * static_cast<std::size_t>(height);
    // An image size of 0 means "work it out"; a stated one must cover the
    // padded rows, and anything beyond them is carried along unread.
    if (imageSize != 0 && imageSize < neededLength)
        return nullptr;
    const std::size_t pixelLength = imageSize != 0 ? imageSize : neededLength;
    if (pixelLength > size - pixelOffset)
        return nullptr;

    unsigned char* infoBlock = new (std::nothrow) unsigned char[infoLength];
    if (infoBlock == nullptr)
        return nullptr;
    unsigned char* pixels = new (std::nothrow) unsigned char[pixelLength];
    if (pixels == nullptr)
    {
        delete[] infoBlock;
        return nullptr;
    }
    BitmapInfo* header = new (infoBlock) BitmapInfo;
    std::memcpy(infoBlock, infoBytes, infoLength);
    std::memcpy(pixels, bytes + pixelOffset, pixelLength);

    // BMP stores blue, green, red; the padding at each row's end is left
    // alone so no pixel straddles two rows.
    for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row)
    {
        unsigned char* pixel = pixels + row * rowStride;
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x, pixel += bytesPerPixel)
        {
            const unsigned char blue = pixel[0];
            pixel[0] = pixel[2];
            pixel[2] = blue;
        }
    }

    *info = header;
    return pixels;
}

unsigned char* loadBitmap(const char* path, BitmapInfo** info)
{
    *info = nullptr;
    std::vector<unsigned char> bytes;
    if (!FileBytes::read(path, maxBitmapFileBytes, bytes))
        return nullptr;
    return decodeBitmap(bytes.data(), bytes.size(), info);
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
