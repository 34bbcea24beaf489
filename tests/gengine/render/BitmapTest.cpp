// Bitmap: the BMP reader on tiny synthetic files, good and bad, and the
// textures createTexture makes from them in a real GL context.
#include "gengine/render/Bitmap.h"

#include "gengine/engine/Engine.h"
#include "GlContext.h"
#include "LittleEndian.h"
#include "TestFiles.h"
#include "TestName.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Builds small BMP files in memory, passes them to decodeBitmap, loadBitmap, saveBitmap and
// Engine::createTexture, and compares the results with pixels computed by the same formulas. Files
// hold blue, green, red and the reader hands out red, green, blue, while row order and padding
// stay as stored. Good files are varied in size to cover each amount of padding, and bad ones are
// made by changing one sound file or by claiming sizes its data cannot fill. The texture tests
// read the image back from GL, where rows are packed without padding.
const unsigned char paddingMark = 0xEE;

// Bytes in a stored row: three per pixel, rounded up to a multiple of four. Width 1 gives 4, width
// 2 gives 8, width 3 gives 12, and width 4 also gives 12, with no padding.
std::size_t rowStride(int width)
{
    return (3 * static_cast<std::size_t>(width) + 3) / 4 * 4;
}

// Stored blue, green, red of pixel (x, y): distinct for every pixel and
// channel of the small images used here.
unsigned char blueOf(int x, int y) { return static_cast<unsigned char>(10 + 30 * y + 3 * x); }
// The three channels of a pixel differ by one, so a swap or a shift by one byte shows up. Columns
// add 3 and rows add 30, which keeps rows apart up to ten pixels wide; the highest value in the
// good images is 132, well below the padding mark of 238.
unsigned char greenOf(int x, int y) { return static_cast<unsigned char>(11 + 30 * y + 3 * x); }
unsigned char redOf(int x, int y) { return static_cast<unsigned char>(12 + 30 * y + 3 * x); }

// The pixel block as a BMP file stores it: BGR, rows padded with a mark.
std::string storedPixels(int width, int height)
{
    // The whole block starts as padding and pixels are written over it, so whatever no pixel
    // covers keeps the mark.
    std::string block(rowStride(width) * static_cast<std::size_t>(height),
                      static_cast<char>(paddingMark));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Rows start a full stride apart, not three bytes per pixel apart: pixel (2, 1) of a
            // 3x3 image is at 12 + 6 = 18.
            const std::size_t at = static_cast<std::size_t>(y) * rowStride(width) + 3 * x;
            block[at] = static_cast<char>(blueOf(x, y));
            block[at + 1] = static_cast<char>(greenOf(x, y));
            block[at + 2] = static_cast<char>(redOf(x, y));
        }
    return block;
}

// What the reader must hand out: RGB, the padding left as stored.
std::vector<unsigned char> expectedPixels(int width, int height)
{
    // Padding is expected back with its mark, so the reader has to carry these bytes along rather
    // than clear them. Rows keep the file's order; nothing is flipped.
    std::vector<unsigned char> block(rowStride(width) * static_cast<std::size_t>(height),
                                     paddingMark);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const std::size_t at = static_cast<std::size_t>(y) * rowStride(width) + 3 * x;
            block[at] = redOf(x, y);
            block[at + 1] = greenOf(x, y);
            block[at + 2] = blueOf(x, y);
        }
    return block;
}

// A 24-bit bottom-up file with a 40-byte info header and the given pixels.
std::string bmpFile(int width, int height, const std::string& pixels, std::uint32_t imageSize = 0)
{
    // Fourteen bytes of file header and forty of info header make 54. Fields not set below stay
    // zero, among them the compression at 30, which means plain pixels.
    std::string file(54, '\0');
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, static_cast<std::uint32_t>(54 + pixels.size()));
    put32(file, 10, 54);
    put32(file, 14, 40);
    // The sizes are stored as given and are not checked against the pixels, which lets the bad
    // cases claim dimensions that the data does not fill.
    put32(file, 18, static_cast<std::uint32_t>(width));
    put32(file, 22, static_cast<std::uint32_t>(height));
    put16(file, 26, 1);
    put16(file, 28, 24);
    put32(file, 34, imageSize);
    return file + pixels;
}

