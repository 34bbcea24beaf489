// FileBytes: reads in fixed chunks, so the buffer grows with what is really
// there and never with what a header or a seek claims.
#include "FileBytes.h"

#include <cstdio>

namespace GE
{

namespace
{
const std::size_t readChunk = 64 * 1024;
} // namespace

bool FileBytes::read(const char* path, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    std::size_t got = 0;
    do
    {
        const std::size_t used = bytes.size();
        bytes.resize(used + readChunk);
        got = std::fread(bytes.data() + used, 1, readChunk, file);
        bytes.resize(used + got);
    } while (got == readChunk);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

std::uint16_t FileBytes::little16(const unsigned char* at)
{
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

std::uint32_t FileBytes::little32(const unsigned char* at)
{
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

} // namespace GE
