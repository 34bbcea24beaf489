// FrameRange: which frames of a video one render makes, numbered from 1
// as the PNG files are. A render on several machines is cut into ranges
// that meet end to end; each is made on its own and the pieces put back
// together afterwards.
#pragma once

#include <cstddef>
#include <string>

namespace Flight
{

class FrameRange
{
public:
    FrameRange() = default; // frame 1 alone
    // Every frame of a video of frameCount frames.
    static FrameRange whole(std::size_t frameCount);
    // "A-B": decimal frame numbers, 1 <= A <= B. Whether the video has
    // that many frames is known only later (fits).
    static bool parse(const std::string& text, FrameRange& range, std::string& error);
    // The index-th (1 to count) of count near-equal contiguous ranges of a
    // video of frameCount frames, cut only where a frame number minus one
    // is a multiple of unit (a video's key-frame interval; 1 for still
    // pictures). With fewer such pieces than ranges, the first ranges take
    // a piece each and the others are empty. False with the reason for an
    // index that is not 1 to count.
    static bool shard(int index, int count, std::size_t frameCount, std::size_t unit,
                      FrameRange& range, std::string& error);
    // How the video is cut: "the video's 41 frames make 3 pieces of 20
    // frames (one key frame each)".
    static std::string split(std::size_t frameCount, std::size_t unit);

    // False, with the reason, when the range runs past a video of
    // frameCount frames.
    bool fits(std::size_t frameCount, std::string& error) const;

    std::size_t first() const { return from; }
    std::size_t last() const { return to; }
    std::size_t size() const { return to + 1 - from; }
    // A shard with nothing to do.
    bool empty() const { return to < from; }
    bool isWhole(std::size_t frameCount) const { return from == 1 && to == frameCount; }
    // "A-B", as parse reads it.
    std::string text() const;

private:
    FrameRange(std::size_t firstFrame, std::size_t lastFrame) : from(firstFrame), to(lastFrame) {}

    std::size_t from = 1;
    std::size_t to = 1;
};

} // namespace Flight
