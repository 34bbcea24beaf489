// OutputKind: the ending decides, in any case of letters.
#include "video/OutputKind.h"

#include "video/Mp4Output.h"
#include "video/PngFolderOutput.h"

#include <algorithm>
#include <cctype>

namespace Flight
{

// Chooses between the two kinds of output and hands the caller sole ownership of one that is set
// up but not yet opened. Both factories ask isVideo; forPiece asks it about the whole render's
// output and not the piece's own path, since a piece's file name goes on after ".mp4" and would be
// taken for a folder.
bool OutputKind::isVideo(const std::string& path)
{
    const std::string ending = ".mp4";
    // A bare ".mp4" has no name before its ending and counts as a folder. Shorter paths must leave
    // here too, or the subtraction below would wrap round.
    if (path.size() <= ending.size())
        return false;
    std::string tail = path.substr(path.size() - ending.size());
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ending;
}

std::unique_ptr<VideoOutput> OutputKind::forPath(const std::string& path, int width, int height,
                                                 int fps, std::size_t expectedFrames)
{
    if (isVideo(path))
        return std::make_unique<Mp4Output>(path, width, height, fps);
    return std::make_unique<PngFolderOutput>(path, width, height, expectedFrames);
}

std::unique_ptr<VideoOutput> OutputKind::forPiece(const std::string& output,
                                                  const std::string& path,
                                                  const RenderStamp& piece)
{
    if (isVideo(output))
    {
        auto video = std::make_unique<Mp4Output>(path, piece.width, piece.height, piece.fps);
        video->asPiece(piece);
        return video;
    }
    // The whole video's total, not the piece's length, sets the digits in frame names, so pieces
    // sharing a folder number alike.
    auto folder = std::make_unique<PngFolderOutput>(path, piece.width, piece.height, piece.total);
    folder->asPiece(piece.first);
    return folder;
}

} // namespace Flight
