// SegmentJoin: the pieces of a render spread over many tasks put back into
// one MP4 by copying their compressed frames, nothing encoded again, the
// time stamps running on from piece to piece and the first piece's stream
// side data (the 360° mapping) kept. Every piece is checked before a byte
// is written: all of them there (but those of shards that had no frames
// to make), all regular files that decode whole, all from one render (the
// flight, size, rate and length their stamps name, the encoder's settings
// alike), and their frames meeting end to end with no gap and no overlap.
// A refusal is one line, and leaves nothing behind; the video is written
// under a hidden name and takes its own once complete, and a join asked to
// stop half-way removes what it wrote.
#pragma once

#include "video/RenderStamp.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Flight
{

class VideoLibraries;

class SegmentJoin
{
public:
    explicit SegmentJoin(const std::string& output);

    // The pieces named after the output in its folder: "out.mp4.part-0001-
    // of-0004" to "...-0004-of-0004". False when one is missing or they
    // are of different counts.
    bool findParts(std::string& error);
    // The pieces given, in any order.
    void useParts(const std::vector<std::string>& paths) { parts = paths; }
    const std::vector<std::string>& partPaths() const { return parts; }
    // A sound file for the joined video, cut to its length (Soundtrack).
    void addSoundtrack(const std::string& path) { soundPath = path; }

    // Asked between pieces while checking and between frames while
    // writing; once it says yes the join ends, nothing left behind.
    void stopWhen(std::function<bool()> asked) { stopAsked = std::move(asked); }

    // Checks every piece, then writes the output (never over a file).
    bool run(std::string& error);
    // Whether run ended because it was asked to stop.
    bool stopped() const { return wasStopped; }

    std::size_t frames() const { return joined; }

    // The stamp of a finished piece; false with the reason when the file
    // is not a regular one, cannot be read, has no stamp or does not
    // decode to every frame its stamp names.
    static bool completePiece(const std::string& path, RenderStamp& stamp, std::string& error);

private:
    struct Piece
    {
        std::string path;
        RenderStamp stamp;
        std::size_t packets = 0;
        // Frames its first decode time stamp comes before its first
        // picture: the encoder's reordering delay, none for a piece too
        // short to reorder.
        std::int64_t delay = 0;
    };
    // The stamp in a piece's header, nothing decoded.
    static bool headerStamp(const std::string& path, RenderStamp& stamp, std::string& error);
    bool check(const VideoLibraries& av, std::vector<Piece>& pieces, std::string& error);
    bool stopNow();
    // Writes the pieces' frames into path.
    bool write(const VideoLibraries& av, const std::vector<Piece>& pieces, const std::string& path,
               std::string& error);

    std::string output;
    std::vector<std::string> parts;
    std::string soundPath;
    std::size_t joined = 0;
    std::function<bool()> stopAsked;
    bool wasStopped = false;
};

} // namespace Flight
