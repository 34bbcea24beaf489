// FileBytes: whole files read into memory, and the little-endian fields of
// the binary formats the loaders parse from there.
#pragma once

#include <cstdint>
#include <vector>

namespace GE
{

class FileBytes
{
public:
    // Reads the file at path to its end into bytes; false if it cannot be
    // opened or a read fails. Nothing trusts a size from seeking: a
    // directory opens here too, and simply yields no bytes.
    static bool read(const char* path, std::vector<unsigned char>& bytes);

    static std::uint16_t little16(const unsigned char* at);
    static std::uint32_t little32(const unsigned char* at);
};

} // namespace GE
