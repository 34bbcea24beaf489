// OutputKind: the output a path asks for. A path ending in ".mp4" is a
// video in an MP4 file, one ending in ".mov" a QuickTime one; any other
// path is a folder of numbered PNG files.
#pragma once

#include "video/RenderStamp.h"
#include "video/VideoCodec.h"
#include "video/VideoOutput.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Flight
{

class OutputKind
{
public:
    static bool isVideo(const std::string& path);
    // A video in QuickTime's MOV rather than an MP4.
    static bool isQuickTime(const std::string& path);

    // The output for frames of width x height at fps frames a second, of
    // which there will be about expectedFrames; a video's in codec.
    static std::unique_ptr<VideoOutput> forPath(const std::string& path, int width, int height,
                                                int fps, std::size_t expectedFrames,
                                                const VideoCodec& codec = VideoCodec());
    // The output for one piece of a longer render to output (which decides
    // the kind), its frames those of the stamp, written at piecePath.
    static std::unique_ptr<VideoOutput> forPiece(const std::string& output,
                                                 const std::string& piecePath,
                                                 const RenderStamp& piece,
                                                 const VideoCodec& codec = VideoCodec());
};

} // namespace Flight
