// JpegFile: a photograph read into an Image through libjpeg, turned so
// that its top row (north on a map) becomes the Image's last row, the top
// of the BMP it is saved as.
#pragma once

#include <string>

class Image;

class JpegFile
{
public:
    // Reads an 8-bit RGB or grey JPEG of any size; a missing, truncated or
    // damaged file gives false and a reason in error, never an exit.
    static bool read(const std::string& path, Image& out, std::string& error);
};
