// DescriptorStream: the standard library's buffer on a descriptor.
#include "Helper/DescriptorStream.h"

namespace
{
// Lines are flushed one at a time by whoever writes them; this only
// gathers the pieces of one.
const std::size_t bufferBytes = 4096;
} // namespace

DescriptorStream::DescriptorStream(int descriptor)
    : std::ostream(nullptr), buffer(descriptor, std::ios::out, bufferBytes)
{
    if (descriptor >= 0 && buffer.is_open())
        rdbuf(&buffer);
    else
        setstate(std::ios::badbit);
}
