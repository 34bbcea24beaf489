// LoadWraps: time spent in the loaders Engine::init reaches, gathered by
// link-time wrapping (-Wl,--wrap) of the product's own functions, so the
// probe runs the unchanged Engine::init and still sees its parts.
//
// Only calls that cross object files can be wrapped: loadBitmap (file read
// and colour swap), gluBuild2DMipmaps (scaling and the mipmap chain),
// glTexImage2D with pixels (the star map's single level) and Shader::load
// (file read, compile, link, validate).
#pragma once

#include <cstdint>

struct LoadTotals
{
    std::int64_t bitmapNs = 0;
    int bitmapCalls = 0;
    std::int64_t mipmapNs = 0;
    int mipmapCalls = 0;
    std::int64_t uploadNs = 0;
    int uploadCalls = 0;
    std::int64_t shaderNs = 0;
    int shaderCalls = 0;
};

LoadTotals& loadTotals();

