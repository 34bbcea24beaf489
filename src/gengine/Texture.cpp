// Texture: reads the file with the BMP reader and uploads it.
#include "gengine/Texture.h"

#include "gengine/Bitmap.h"
#include "platform/FreshMemory.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cstdlib>
#include <sys/stat.h>

unsigned int createTexture(const std::string& path, bool mipmaps)
{
    // The file's bytes, the driver's copy at four bytes a texel with its
    // mipmaps, and the scaling library's working images: about four times
    // the file in fresh memory.
    struct stat file = {};
    if (::stat(path.c_str(), &file) == 0 && file.st_size > 0)
        FreshMemory::prepare(4 * static_cast<std::size_t>(file.st_size));

    BitmapInfo* info = nullptr;
    unsigned char* pixels = loadBitmap(path.c_str(), &info);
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
