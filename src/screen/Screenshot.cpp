// Screenshot: read back, turn right way up, write under a stamped name.
#include "screen/Screenshot.h"

#include "platform/PngFile.h"
#include "platform/StampedFile.h"

#include <GL/glew.h>

#include <cstring>
#include <unistd.h>


std::string Screenshot::fileName(std::time_t when, int suffix)
{
    return StampedFile::name("velmora", when, suffix, ".png");
}

bool Screenshot::writePng(int fd, int width, int height, const std::vector<unsigned char>& rgb,
                          std::string& error)
{
    return PngFile::write(fd, width, height, rgb.data(), static_cast<std::ptrdiff_t>(width) * 3,
                          error);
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

    // Created only if absent: another shot in the same second, or any file
    // of that name, is never replaced.
    std::string path;
    const int fd = StampedFile::create(folder, "velmora", ".png", when, path, error);
    if (fd < 0)
        return "";
    if (!writePng(fd, width, height, topDown, error))
    {
        unlink(path.c_str());
        error = path + ": " + error;
        return "";
    }
    return path;
}
