// FlightFile: the text format of a recorded flight, written a line at a
// time and read back with every field checked against a bound.
//
//   velmora-flight 1
//   size 800 600
//   0 0 0 150 0 0 0 free 1 1 0
//   17 0 0 149 0 0 -1 free 1 1 1
//
// A line per frame: ms, eye x y z, centre x y z, free or follow, body,
// rate (N, 1/N or paused), scene steps. docs/flight-format.md has it all.
#pragma once

#include "flight/FlightFrame.h"

#include <cstddef>
#include <string>

namespace Flight
{

class FlightFile
{
public:
    static const int version = 1;
    // Bounds past which a file is refused as no flight at all.
    static const int maxSide = 16384;
    static const std::size_t maxFrames = 4000000; // over 17 hours at 62.5 a second
    static const std::size_t maxLineBytes = 256;
    static const std::size_t maxFileBytes = 64 + maxFrames * maxLineBytes;
    static const int maxBody = 255;
    static const int maxRate = 1000;
    // A day, and the steps a day at the fastest rate could take.
    static const std::int64_t maxMs = 24LL * 3600 * 1000;
    static constexpr double maxSteps = 1.0e13;

    // "velmora-flight 1\nsize W H\n".
    static std::string header(int width, int height);
    // One frame's line, newline included. Floats keep every bit.
    static std::string line(const FlightFrame& frame);

    // Parses a whole file held in memory. False with a one-line reason
    // ("line 7: eye y is not a finite number") on the first fault.
    static bool parse(const std::string& text, FlightRecord& record, std::string& error);
    // Reads and parses the file at path; a folder, a FIFO, a device or a
    // file past maxFileBytes is refused before anything is read.
    static bool read(const std::string& path, FlightRecord& record, std::string& error);
};

} // namespace Flight
