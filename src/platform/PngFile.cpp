// PngFile: libpng's error path long-jumps, so the encoding lives in a frame
// that holds nothing with a destructor.
#include "platform/PngFile.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{
// Leaves encode by jumping back to its setjmp. The message is stored first because nothing after
// png_longjmp runs, and libpng requires that an error handler does not return.
void pngError(png_structp png, png_const_charp message)
{
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}

// Stands in for libpng's default handler, which would print warnings to stderr.
void pngWarning(png_structp, png_const_charp) {}

// Shared by encode, which writes the key, and comment(), which searches for it.
const char* const commentKey = "Comment";

// libpng's own writer says only "Write Error"; this one gives the system's
// reason, such as a full disk.
void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
    // A short count goes through png_error and pngError back to encode's setjmp, so a failed write
    // ends the whole encoding.
    if (std::fwrite(data, 1, length, file) != length)
        png_error(png, std::strerror(errno));
}

void pngFlush(png_structp png)
{
    auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
    if (std::fflush(file) != 0)
        png_error(png, std::strerror(errno));
}

bool encode(std::FILE* file, int width, int height, const unsigned char* top,
            std::ptrdiff_t rowStride, const char* comment, std::string* error)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, pngError, pngWarning);
    if (png == nullptr)
    {
        *error = "libpng could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // An error in a libpng call below arrives here a second time with a nonzero value, after
    // pngError has filled error. png and info are set before setjmp and stay unchanged until the
    // cleanup, so both are still valid after the jump.
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, file, pngWrite, pngFlush);
    // Quick to write: a frame or a render waits for it.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_text text = {};
    // The text has to be set before png_write_info, which puts it ahead of the pixels: comment()
    // stops at IDAT and would miss a later one.
    if (comment[0] != '\0')
    {
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<png_charp>(commentKey);
        text.text = const_cast<png_charp>(comment);
        text.text_length = std::strlen(comment);
        png_set_text(png, info, &text, 1);
    }
    png_write_info(png, info);
    // The offset is signed. For three bottom-up rows of 8 bytes, top is base + 16 and rowStride is
    // -8, which reads offsets 16, 8 and 0.
    for (int row = 0; row < height; ++row)
        png_write_row(png, top + row * rowStride);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

bool PngFile::write(int fd, int width, int height, const unsigned char* top,
                    std::ptrdiff_t rowStride, std::string& error, const std::string& comment)
{
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr)
    {
        // No stream took over fd, so it is closed here, after errno is read, since close may
        // change it.
        error = std::strerror(errno);
        close(fd);
        return false;
    }
    const bool written = encode(file, width, height, top, rowStride, comment.c_str(), &error);
    // fclose also closes fd and flushes what stdio still buffers, so a full disk may show only
    // here. It runs after a failed encode too, whose own reason is then kept.
    const bool closed = std::fclose(file) == 0;
    if (written && !closed)
        error = std::strerror(errno);
    return written && closed;
}

std::string PngFile::comment(const std::string& path)
{
    // The chunks before the pictures' data, read by hand: a length, a type,
    // the data and a CRC each. Only a short uncompressed text is looked at.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return "";
    unsigned char signature[8] = {};
    std::string found;
    const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    bool going = std::fread(signature, 1, 8, file) == 8 &&
                 std::memcmp(signature, pngSignature, 8) == 0;
    while (going)
    {
        unsigned char head[8] = {};
        if (std::fread(head, 1, 8, file) != 8)
            break;
        // Lengths are big-endian: 00 00 00 0D is 13.
        const unsigned long length = (static_cast<unsigned long>(head[0]) << 24) |
                                     (static_cast<unsigned long>(head[1]) << 16) |
                                     (static_cast<unsigned long>(head[2]) << 8) | head[3];
        const std::string type(reinterpret_cast<const char*>(head + 4), 4);
        // The length limit also bounds the allocation below; a longer chunk ends the search.
        if (type == "IDAT" || type == "IEND" || length > 4096)
            break;
        std::string data(length, '\0');
        if (length > 0 && std::fread(&data[0], 1, length, file) != length)
            break;
        // The added NUL is the separator tEXt puts after its key, so "Comments" does not match.
        // Data of "Comment", NUL, "night" gives "night".
        const std::string key = std::string(commentKey) + '\0';
        if (type == "tEXt" && data.compare(0, key.size(), key) == 0)
        {
            found = data.substr(key.size());
            break;
        }
        going = std::fseek(file, 4, SEEK_CUR) == 0; // the CRC
    }
    std::fclose(file);
    return found;
}
