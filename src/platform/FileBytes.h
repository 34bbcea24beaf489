// FileBytes: whole files read into memory, and the little-endian fields of
// the binary formats the loaders parse from there.
//
// Every reader of the program's input files (configuration, textures,
// shader sources, models) comes through read(), so one policy holds for
// all of them: only a regular file is read, never more than the largest
// valid file of its kind, and nothing at the path can make the read block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace GE
{

class FileBytes
{
public:
    // Reads the regular file at path to its end into bytes. False, with
    // bytes empty, if it cannot be opened, is not a regular file (a
    // directory, a FIFO, a device), holds more than maxBytes, or a read
    // fails.
    static bool read(const char* path, std::size_t maxBytes, std::vector<unsigned char>& bytes);

    // Opens the regular file at path for reading under the same policy as
    // read() and stores its length in size. -1 if it cannot be opened, is
    // not a regular file or holds more than maxBytes. The caller closes it.
    static int openRegular(const char* path, std::size_t maxBytes, std::size_t& size);

    // Reads exactly length bytes from file into at, the way read() reads
    // (a signal does not cut it short). False if the file ends first or a
    // read fails.
    static bool readExactly(int file, unsigned char* at, std::size_t length);

    static std::uint16_t little16(const unsigned char* at);
    static std::uint32_t little32(const unsigned char* at);
};

} // namespace GE
