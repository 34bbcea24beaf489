// Bitmap: BMP files to and from memory.
//
// The reader accepts exactly what the texture creator can hand to OpenGL:
// 24-bit, uncompressed, bottom-up images. Rows keep the file's 4-byte
// padding, which is OpenGL's default unpack alignment, so any width reads
// correctly. Every header field is checked against a bound before anything
// is allocated, and nothing is read past the end of the input.
#include "gengine/render/Bitmap.h"

#include "platform/FileBytes.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <unistd.h>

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

namespace
{
// Where a file's blocks lie, once its headers have passed every check.
struct BitmapLayout
{
    std::size_t infoLength = 0;
    std::size_t pixelOffset = 0;
    std::size_t pixelLength = 0;
    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t rowStride = 0;
};

// Checks the file header against the file's size; false if it is not a
// BMP file or its info block cannot fit.
bool checkFileHeader(const unsigned char* header, std::size_t size, BitmapLayout& layout)
{
    if (size < fileHeaderSize || FileBytes::little16(header) != bitmapType)
        return false;
    // The info block runs from the end of the file header to the pixel data.
    const std::uint32_t pixelOffset = FileBytes::little32(header + 10);
    if (pixelOffset < fileHeaderSize + infoHeaderSize || pixelOffset > size)
        return false;
    layout.pixelOffset = pixelOffset;
    layout.infoLength = pixelOffset - fileHeaderSize;
    return true;
}

// Checks the info block against what the texture creator takes and against
// the file's size; false if the pixel block is not one it can hand on.
bool checkInfoBlock(const unsigned char* infoBytes, std::size_t size, BitmapLayout& layout)
{
    const std::int32_t width = static_cast<std::int32_t>(FileBytes::little32(infoBytes + 4));
    const std::int32_t height = static_cast<std::int32_t>(FileBytes::little32(infoBytes + 8));
    const std::uint16_t bitsPerPixel = FileBytes::little16(infoBytes + 14);
    const std::uint32_t compression = FileBytes::little32(infoBytes + 16);
    const std::uint32_t imageSize = FileBytes::little32(infoBytes + 20);
    // Top-down images (negative height) are refused: OpenGL takes the height
    // as a size, and a negative one is an error there.
    if (width <= 0 || height <= 0 || width > maxBitmapSide || height > maxBitmapSide)
        return false;
    if (bitsPerPixel != supportedBitsPerPixel || compression != noCompression)
        return false;

    const std::size_t rowBytes = bytesPerPixel * static_cast<std::size_t>(width);
    const std::size_t rowStride = (rowBytes + rowAlignment - 1) / rowAlignment * rowAlignment;
    const std::size_t neededLength = rowStride * static_cast<std::size_t>(height);
    // An image size of 0 means "work it out"; a stated one must cover the
    // padded rows, and anything beyond them is carried along unread.
    if (imageSize != 0 && imageSize < neededLength)
        return false;
    const std::size_t pixelLength = imageSize != 0 ? imageSize : neededLength;
    if (pixelLength > size - layout.pixelOffset)
        return false;
    layout.pixelLength = pixelLength;
    layout.width = static_cast<std::size_t>(width);
    layout.height = static_cast<std::size_t>(height);
    layout.rowStride = rowStride;
    return true;
}

// BMP stores blue, green, red; the padding at each row's end is left alone
// so no pixel straddles two rows.
void swapRedAndBlue(unsigned char* pixels, const BitmapLayout& layout)
{
    for (std::size_t row = 0; row < layout.height; ++row)
    {
        unsigned char* pixel = pixels + row * layout.rowStride;
        for (std::size_t x = 0; x < layout.width; ++x, pixel += bytesPerPixel)
        {
            const unsigned char blue = pixel[0];
            pixel[0] = pixel[2];
            pixel[2] = blue;
        }
    }
}

unsigned char* newBlock(std::size_t length)
{
    return new (std::nothrow) unsigned char[length];
}
} // namespace

unsigned char* decodeBitmap(const unsigned char* bytes, std::size_t size, BitmapInfo** info)
{
    *info = nullptr;
    BitmapLayout layout;
    if (bytes == nullptr || !checkFileHeader(bytes, size, layout))
        return nullptr;
    const unsigned char* infoBytes = bytes + fileHeaderSize;
    if (!checkInfoBlock(infoBytes, size, layout))
        return nullptr;

    unsigned char* infoBlock = newBlock(layout.infoLength);
    if (infoBlock == nullptr)
        return nullptr;
    unsigned char* pixels = newBlock(layout.pixelLength);
    if (pixels == nullptr)
    {
        delete[] infoBlock;
        return nullptr;
    }
    BitmapInfo* header = new (infoBlock) BitmapInfo;
    std::memcpy(infoBlock, infoBytes, layout.infoLength);
    std::memcpy(pixels, bytes + layout.pixelOffset, layout.pixelLength);
    swapRedAndBlue(pixels, layout);
    *info = header;
    return pixels;
}

unsigned char* loadBitmap(const char* path, BitmapInfo** info)
{
    return loadBitmap(path, info, nullptr);
}

// Reads each block straight into the memory handed out, one read each, so
// no copy of the whole file is ever held: the largest texture would
// otherwise sit in memory twice while it is read.
unsigned char* loadBitmap(const char* path, BitmapInfo** info,
                          void (*beforePixels)(std::size_t width, std::size_t height))
{
    *info = nullptr;
    std::size_t size = 0;
    const int file = FileBytes::openRegular(path, maxBitmapFileBytes, size);
    if (file < 0)
        return nullptr;

    BitmapLayout layout;
    unsigned char fileHeader[fileHeaderSize];
    unsigned char* infoBlock = nullptr;
    unsigned char* pixels = nullptr;
    bool ok = FileBytes::readExactly(file, fileHeader, fileHeaderSize) &&
              checkFileHeader(fileHeader, size, layout) &&
              (infoBlock = newBlock(layout.infoLength)) != nullptr;
    BitmapInfo* header = ok ? new (infoBlock) BitmapInfo : nullptr;
    ok = ok && FileBytes::readExactly(file, infoBlock, layout.infoLength) &&
         checkInfoBlock(infoBlock, size, layout);
    if (ok && beforePixels != nullptr)
        beforePixels(layout.width, layout.height);
    ok = ok && (pixels = newBlock(layout.pixelLength)) != nullptr &&
         FileBytes::readExactly(file, pixels, layout.pixelLength);
    ::close(file);
    if (!ok)
    {
        delete[] pixels;
        delete[] infoBlock;
        return nullptr;
    }
    swapRedAndBlue(pixels, layout);
    *info = header;
    return pixels;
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

BitmapInfo bitmapInfo24(int width, int height)
{
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3u + 3u) / 4u * 4u;
    BitmapInfo info{};
    info.headerSize = 40;
    info.width = width;
    info.height = height;
    info.planes = 1;
    info.bitsPerPixel = 24;
    info.compression = 0;
    info.imageSize = rowBytes * static_cast<std::uint32_t>(height);
    info.resolutionX = 2835; // 72 dpi, in pixels per metre
    info.resolutionY = 2835;
    return info;
}