// The image size field is left at 0, so the reader has to work the size out from the padded rows.
std::string goodFile(int width, int height)
{
    return bmpFile(width, height, storedPixels(width, height));
}

// Decodes from a heap copy exactly as long as the file, so a read past its
// end is caught by the sanitizer build.
unsigned char* decode(const std::string& file, BitmapInfo** info)
{
    // The copy is freed on return, so the pixels and info handed back must be the decoder's own
    // memory. An empty file gives a length of 0 and possibly a null data pointer.
    std::vector<unsigned char> bytes(file.begin(), file.end());
    return decodeBitmap(bytes.data(), bytes.size(), info);
}

// One image size that must load. The name is both the description and the source of the test's
// name.
struct GoodCase
{
    const char* name;
    int width;
    int height;
};

const GoodCase goodCases[] = {
    {"4x2 rows need no padding", 4, 2},
    {"1x1 one padding byte", 1, 1},
    {"2x2 two padding bytes per row", 2, 2},
    {"3x3 three padding bytes per row", 3, 3},
    {"5x1", 5, 1},
    {"1x5", 1, 5},
};

class BitmapGood : public ::testing::TestWithParam<GoodCase>
{
};

// Goes through a real file on disk. The comparison covers the padding too, 36 bytes for the 3x3
// image, and freeBitmap then releases both the pixels and the info that the caller received.
TEST_P(BitmapGood, GivesRgbRowsPaddedAsStored)
{
    const GoodCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("image.bmp");
    writeFile(path, goodFile(c.width, c.height));

    BitmapInfo* info = nullptr;
    unsigned char* pixels = loadBitmap(path.c_str(), &info);
    ASSERT_NE(pixels, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->width, c.width);
    EXPECT_EQ(info->height, c.height);
    EXPECT_EQ(info->bitsPerPixel, 24);
    const std::vector<unsigned char> expected = expectedPixels(c.width, c.height);
    EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + expected.size()), expected);
    freeBitmap(pixels, info);
}

INSTANTIATE_TEST_SUITE_P(Table, BitmapGood, ::testing::ValuesIn(goodCases),
                         [](const ::testing::TestParamInfo<GoodCase>& param) {
                             // The test framework accepts only letters, digits and underscores
                             // here and needs each name to be distinct, so a new row's name must
                             // stay unique after testName has converted it.
                             return testName(param.param.name);
                         });

// Uses fixed bytes, independent of the formulas above: blue 10, green 20, red 30 and one padding
// byte must come out as 30, 20, 10.
TEST(Bitmap, SwapsBlueAndRed)
{
    // The length of 4 is given because the literal ends in a zero byte that a plain string
    // conversion would drop.
    const std::string file = bmpFile(1, 1, std::string("\x0A\x14\x1E\x00", 4));
    BitmapInfo* info = nullptr;
    unsigned char* pixels = decode(file, &info);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], 30);
    EXPECT_EQ(pixels[1], 20);
    EXPECT_EQ(pixels[2], 10);
    freeBitmap(pixels, info);
}

TEST(Bitmap, CarriesTheWholeInfoBlockAndAnyExtraPixelBytes)
{
    // Twelve mask bytes after the header, and an image size that claims
    // four bytes more than the rows need: both are carried along unread.
    std::string file = goodFile(2, 2) + "\x01\x02\x03\x04";
    // The pixels move from 54 to 66, and the offset field has to follow. The file size field at 2
    // still holds 70 while the file now has 86 bytes, so the reader must go by the length it is
    // given.
    file.insert(54, "ABCDEFGHIJKL");
    put32(file, 10, 66);
    // Two rows of 8 bytes plus the 4 extra make 20, which is the size of the pixel buffer the
    // reader must return.
    put32(file, 34, static_cast<std::uint32_t>(2 * rowStride(2) + 4));

    BitmapInfo* info = nullptr;
    unsigned char* pixels = decode(file, &info);
    ASSERT_NE(pixels, nullptr);
    // The info block runs from 14 up to the pixel offset, so it is 66 - 14 = 52 bytes long, more
    // than the 40 of the header itself.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info), 52), file.substr(14, 52));
    const std::vector<unsigned char> expected = expectedPixels(2, 2);
    EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + expected.size()), expected);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pixels) + expected.size(), 4),
              "\x01\x02\x03\x04");
    freeBitmap(pixels, info);
}

