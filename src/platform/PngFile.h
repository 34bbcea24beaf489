// PngFile: 8-bit RGB pixels as a PNG file, through libpng.
#pragma once

#include <cstddef>
#include <string>

class PngFile
{
public:
    // Writes width x height pixels, 3 bytes each, as an 8-bit RGB PNG to
    // the open file descriptor fd, which it closes. The picture's top row
    // starts at top; each next row lies rowStride bytes further on, which
    // is negative for rows stored bottom-up. False with the reason in
    // error; a failed write names the system's reason. A comment, if
    // given, goes into a text chunk before the pixels.
    static bool write(int fd, int width, int height, const unsigned char* top,
                      std::ptrdiff_t rowStride, std::string& error,
                      const std::string& comment = "");
    // The comment a PNG file carries before its pixels, "" when it has
    // none or is not a PNG.
    static std::string comment(const std::string& path);
};
