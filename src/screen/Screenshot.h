// Screenshot: the window's back buffer as a PNG file named by date and
// time, never replacing a file that is already there.
#pragma once

#include <ctime>
#include <string>
#include <vector>

class Screenshot
{
public:
    // "velmora-2026-12-16-08-41-07.png" for that local time; with suffix n
    // above 1, "velmora-2026-12-16-08-41-07-n.png".
    static std::string fileName(std::time_t when, int suffix);

    // Reads the bound framebuffer's back buffer (width x height from the
    // bottom left) and writes it into folder under the first free name for
    // when. Returns the path written, or "" with the reason in error.
    static std::string save(const std::string& folder, int width, int height, std::time_t when,
                            std::string& error);

    // Writes rgb (rows top to bottom, 3 bytes a pixel) as an 8-bit RGB
    // PNG to the open file descriptor fd, which it closes.
    static bool writePng(int fd, int width, int height, const std::vector<unsigned char>& rgb,
                         std::string& error);
};
