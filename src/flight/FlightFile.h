// FlightFile: the text format of a recorded flight, written a line at a
// time and read back with every field checked against a bound.
//
//   velmora-flight 2
//   size 800 600
//   0 0 0 150 0 0 0 free 1 1 0 none
//   17 0 0 149 0 0 -1 free 1 1 1 orbits
//
// A line per frame: ms, eye x y z, centre x y z, free or follow, body,
// rate (N, 1/N or paused), scene steps, and the marks on the screen (none,
// orbits, names or both; version 1 has no such field and no marks). A
// flight in the sky of a date is version 3, each frame followed by the
// sky's instant in UTC and its rate in sky seconds a second:
//
//   17 0 0 149 0 0 -1 free 1 1 1 orbits 2027-08-02T10:07:00.017Z 1
//
// docs/flight-format.md has it all.
#pragma once

#include "flight/FlightFrame.h"

#include <cstddef>
#include <functional>
#include <string>

namespace Flight
{

class FlightFile
{
public:
    // The newest version, written for a flight in the sky of a date; one
    // without a date is written as version 2, as it always was. Every
    // version from 1 on is read.
    static const int version = 3;
    static const int undatedVersion = 2;
    // Bounds past which a file is refused as no flight at all, or, past
    // its first frame, read no further. The recorder starts a new file
    // before it reaches them.
    static const int maxSide = 16384;
    static const std::size_t maxFrames = 4000000; // over 17 hours at 62.5 a second
    static const std::size_t maxLineBytes = 256;
    static const std::size_t maxFileBytes = 64 + maxFrames * maxLineBytes;
    static const int maxBody = 255;
    static const int maxRate = 1000;
    // A day, and the steps a day at the fastest rate could take.
    static const std::int64_t maxMs = 24LL * 3600 * 1000;
    static constexpr double maxSteps = 1.0e13;

    // "velmora-flight 2\nsize W H\n", version 3 when dated.
    static std::string header(int width, int height, bool dated = false);
    // One frame's line, newline included. Floats keep every bit.
    static std::string line(const FlightFrame& frame);
    // "none", "orbits", "names" or "both"; false for another word.
    static bool readMarks(const std::string& word, bool& orbits, bool& names);
    static const char* marksWord(bool orbits, bool names);

    // Parses a whole file held in memory. False with a one-line reason
    // ("line 7: eye y is not a finite number") on the first fault, except
    // where only the end is bad: the last line, or the lines past a bound.
    // Then the frames before it are kept and record.cutShort says where
    // and why the reading stopped. Lines may end in CR LF.
    // stopAsked, when given, is asked every few thousand lines; true ends
    // the reading with no record and the error "stopped".
    static bool parse(const std::string& text, FlightRecord& record, std::string& error,
                      const std::function<bool()>& stopAsked = nullptr);
    // Reads and parses the file at path; a folder, a FIFO or a device is
    // refused before anything is read, and of a file past maxFileBytes no
    // more than that is read.
    static bool read(const std::string& path, FlightRecord& record, std::string& error,
                     const std::function<bool()>& stopAsked = nullptr);
    static const char* const stoppedReading;
};

} // namespace Flight
