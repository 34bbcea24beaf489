// VideoCodec: what a video's pictures are encoded as (--codec). H.264 in an
// MP4 plays everywhere; HEVC in an MP4 takes the 8K 360° videos and large
// dome masters that H.264's levels leave to few decoders; ProRes in a MOV
// is what an editor takes without loss of its own, 422 HQ or 4444, both
// ten bits a channel and every frame a key frame.
#pragma once

#include <string>

namespace Flight
{

class VideoCodec
{
public:
    enum class Kind
    {
        H264,
        Hevc,
        ProRes,     // 422 HQ
        ProRes4444
    };

    VideoCodec() = default;
    explicit VideoCodec(Kind kind) : shape(kind) {}

    // "h264", "hevc", "prores" or "prores:4444".
    static bool parse(const std::string& text, VideoCodec& codec);
    static const char* const forms;
    // The codec a video file's ending asks for when none is given: ProRes
    // for .mov, H.264 for anything else.
    static VideoCodec forFile(const std::string& path);

    Kind kind() const { return shape; }
    bool proRes() const { return shape == Kind::ProRes || shape == Kind::ProRes4444; }
    // The option's word for it.
    std::string word() const;
    // "H.264", "HEVC", "ProRes 422 HQ", "ProRes 4444".
    std::string name() const;
    // Why the codec cannot go in the file (by its ending), or "".
    std::string containerProblem(const std::string& path) const;

    bool operator==(const VideoCodec& other) const { return shape == other.shape; }

private:
    Kind shape = Kind::H264;
};

} // namespace Flight