struct BadCase
{
    const char* name;
    std::string file;
};

// Takes the file by value, so each case changes its own copy and the sound file stays intact for
// the next.
std::string withField32(std::string file, std::size_t at, std::uint32_t value)
{
    put32(file, at, value);
    return file;
}

std::string withField16(std::string file, std::size_t at, std::uint32_t value)
{
    put16(file, at, value);
    return file;
}

// Always supplies the four bytes of a 1x1 image, so the claimed size is far larger than the data.
// For 65536 x 65536 the true size is 3 times 2^32, which a 32-bit product turns into 0; a length
// check on that would let the file through.
std::string sized(int width, int height)
{
    return bmpFile(width, height, storedPixels(1, 1));
}

// Every case is a 3x3 file (three padding bytes per row) with one fault.
std::vector<BadCase> badCases()
{
    // The sound file has three rows of 12 bytes after the headers, so 90 bytes in all, and a pixel
    // offset of 91 lies just past its end.
    const std::string good = goodFile(3, 3);
    // The 36 bytes needed with padding. Leaving the padding out gives 27, which must be refused
    // when stated as the image size.
    const std::uint32_t padded = static_cast<std::uint32_t>(3 * rowStride(3));
    // Cutting one byte removes only padding from the last row, and the file is still refused: the
    // reader requires whole padded rows. A pixel offset of 53 leaves 39 bytes for the info block,
    // one fewer than its minimum.
    return {
        {"empty", ""},
        {"shorter than the file header", good.substr(0, 13)},
        {"file header only", good.substr(0, 14)},
        {"shorter than the info header", good.substr(0, 53)},
        {"bad magic", "MB" + good.substr(2)},
        {"lower case magic", "bm" + good.substr(2)},
        {"pixel offset 0", withField32(good, 10, 0)},
        {"pixel offset inside the file header", withField32(good, 10, 10)},
        {"pixel offset 14, no info block", withField32(good, 10, 14)},
        {"info block under 40 bytes", withField32(good, 10, 53)},
        {"pixel offset past the end", withField32(good, 10, static_cast<std::uint32_t>(good.size() + 1))},
        {"pixel offset 0xFFFFFFFF", withField32(good, 10, 0xFFFFFFFFu)},
        {"width 0", withField32(good, 18, 0)},
        {"width -1", withField32(good, 18, static_cast<std::uint32_t>(-1))},
        {"height 0", withField32(good, 22, 0)},
        {"negative height, top-down", withField32(good, 22, static_cast<std::uint32_t>(-3))},
        {"height -2147483648", withField32(good, 22, 0x80000000u)},
        {"32768 x 32769 wraps 32 bits", sized(32768, 32769)},
        {"65536 x 65536 wraps 32 bits", sized(65536, 65536)},
        {"INT_MAX x INT_MAX", sized(INT_MAX, INT_MAX)},
        {"16384 x 16384, gigabytes short", sized(16384, 16384)},
        {"16385 wide", sized(16385, 1)},
        {"16385 high", sized(1, 16385)},
        {"1 bit per pixel", withField16(good, 28, 1)},
        {"8 bits per pixel", withField16(good, 28, 8)},
        {"16 bits per pixel", withField16(good, 28, 16)},
        {"32 bits per pixel", withField16(good, 28, 32)},
        {"0 bits per pixel", withField16(good, 28, 0)},
        {"run-length compression", withField32(good, 30, 1)},
        {"bit field compression", withField32(good, 30, 3)},
        {"image size of unpadded rows", withField32(good, 34, 27)},
        {"image size one byte short", withField32(good, 34, padded - 1)},
        {"image size past the data", withField32(good, 34, padded + 1)},
        {"image size 0xFFFFFFFF", withField32(good, 34, 0xFFFFFFFFu)},
        {"pixel data one byte short", good.substr(0, good.size() - 1)},
        {"pixel data one row short", good.substr(0, good.size() - rowStride(3))},
        {"no pixel data", good.substr(0, 54)},
    };
}

class BitmapBad : public ::testing::TestWithParam<BadCase>
{
};

