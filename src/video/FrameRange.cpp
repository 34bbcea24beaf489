// FrameRange: numbers are read digit by digit, so a sign, a blank or a
// number past what a size holds is a mistake, never a wrapped value.
#include "video/FrameRange.h"

#include <algorithm>
#include <limits>

namespace Flight
{

namespace
{
// Takes plain decimal digits only and leaves value untouched on failure. An empty text fails too,
// which is how parse refuses "-5" and "5-".
bool parseNumber(const std::string& text, std::size_t& value)
{
    // Twelve digits keep the sum below 10^12, far inside a 64-bit size, so the loop needs no
    // overflow test. Leading zeros count towards the twelve.
    if (text.empty() || text.size() > 12)
        return false;
    std::size_t read = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        read = read * 10 + static_cast<std::size_t>(c - '0');
    }
    value = read;
    return true;
}
} // namespace

FrameRange FrameRange::whole(std::size_t frameCount)
{
    return FrameRange(1, frameCount);
}

bool FrameRange::parse(const std::string& text, FrameRange& range, std::string& error)
{
    const std::string::size_type dash = text.find('-');
    std::size_t first = 0;
    std::size_t last = 0;
    // The text is cut at its first dash, so "3-5-7" leaves "5-7" as the second number and fails on
    // its dash. The npos test has to come first, since dash + 1 would wrap to 0.
    if (dash == std::string::npos || !parseNumber(text.substr(0, dash), first) ||
        !parseNumber(text.substr(dash + 1), last) || first < 1)
    {
        error = "bad frames '" + text + "' (FIRST-LAST, frame numbers from 1)";
        return false;
    }
    if (last < first)
    {
        error = "bad frames '" + text + "': the last frame comes before the first";
        return false;
    }
    range = FrameRange(first, last);
    return true;
}

bool FrameRange::shard(int index, int count, std::size_t frameCount, std::size_t unit,
                       FrameRange& range, std::string& error)
{
    if (count < 1 || index < 1 || index > count)
    {
        error = "bad shard " + std::to_string(index) + "/" + std::to_string(count) +
                " (I/N with 1 <= I <= N)";
        return false;
    }
    const std::size_t step = unit > 0 ? unit : 1;
    // Rounded up, so a short tail is a piece of its own: 41 frames in steps of 20 give (41 + 19) /
    // 20 = 3, the third holding frame 41 alone.
    const std::size_t pieces = (frameCount + step - 1) / step;
    const std::size_t shards = static_cast<std::size_t>(count);
    const std::size_t i = static_cast<std::size_t>(index);
    // More shards than pieces (a job array larger than the video): the
    // first shards take a piece each and the rest have nothing to do.
    std::size_t startPiece = i - 1;
    // With 3 pieces for 5 shards, shard 3 gets pieces 2 to 3 (end excluded), while shard 4 starts
    // at 3 and ends at 3, so it is empty.
    std::size_t endPiece = std::min(i, pieces);
    if (pieces >= shards)
    {
        // Multiplying before dividing makes each shard end exactly where the next starts: 10
        // pieces over 3 shards are cut at 0, 3, 6 and 10, with no gap or overlap.
        startPiece = pieces * (i - 1) / shards;
        endPiece = pieces * i / shards;
    }
    if (startPiece >= endPiece)
    {
        // An empty range starts one past its end, so size() comes to 0 and fits() still holds. It
        // counts as success: the caller has to ask empty().
        range = FrameRange(frameCount + 1, frameCount);
        return true;
    }
    const std::size_t first = startPiece * step + 1;
    // The last piece may be short: for 41 frames in steps of 20, piece 3 would end at 60 and is
    // held to 41.
    const std::size_t last = endPiece * step < frameCount ? endPiece * step : frameCount;
    range = FrameRange(first, last);
    return true;
}

std::string FrameRange::split(std::size_t frameCount, std::size_t unit)
{
    const std::size_t step = unit > 0 ? unit : 1;
    const std::size_t pieces = (frameCount + step - 1) / step;
    return "the video's " + std::to_string(frameCount) + " frames make " +
           (step > 1 ? std::to_string(pieces) + (pieces == 1 ? " piece" : " pieces") + " of " +
                           std::to_string(step) + " frames (one key frame each)"
                     : std::to_string(pieces) + " frames");
}

bool FrameRange::fits(std::size_t frameCount, std::string& error) const
{
    // Only the upper end needs checking, since every way to build a range starts it at 1 or later.
    if (to <= frameCount)
        return true;
    error = "frames " + text() + " run past the video's end: it has " +
            std::to_string(frameCount) + " frames";
    return false;
}

std::string FrameRange::text() const
{
    return std::to_string(from) + "-" + std::to_string(to);
}

} // namespace Flight
