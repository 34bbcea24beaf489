// JpegFile: libjpeg reports a fatal error through a callback that must not
// return, so the callback jumps back into decode. Nothing between the jump
// and its target has a destructor: decode holds only plain C state, and
// the pixels it fills are one malloc'd block that read frees on every path.
#include "JpegFile.h"

#include "Image.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <memory>

namespace
{
struct ErrorJump
{
    jpeg_error_mgr manager;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jumpBack(j_common_ptr info)
{
    ErrorJump* jump = reinterpret_cast<ErrorJump*>(info->err);
    (*info->err->format_message)(info, jump->message);
    std::longjmp(jump->back, 1);
}

// libjpeg steps over a damaged or missing stretch with a warning and
// fills it in grey; a map with a grey hole is no map, so a warning fails
// the read too. Its text is kept for the message; trace output is not.
void noteWarning(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    ErrorJump* jump = reinterpret_cast<ErrorJump*>(info->err);
    if (jump->manager.num_warnings++ == 0)
        (*info->err->format_message)(info, jump->message);
}

const unsigned largest = 16384;

// The picture's rows top first, three bytes a texel, into *pixels (the
// caller frees it, also after a failure); 0 on success, else a message in
// jump.message: 1 for libjpeg's error or first warning, 2 for a picture
// we do not take.
int decode(std::FILE* file, ErrorJump& jump, unsigned char* volatile* pixels, unsigned* width, unsigned* height)
{
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&jump.manager);
    jump.manager.error_exit = jumpBack;
    jump.manager.emit_message = noteWarning;
    if (setjmp(jump.back))
    {
        jpeg_destroy_decompress(&info);
        return 1;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3 || info.output_width % 4 != 0 || info.output_width > largest ||
        info.output_height > largest)
    {
        jpeg_destroy_decompress(&info);
        std::snprintf(jump.message, sizeof jump.message,
                      "not an RGB picture whose width is a multiple of 4, at most %u texels wide and high", largest);
        return 2;
    }
    *width = info.output_width;
    *height = info.output_height;
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * 3;
    *pixels = static_cast<unsigned char*>(std::malloc(stride * info.output_height));
    if (*pixels == nullptr)
    {
        jpeg_destroy_decompress(&info);
        std::snprintf(jump.message, sizeof jump.message, "out of memory");
        return 2;
    }
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW rows[1] = {*pixels + stride * info.output_scanline};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return jump.manager.num_warnings > 0 ? 1 : 0;
}

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
} // namespace

bool JpegFile::read(const std::string& path, Image& out, std::string& error)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
    {
        error = "cannot open " + path;
        return false;
    }
    ErrorJump jump;
    jump.message[0] = '\0';
    unsigned char* volatile pixels = nullptr;
    unsigned width = 0;
    unsigned height = 0;
    const int result = decode(file.get(), jump, &pixels, &width, &height);
    if (result != 0)
    {
        std::free(pixels);
        error = path + ": " + jump.message;
        return false;
    }
    Image picture(static_cast<int>(width), static_cast<int>(height));
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
        {
            const unsigned char* c = pixels + 3 * (static_cast<std::size_t>(y) * width + x);
            picture.at(static_cast<int>(x), static_cast<int>(height - 1 - y)) =
                Colour{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f};
        }
    std::free(pixels);
    out = std::move(picture);
    return true;
}
