// OutputKind: the ending decides (VideoFile).
#include "video/OutputKind.h"

#include "video/Mp4Output.h"
#include "video/PngFolderOutput.h"
#include "video/VideoFile.h"


namespace Flight
{

bool OutputKind::isVideo(const std::string& path)
{
    return VideoFile::isVideo(path);
}

bool OutputKind::isQuickTime(const std::string& path)
{
    return VideoFile::isQuickTime(path);
}

std::unique_ptr<VideoOutput> OutputKind::forPath(const std::string& path, int width, int height,
                                                 int fps, std::size_t expectedFrames,
                                                 const VideoCodec& codec)
{
    if (isVideo(path))
        return std::make_unique<Mp4Output>(path, width, height, fps, codec);
    return std::make_unique<PngFolderOutput>(path, width, height, expectedFrames);
}

std::unique_ptr<VideoOutput> OutputKind::forPiece(const std::string& output,
                                                  const std::string& path,
                                                  const RenderStamp& piece,
                                                  const VideoCodec& codec)
{
    if (isVideo(output))
    {
        auto video =
            std::make_unique<Mp4Output>(path, piece.width, piece.height, piece.fps, codec);
        video->asPiece(piece);
        if (isQuickTime(output))
            video->asQuickTime();
        return video;
    }
    auto folder = std::make_unique<PngFolderOutput>(path, piece.width, piece.height, piece.total);
    folder->asPiece(piece.first);
    folder->stampFrames(piece);
    return folder;
}

} // namespace Flight
