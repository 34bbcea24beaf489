// Screenshot: read back, name, create exclusively, encode with libpng.
#include "screen/Screenshot.h"

#include <GL/glew.h>

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// Names tried for one second before giving up.
const int maxSuffix = 1000;

void pngError(png_structp png, png_const_charp message)
{
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// libpng's own writer says only "Write Error"; this one gives the system's
// reason, such as a full disk.
void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, file) != length)
        png_error(png, std::strerror(errno));
}

void pngFlush(png_structp png)
{
    auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
    if (std::fflush(file) != 0)
        png_error(png, std::strerror(errno));
}

// libpng's error path long-jumps; nothing with a destructor lives in the
// frame that set the jump.
bool encode(std::FILE* file, int width, int height, const unsigned char* rgb, std::string* error)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, pngError, pngWarning);
    if (png == nullptr)
    {
        *error = "libpng could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, file, pngWrite, pngFlush);
    // Quick to write: the frame waits for it.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < height; ++row)
        png_write_row(png, rgb + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * 3);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

std::string Screenshot::fileName(std::time_t when, int suffix)
{
    std::tm local = {};
    localtime_r(&when, &local);
    char stamp[64] = {};
    std::strftime(stamp, sizeof stamp, "velmora-%Y-%m-%d-%H-%M-%S", &local);
    std::string name = stamp;
    if (suffix > 1)
        name += "-" + std::to_string(suffix);
    return name + ".png";
}

bool Screenshot::writePng(int fd, int width, int height, const std::vector<unsigned char>& rgb,
                          std::string& error)
{
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr)
    {
        error = std::strerror(errno);
        close(fd);
        return false;
    }
    const bool written = encode(file, width, height, rgb.data(), &error);
    const bool closed = std::fclose(file) == 0;
    if (written && !closed)
        error = std::strerror(errno);
    return written && closed;
}

std::string Screenshot::save(const std::string& folder, int width, int height, std::time_t when,
                             std::string& error)
{
    if (width < 1 || height < 1)
    {
        error = "the window has no pixels";
        return "";
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<unsigned char> bottomUp(rowBytes * static_cast<std::size_t>(height));
    glPushAttrib(GL_PIXEL_MODE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    glPopClientAttrib();
    glPopAttrib();
    // OpenGL counts rows from the bottom, PNG from the top.
    std::vector<unsigned char> topDown(bottomUp.size());
    for (int row = 0; row < height; ++row)
        std::memcpy(&topDown[static_cast<std::size_t>(height - 1 - row) * rowBytes],
                    &bottomUp[static_cast<std::size_t>(row) * rowBytes], rowBytes);

    for (int suffix = 1; suffix <= maxSuffix; ++suffix)
    {
        const std::string path = folder + "/" + fileName(when, suffix);
        // Created only if absent: another shot in the same second, or any
        // file of that name, is never replaced.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
        {
            error = path + ": " + std::strerror(errno);
            return "";
        }
        if (!writePng(fd, width, height, topDown, error))
        {
            unlink(path.c_str());
            error = path + ": " + error;
            return "";
        }
        return path;
    }
    error = "no free file name in " + folder;
    return "";
}
