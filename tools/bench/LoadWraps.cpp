// LoadWraps: the __wrap_ side of -Wl,--wrap for the probe; each wrapper
// times the real function and adds to the totals.
#include "LoadWraps.h"

#include "gengine/render/Bitmap.h"
#include "Measure.h"

#include <GL/glew.h>
#include <GL/glu.h>

class Shader;

LoadTotals& loadTotals()
{
    static LoadTotals totals;
    return totals;
}

// Shader::load is a member; on this ABI a member call is a plain call with
// the object as the first argument, which is how the wrappers declare it.
extern "C" {
// The texture module reads through the form that prepares memory.
unsigned char* __real__Z10loadBitmapPKcPP10BitmapInfoPFvmmE(const char* path, BitmapInfo** info,
                                                             void (*beforePixels)(std::size_t, std::size_t));
GLint __real_gluBuild2DMipmaps(GLenum target, GLint components, GLint width, GLint height,
                               GLenum format, GLenum type, const void* data);
void __real_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                         GLsizei height, GLint border, GLenum format, GLenum type,
                         const void* pixels);
void __real__ZN6Shader4loadEPKcS1_(Shader* self, const char* vertexPath,
                                    const char* fragmentPath);

unsigned char* __wrap__Z10loadBitmapPKcPP10BitmapInfoPFvmmE(const char* path, BitmapInfo** info,
                                                             void (*beforePixels)(std::size_t, std::size_t))
{
    const std::int64_t start = monotonicNs();
    unsigned char* pixels = __real__Z10loadBitmapPKcPP10BitmapInfoPFvmmE(path, info, beforePixels);
    loadTotals().bitmapNs += monotonicNs() - start;
    ++loadTotals().bitmapCalls;
    return pixels;
}

GLint __wrap_gluBuild2DMipmaps(GLenum target, GLint components, GLint width, GLint height,
                               GLenum format, GLenum type, const void* data)
{
    const std::int64_t start = monotonicNs();
    const GLint result =
        __real_gluBuild2DMipmaps(target, components, width, height, format, type, data);
    loadTotals().mipmapNs += monotonicNs() - start;
    ++loadTotals().mipmapCalls;
    return result;
}

void __wrap_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                         GLsizei height, GLint border, GLenum format, GLenum type,
                         const void* pixels)
{
    // Render targets pass no pixels; only image uploads count here.
    const std::int64_t start = monotonicNs();
    __real_glTexImage2D(target, level, internalFormat, width, height, border, format, type,
                        pixels);
    if (pixels != nullptr)
    {
        loadTotals().uploadNs += monotonicNs() - start;
        ++loadTotals().uploadCalls;
    }
}

void __wrap__ZN6Shader4loadEPKcS1_(Shader* self, const char* vertexPath,
                                   const char* fragmentPath)
{
    const std::int64_t start = monotonicNs();
    __real__ZN6Shader4loadEPKcS1_(self, vertexPath, fragmentPath);
    loadTotals().shaderNs += monotonicNs() - start;
    ++loadTotals().shaderCalls;
}
}
