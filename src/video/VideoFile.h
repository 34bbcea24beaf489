// VideoFile: what a path's ending, in any case of letters, says it is: an
// MP4 (".mp4"), a QuickTime MOV (".mov"), or no video at all.
#pragma once

#include <string>

namespace Flight
{

class VideoFile
{
public:
    static bool isVideo(const std::string& path);
    static bool isQuickTime(const std::string& path);
};

} // namespace Flight
