// Bitmap: the BMP reader and writer behind every texture.
//
// The parsing works on bytes in memory (decodeBitmap), apart from the code
// that opens files and from OpenGL, so it can be fed tiny synthetic inputs.
#pragma once

#include <cstddef>
#include <cstdint>

// The standard 40-byte BMP information header, as stored (little-endian).
// The block loadBitmap hands out is the whole info block of the file (pixel
// data offset - 14 bytes), of which this header is the start.
struct BitmapInfo
{
    std::uint32_t headerSize;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t planes;
    std::uint16_t bitsPerPixel;
    std::uint32_t compression;
    std::uint32_t imageSize;
    std::int32_t resolutionX;
    std::int32_t resolutionY;
    std::uint32_t coloursUsed;
    std::uint32_t coloursImportant;
};
static_assert(sizeof(BitmapInfo) == 40, "BitmapInfo must match the file's 40-byte header");

// The longest side the reader takes: larger than any texture OpenGL takes
// here, and small enough to keep the row arithmetic far from overflow.
constexpr std::int32_t maxBitmapSide = 16384;
// The largest texture file read: a square image of that side behind the
// file header, the longest info header (124 bytes) and a full 256-entry
// colour table.
constexpr std::size_t maxBitmapFileBytes =
    14 + 124 + 256 * 4 + 3 * static_cast<std::size_t>(maxBitmapSide) * maxBitmapSide;

// Decodes a whole BMP file held in memory. On success returns the pixel
// block in RGB order (rows bottom-up, each padded to 4 bytes as in the file,
// which matches OpenGL's default unpack alignment) and stores the info block
// in *info; both are new[]-allocated (unsigned char arrays) and owned by the
// caller. Returns nullptr and hands out nothing on any failure.
unsigned char* decodeBitmap(const unsigned char* bytes, std::size_t size, BitmapInfo** info);

// Reads the file at path and decodes it as decodeBitmap does.
unsigned char* loadBitmap(const char* path, BitmapInfo** info);

// The same, calling beforePixels with the image's width and height once
// the headers have passed every check and before the pixel block is
// allocated: the moment to get memory ready for it.
unsigned char* loadBitmap(const char* path, BitmapInfo** info,
                          void (*beforePixels)(std::size_t width, std::size_t height));

// Releases what loadBitmap/decodeBitmap handed out.
void freeBitmap(unsigned char* pixels, BitmapInfo* info);

// Writes a BMP file: 0 on success, -1 on failure. Pixels are written as given.
int saveBitmap(const char* path, const BitmapInfo* info, const unsigned char* pixels);

// The info block of an uncompressed 24-bit bottom-up picture, rows padded to
// four bytes, at 72 dpi.
BitmapInfo bitmapInfo24(int width, int height);
