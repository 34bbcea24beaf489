// Texture: reads the file with the BMP reader and uploads it.
#include "gengine/render/Texture.h"

#include "gengine/render/Bitmap.h"
#include "platform/FreshMemory.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdlib>

namespace
{
// The file's pixels, the driver's copy at four bytes a texel with its
// mipmaps, and the scaling library's working images: about twelve bytes a
// texel in fresh memory.
const std::size_t freshBytesPerTexel = 12;
// The star map, the largest texture the scene has, needs about 100 MB; a
// larger image pays for its pages as they are written, rather than making
// gigabytes resident at once on a small machine.
const std::size_t maxPreparedBytes = std::size_t(128) << 20;

// Only for a file the reader takes, as its checked headers say.
void prepareFor(std::size_t width, std::size_t height)
{
    FreshMemory::prepare(std::min(freshBytesPerTexel * width * height, maxPreparedBytes));
}
} // namespace

unsigned int createTexture(const std::string& path, bool mipmaps)
{
    BitmapInfo* info = nullptr;
    unsigned char* pixels = loadBitmap(path.c_str(), &info, prepareFor);
    if (pixels == nullptr)
        std::exit(1); // an unreadable texture is fatal, and silent

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Rows arrive padded to 4 bytes, which is OpenGL's default unpack
    // alignment, so any width reads correctly.
    if (mipmaps)
    {
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gluBuild2DMipmaps(GL_TEXTURE_2D, 3, info->width, info->height, GL_RGB, GL_UNSIGNED_BYTE,
                          pixels);
    }
    else
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, info->width, info->height, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, pixels);
    }
    freeBitmap(pixels, info);
    return name;
}
