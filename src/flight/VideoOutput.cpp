// VideoOutput: the kind of output follows the path's ending.
#include "flight/VideoOutput.h"

#include "flight/Mp4Output.h"
#include "flight/PngFolderOutput.h"

#include <algorithm>
#include <cctype>

namespace Flight
{

bool VideoOutput::isVideoPath(const std::string& path)
{
    const std::string ending = ".mp4";
    // The name must be longer than the ending, so a bare ".mp4" counts as a folder; shorter paths
    // would make the subtraction below wrap.
    if (path.size() <= ending.size())
        return false;
    std::string tail = path.substr(path.size() - ending.size());
    // Lower-cased so "a.MP4" matches too; taken as unsigned char because std::tolower is undefined
    // for negative values.
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ending;
}

std::unique_ptr<VideoOutput> VideoOutput::forPath(const std::string& path, int width, int height,
                                                  int fps, std::size_t expectedFrames)
{
    // Only the video takes fps, and only the folder takes expectedFrames.
    if (isVideoPath(path))
        return std::make_unique<Mp4Output>(path, width, height, fps);
    return std::make_unique<PngFolderOutput>(path, width, height, expectedFrames);
}

} // namespace Flight
