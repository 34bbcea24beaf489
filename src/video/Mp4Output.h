// Mp4Output: H.264 or HEVC in an MP4 file, or ProRes (or either of the
// others) in a QuickTime MOV, through libavformat and libavcodec. The
// colours are BT.709's, converted so and tagged so (primaries, transfer
// and matrix), and a whole video has its index before its pictures, so a
// browser plays it while it loads. Video has even sides: an odd width or
// height loses its last column or row. The video is written under a hidden name beside it and takes its
// own name only once finished, so a render that is killed leaves no
// half-made file in the way of the next.
//
// Key frames fall every keyInterval frames counted from the whole video's
// first, and each interval is encoded from its own frames alone (a fixed
// quantiser, a fixed pattern of frame types, a fixed number of encoder
// threads). A piece of the video that starts on a key frame is therefore
// encoded exactly as the same frames are in one whole render, and pieces
// put back together end to end are that render.
//
// Each frame is converted and encoded on a thread of its own while the next
// is drawn, in frame order; a failure makes the next addFrame or finish
// fail. The next frame is drawn into a second frame of the output's own,
// or, for a large one, into the same once it is converted.
#pragma once

#include "platform/HiddenFile.h"
#include "video/FrameLanes.h"
#include "video/RenderStamp.h"
#include "video/VideoCodec.h"
#include "video/VideoOutput.h"

#include <cstdint>
#include <memory>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace Flight
{

class Soundtrack;
class VideoLibraries;

class Mp4Output : public VideoOutput
{
public:
    Mp4Output(const std::string& path, int width, int height, int fps,
              const VideoCodec& codecValue = VideoCodec());
    ~Mp4Output() override;
    Mp4Output(const Mp4Output&) = delete;
    Mp4Output& operator=(const Mp4Output&) = delete;

    bool open(std::string& error) override;
    bool addFrame(const unsigned char* rgb, std::string& error) override;
    unsigned char* frameToFill() override;
    bool finish(std::string& error) override;
    bool finishEarly(std::string& error) override;
    void discard() override;
    const std::string& path() const override { return filePath; }
    // The video stream carries the spherical-video mapping.
    void markEquirectangular() override { equirectangular = true; }
    void markTopBottom() override { topBottom = true; }
    void addSoundtrack(const std::string& path) override;

    // The sides of the video for a picture of width x height.
    static int videoSide(int side) { return side & ~1; }
    // Why the encoder cannot take a width x height picture ("" when it can),
    // before anything is made.
    static std::string sizeProblem(int width, int height);
    // Frames from one key frame to the next: two seconds.
    static std::size_t keyInterval(int fps) { return 2 * static_cast<std::size_t>(fps); }

    // Makes this output one piece of a longer render: frames stamp.first to
    // stamp.last, the first a key frame, the stamp kept in the file. It is
    // written under unfinishedName, locked, replacing what a stopped task
    // left there (a run that still writes it is refused), and takes its own
    // name only once complete; a piece stopped before its end is removed.
    void asPiece(const RenderStamp& stamp);
    // A QuickTime MOV, whatever the path's ending (a piece of one).
    void asQuickTime() { quickTime = true; }
    // The name a piece is written under until it is complete.
    static std::string unfinishedName(const std::string& path) { return path + ".unfinished"; }

private:
    bool setUp(std::string& error);
    // Converts and encodes a frame; on the lane.
    bool encodeFrame(const unsigned char* rgb, std::string& error);
    // Sends frame (null: the end) and writes every packet that comes back.
    bool encode(const AVFrame* frame, std::string& error);
    bool failed(const std::string& what, int code, std::string& error) const;
    void release();

    std::string filePath;
    std::string partPath; // the hidden name while it is written
    HiddenFile hidden;    // a whole video's
    int pieceLock = -1;   // a piece's unfinished file, locked while written
    bool piece = false;
    RenderStamp stamp;
    int width;
    int height;
    int fps;
    VideoCodec kind;
    bool quickTime;
    bool created = false;
    bool headerWritten = false;
    bool equirectangular = false;
    bool topBottom = false;
    std::unique_ptr<Soundtrack> sound; // while open, when asked for
    std::int64_t nextPts = 0;
    const VideoLibraries* av = nullptr; // opened with the file
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* converter = nullptr;
    std::unique_ptr<FrameLanes> lane; // while the encoder is open
};

} // namespace Flight