// Checks the decoder and the file loader alike, since both must return null and clear the caller's
// info pointer on any refusal.
TEST_P(BitmapBad, IsRefusedWithNothingHandedOut)
{
    const BadCase& c = GetParam();
    // Any non-null value will do, and its own address is at hand. It is never followed; it shows
    // that a refusal sets the pointer to null and does not merely leave it alone.
    BitmapInfo* info = reinterpret_cast<BitmapInfo*>(&info);
    EXPECT_EQ(decode(c.file, &info), nullptr);
    EXPECT_EQ(info, nullptr);

    TempDir dir;
    const std::string path = dir.file("bad.bmp");
    writeFile(path, c.file);
    // Set again because the decoder has just cleared it; otherwise the loader's own clearing would
    // go unproved.
    info = reinterpret_cast<BitmapInfo*>(&info);
    EXPECT_EQ(loadBitmap(path.c_str(), &info), nullptr);
    EXPECT_EQ(info, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, BitmapBad, ::testing::ValuesIn(badCases()),
                         [](const ::testing::TestParamInfo<BadCase>& param) {
                             return testName(param.param.name);
                         });

// On Linux a directory can be opened for reading and fails only when it is read, so it takes a
// different path from the missing file.
TEST(Bitmap, UnreadablePathsGiveNull)
{
    TempDir dir;
    for (const std::string& path : {dir.file("missing.bmp"), dir.path()})
    {
        BitmapInfo* info = nullptr;
        EXPECT_EQ(loadBitmap(path.c_str(), &info), nullptr) << path;
        EXPECT_EQ(info, nullptr);
    }
}

// One image to write and read back. An imageSize of 0 asks the writer to compute the length from
// padded rows; 24 is the stated equivalent for 3x2, two rows of 12 bytes.
struct SaveCase
{
    const char* name;
    int width;
    int height;
    std::uint32_t imageSize;
};

// With the image size left 0 the writer pads rows as the reader expects,
// so odd widths survive the trip either way.
const SaveCase saveCases[] = {
    {"4x2 computed size", 4, 2, 0},
    {"3x2 padded rows, size stated", 3, 2, 24},
    {"3x2 padded rows, computed size", 3, 2, 0},
    {"1x3 padded rows, computed size", 1, 3, 0},
};

class SaveBitmapRoundTrip : public ::testing::TestWithParam<SaveCase>
{
};

// saveBitmap takes pixels in the file's own order and writes them unchanged, while loadBitmap
// swaps blue and red. The pixels from loadBitmap are therefore not ready to be saved again: red
// and blue would end up exchanged in the file.
TEST_P(SaveBitmapRoundTrip, PutsPixelsAt54AndReadsBack)
{
    const SaveCase& c = GetParam();
    const std::string stored = storedPixels(c.width, c.height);
    const std::string source = bmpFile(c.width, c.height, stored, c.imageSize);
    BitmapInfo header = {};
    // The header is copied as raw bytes, so the struct has to match the file's info header field
    // for field, and the machine has to be little-endian.
    std::memcpy(&header, source.data() + 14, sizeof header);

    TempDir dir;
    const std::string path = dir.file("saved.bmp");
    ASSERT_EQ(saveBitmap(path.c_str(), &header,
                         reinterpret_cast<const unsigned char*>(stored.data())),
              0);
    const std::string written = readFile(path);
    // The whole file must match byte for byte, including an image size left at 0: the writer uses
    // the computed length without putting it in the header.
    EXPECT_EQ(written, source);
    std::uint32_t offset = 0;
    std::memcpy(&offset, written.data() + 10, 4);
    EXPECT_EQ(offset, 54u);

    BitmapInfo* info = nullptr;
    unsigned char* pixels = loadBitmap(path.c_str(), &info);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(std::memcmp(info, &header, sizeof header), 0);
    const std::vector<unsigned char> expected = expectedPixels(c.width, c.height);
    EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + expected.size()), expected);
    freeBitmap(pixels, info);
}

INSTANTIATE_TEST_SUITE_P(Table, SaveBitmapRoundTrip, ::testing::ValuesIn(saveCases),
                         [](const ::testing::TestParamInfo<SaveCase>& param) {
                             return testName(param.param.name);
                         });

