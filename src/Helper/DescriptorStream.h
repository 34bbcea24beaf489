// DescriptorStream: an output stream on an open file descriptor, which it
// owns and closes when it goes. Without one (a negative descriptor) it is a
// stream in a failed state that drops whatever it is given.
#pragma once

#include <ext/stdio_filebuf.h>

#include <ostream>

class DescriptorStream : public std::ostream
{
public:
    explicit DescriptorStream(int descriptor);
    ~DescriptorStream() override = default;

    DescriptorStream(const DescriptorStream&) = delete;
    DescriptorStream& operator=(const DescriptorStream&) = delete;

private:
    __gnu_cxx::stdio_filebuf<char> buffer;
};
