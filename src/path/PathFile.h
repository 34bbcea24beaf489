// PathFile: the text format of a camera path, written by hand or a
// keyframe at a time by the live program, and read with every field
// checked against a bound. docs/path-format.md has it all.
//
//   velmora-path 1
//   size 1920 1080
//   start 0
//   0  free 0 0 150 0 0 0
//   6  beside saturn 60 -1 0.3 0.2  rate 5  hold 2
//   12 free 0 200 400 0 0 0  paused
//
// In place of start, "date 2027-08-02T09:00Z" puts the path in the sky of
// that date; its rates are then sky seconds a second ("rate 3600").
#pragma once

#include "path/PathKeyframe.h"

#include <cstddef>
#include <string>

namespace CameraPaths
{

class PathFile
{
public:
    static const int version = 1;
    static const int maxSide = 16384;
    static const std::size_t maxKeys = 100000;
    static const std::size_t maxLineBytes = 512;
    static const std::size_t maxFileBytes = 64 * 1024 * 1024;
    static constexpr double maxSeconds = 86400.0;
    static constexpr double maxCoordinate = 1.0e6;
    static constexpr double maxDistance = 10000.0; // the far plane

    // "velmora-path 1\nsize W H\nstart STEPS\n".
    static std::string header(int width, int height, double startSteps);
    // "velmora-path 1\nsize W H\ndate WHEN\n", the date in UTC to the
    // millisecond from days of TT since J2000.
    static std::string datedHeader(int width, int height, double startDays);
    // One keyframe's line, newline included; in a dated path, its rate in
    // sky seconds a second.
    static std::string line(const PathKeyframe& key, bool dated = false);

    // Parses a whole file held in memory. False with a one-line reason
    // ("line 7: unknown body 'saturnus'") on the first fault.
    static bool parse(const std::string& text, PathRecord& record, std::string& error);
    // Reads and parses the file at path.
    static bool read(const std::string& path, PathRecord& record, std::string& error);
    // Whether the file at path begins as a path file does (and is one to
    // be read as such, not as a flight).
    static bool isPath(const std::string& path);
};

} // namespace CameraPaths