// A missing parent folder makes the write fail even for a privileged user, which a file permission
// would not ensure.
TEST(SaveBitmap, UnwritablePathFails)
{
    const std::string source = goodFile(1, 1);
    BitmapInfo header = {};
    std::memcpy(&header, source.data() + 14, sizeof header);
    const std::string stored = storedPixels(1, 1);
    EXPECT_EQ(saveBitmap("/nonexistent-folder/x.bmp", &header,
                         reinterpret_cast<const unsigned char*>(stored.data())),
              -1);
}

// The level-0 image OpenGL holds, read back as tightly packed RGB.
std::vector<unsigned char> textureRgb(int width, int height)
{
    std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(width) * height, 0);
    // With the default alignment of 4, a 3x3 read would place rows 12 bytes apart and run past the
    // 27 bytes held here. The alignment is GL state, so it is put back to the default afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return rgb;
}

// Drops the padding from the expected rows to match what textureRgb returns. For 3x3 it keeps
// bytes 0 to 8, 12 to 20 and 24 to 32.
std::vector<unsigned char> tightRgb(int width, int height)
{
    const std::vector<unsigned char> padded = expectedPixels(width, height);
    std::vector<unsigned char> tight;
    for (int y = 0; y < height; ++y)
        tight.insert(tight.end(), padded.begin() + static_cast<long>(y * rowStride(width)),
                     padded.begin() + static_cast<long>(y * rowStride(width) + 3 * width));
    return tight;
}

// Reads the currently bound texture. A level that was not defined reports width 0, while -1 means
// that the query itself did not answer.
GLint levelWidth(int level)
{
    GLint width = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    return width;
}

GLint texParameter(GLenum name)
{
    GLint value = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// createTexture must leave its texture bound, since the helpers query whatever is bound. With a
// single level the minifying filter has to be one that ignores mipmaps, or GL would treat the
// texture as incomplete.
TEST(CreateTexture, PaddedImageWithoutMipmapsIsOneExactLevel)
{
    ensureGlContext();
    TempDir dir;
    const std::string path = dir.file("stars.bmp");
    writeFile(path, goodFile(3, 3));

    const unsigned int name = Engine::instance().createTexture(path, false);
    ASSERT_NE(name, 0u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned int>(bound), name);
    EXPECT_EQ(levelWidth(0), 3);
    EXPECT_EQ(levelWidth(1), 0);
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(textureRgb(3, 3), tightRgb(3, 3));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The context is shared with later tests, so the texture is unbound and deleted here.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &name);
}

// A 2x2 image has two levels, 2 and 1 wide. Its 6-byte rows are padded to 8, so a wrong unpack
// alignment would show in the level-0 pixels.
TEST(CreateTexture, PaddedImageWithMipmapsHasAFullChain)
{
    ensureGlContext();
    TempDir dir;
    const std::string path = dir.file("planet.bmp");
    writeFile(path, goodFile(2, 2));

    const unsigned int name = Engine::instance().createTexture(path, true);
    ASSERT_NE(name, 0u);
    EXPECT_EQ(levelWidth(0), 2);
    EXPECT_EQ(levelWidth(1), 1);
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(textureRgb(2, 2), tightRgb(2, 2));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &name);
}

// The child re-runs this test from the start, so it has a context of its
// own for the engine's teardown at exit.
TEST(CreateTextureDeathTest, UnreadableFileEndsTheProcessSilently)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ensureGlContext();
    TempDir dir;
    const std::string bad = dir.file("bad.bmp");
    // The rest of the file is sound, so the swapped magic alone must cause the exit.
    writeFile(bad, "MB" + goodFile(2, 2).substr(2));
    // Each path must end the process with code 1. The child flushes its output before redirecting
    // it, so text already waiting in the buffer does not land in the captured stream and break the
    // match for silence.
    for (const std::string& path : {dir.file("missing.bmp"), bad, dir.path()})
    {
        // Standard output joins standard error, so "^$" covers both.
        EXPECT_EXIT(
            {
                std::fflush(stdout);
                dup2(2, 1);
                Engine::instance().createTexture(path, true);
            },
            ::testing::ExitedWithCode(1), "^$")
            << path;
    }
}

} // namespace
