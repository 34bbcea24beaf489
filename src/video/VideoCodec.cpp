// VideoCodec: the file's kind is VideoFile's to say.
#include "video/VideoCodec.h"

#include "video/VideoFile.h"

namespace Flight
{

namespace
{
// One table ties each codec's option word to its kind and its display name, and parse, word and
// name search it in opposite directions. The choice by file ending and the check of the container
// both rest on VideoFile.
struct CodecWord
{
    const char* word;
    VideoCodec::Kind kind;
    const char* name;
};

// A new kind needs a row here, or word and name return "" for it; forms lists the words
// separately.
const CodecWord words[] = {
    {"h264", VideoCodec::Kind::H264, "H.264"},
    {"hevc", VideoCodec::Kind::Hevc, "HEVC"},
    {"prores", VideoCodec::Kind::ProRes, "ProRes 422 HQ"},
    {"prores:4444", VideoCodec::Kind::ProRes4444, "ProRes 4444"},
};
} // namespace

const char* const VideoCodec::forms = "h264, hevc, prores or prores:4444";

// The match is exact, so "H264" is refused, and codec is left untouched on failure.
bool VideoCodec::parse(const std::string& text, VideoCodec& codec)
{
    for (const CodecWord& row : words)
        if (text == row.word)
        {
            codec = VideoCodec(row.kind);
            return true;
        }
    return false;
}

VideoCodec VideoCodec::forFile(const std::string& path)
{
    return VideoCodec(VideoFile::isQuickTime(path) ? Kind::ProRes : Kind::H264);
}

std::string VideoCodec::word() const
{
    for (const CodecWord& row : words)
        if (row.kind == shape)
            return row.word;
    return "";
}

std::string VideoCodec::name() const
{
    for (const CodecWord& row : words)
        if (row.kind == shape)
            return row.name;
    return "";
}

std::string VideoCodec::containerProblem(const std::string& path) const
{
    // Tested first, so the .mov advice below is given only for an .mp4.
    if (!VideoFile::isVideo(path))
        return "a " + name() + " video is a FILE.mp4 or FILE.mov, not a folder of PNG files";
    // The MP4 format has no place for ProRes; QuickTime's takes all four.
    if (proRes() && !VideoFile::isQuickTime(path))
        return name() + " goes in a .mov, not an .mp4";
    return "";
}

} // namespace Flight
