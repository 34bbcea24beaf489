// VideoOutput: where rendered frames go. A path ending in ".mp4" is an
// H.264 video in an MP4 file; any other path is a folder of numbered PNG
// files. Nothing already there is replaced, and after a failure nothing
// half-made is left behind.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace Flight
{

class VideoOutput
{
public:
    virtual ~VideoOutput() = default;

    // The output for frames of width x height at fps frames a second, of
    // which there will be about expectedFrames.
    static std::unique_ptr<VideoOutput> forPath(const std::string& path, int width, int height,
                                                int fps, std::size_t expectedFrames);
    static bool isVideoPath(const std::string& path);

    // Creates the file or folder. False, with nothing left behind, when it
    // cannot be made or is already there.
    virtual bool open(std::string& error) = 0;
    // One frame: width x height RGB pixels, 3 bytes each, rows packed
    // bottom-up as OpenGL reads them.
    virtual bool addFrame(const unsigned char* rgb, std::string& error) = 0;
    // Completes the output with the frames so far, so it plays.
    virtual bool finish(std::string& error) = 0;
    // Removes whatever open and addFrame made.
    virtual void discard() = 0;

    // What a person is told the output is: the path.
    virtual const std::string& path() const = 0;
};

} // namespace Flight
