// VideoProbe: reads back what a render wrote, the way a player or an image
// viewer would: an MP4 decoded frame by frame through libavformat and
// libavcodec, a PNG through libpng. Pixels come out as RGB, rows from the
// top.
#pragma once

#include <string>
#include <vector>

struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

class VideoProbe
{
public:
    VideoProbe() = default;
    ~VideoProbe();
    VideoProbe(const VideoProbe&) = delete;
    VideoProbe& operator=(const VideoProbe&) = delete;

    // Opens the container and the decoder of its video stream; false with
    // the reason in error().
    bool open(const std::string& path);
    // The next decoded frame; false at the end or on a fault (error() says).
    bool next(Picture& picture);

    const std::string& codecName() const { return codec; }
    int width() const;
    int height() const;
    // Frames a second as the container states them.
    double frameRate() const;
    const std::string& error() const { return fault; }

    // Decodes the whole file: its frame count, or -1 with the reason.
    static int countFrames(const std::string& path, std::string& error);

private:
    bool receive(Picture& picture);

    struct State;
    State* state = nullptr;
    std::string codec;
    std::string fault;
};

// The PNG file at path as RGB; an empty picture if it cannot be read.
Picture readPngFile(const std::string& path);

// The mean of |a - b| over every channel of two pictures of one size, and
// the share of channels that differ by more than tolerance.
double meanDifference(const Picture& a, const Picture& b);
double shareDifferent(const Picture& a, const Picture& b, int tolerance);
