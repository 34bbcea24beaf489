// FileBytes: the file is opened without blocking, so a FIFO nobody writes
// to cannot stall start-up, and its type is checked on the open descriptor,
// so nothing can be swapped in between the check and the read. The buffer
// grows with what is really read, never with what a header or a seek
// claims, and stops one byte past the kind's limit.
#include "platform/FileBytes.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace GE
{

namespace
{
const std::size_t readChunk = 64 * 1024;

// Reads to the end or to one byte past maxBytes, whichever comes first.
bool readAll(int file, std::size_t maxBytes, std::vector<unsigned char>& bytes)
{
    for (;;)
    {
        const std::size_t used = bytes.size();
        if (used > maxBytes)
            return false;
        const std::size_t want = std::min(readChunk, maxBytes + 1 - used);
        bytes.resize(used + want);
        const ssize_t got = ::read(file, bytes.data() + used, want);
        if (got < 0 && errno == EINTR)
        {
            bytes.resize(used);
            continue;
        }
        if (got < 0)
            return false;
        bytes.resize(used + static_cast<std::size_t>(got));
        if (got == 0)
            return true;
    }
}
} // namespace

bool FileBytes::read(const char* path, std::size_t maxBytes, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    std::size_t size = 0;
    const int file = openRegular(path, maxBytes, size);
    if (file < 0)
        return false;
    bytes.reserve(size + 1);
    const bool ok = readAll(file, maxBytes, bytes);
    ::close(file);
    if (!ok)
        bytes.clear();
    return ok;
}

int FileBytes::openRegular(const char* path, std::size_t maxBytes, std::size_t& size)
{
    size = 0;
    if (path == nullptr)
        return -1;
    const int file = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return -1;
    struct stat status = {};
    const bool regular = ::fstat(file, &status) == 0 && S_ISREG(status.st_mode);
    if (!regular || static_cast<std::uintmax_t>(status.st_size) > maxBytes)
    {
        ::close(file);
        return -1;
    }
    size = static_cast<std::size_t>(status.st_size);
    return file;
}

bool FileBytes::readExactly(int file, unsigned char* at, std::size_t length)
{
    std::size_t done = 0;
    while (done < length)
    {
        const ssize_t got = ::read(file, at + done, length - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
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
