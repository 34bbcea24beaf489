// VideoFile: the last four characters decide.
#include "video/VideoFile.h"

#include <algorithm>
#include <cctype>

namespace Flight
{

namespace
{
// Reduces a path to its last four characters in lower case, which both tests compare.
std::string ending(const std::string& path)
{
    // A bare ".mp4" has no name before its ending and gives "", while "a.mp4" passes.
    if (path.size() <= 4)
        return "";
    std::string tail = path.substr(path.size() - 4);
    // tolower is undefined for negative values, hence unsigned char.
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail;
}
} // namespace

bool VideoFile::isVideo(const std::string& path)
{
    return ending(path) == ".mp4" || ending(path) == ".mov";
}

bool VideoFile::isQuickTime(const std::string& path)
{
    return ending(path) == ".mov";
}

} // namespace Flight
