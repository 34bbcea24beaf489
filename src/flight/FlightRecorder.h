// FlightRecorder: writes the frames of a live flight as they are made.
// Lines gather in memory and go to the file at least once a second, so a
// crash loses at most the last second and a frame costs a line's printing.
// At the bounds a reader takes (FlightFile: a day, or its most frames) the
// recording goes on in a new file, so none of it is lost to them. A file
// holds frames of one kind: in the default scene (version 2) or in the sky
// of a date (version 3, its date and rate in every frame); where the
// window goes from one to the other, the recording goes on in a new file.
#pragma once

#include "flight/FlightFrame.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace Flight
{

class FlightRecorder
{
public:
    FlightRecorder() = default;
    ~FlightRecorder(); // stops a recording still running
    FlightRecorder(const FlightRecorder&) = delete;
    FlightRecorder& operator=(const FlightRecorder&) = delete;

    // Creates velmora-flight-<when>.flight in folder (never over a file
    // that is there) with the header for a width x height window.
    bool start(const std::string& folder, std::time_t when, int width, int height,
               std::string& error);
    // A frame; its ms is the live clock's, counted here from the first.
    // A frame past a file's bounds, or of the other kind (dated or not)
    // than the file's frames, starts the next file, at its time 0 (path()
    // changes). False when the file cannot take more: the
    // recording has then stopped, keeping what was written, and a file
    // that never held a frame is removed, as error says.
    bool add(FlightFrame frame, std::string& error);
    // Writes what is gathered and closes the file.
    bool stop(std::string& error);

    bool recording() const { return fd >= 0; }
    // Whether the file's frames are in the sky of a date.
    bool dated() const { return datedFile; }
    const std::string& path() const { return filePath; }
    // Milliseconds recorded up to nowMs on the same clock as add's.
    std::int64_t elapsedMs(std::int64_t nowMs) const;

private:
    bool flush(std::string& error);
    // The next file of a recording that reached the bounds.
    bool startNext(std::string& error);

    int fd = -1;
    std::string filePath;
    std::string pending;
    std::string folder;
    int width = 0;
    int height = 0;
    std::time_t began = 0;
    std::size_t framesInFile = 0;
    bool flightOnDisk = false; // a flush has put the header and a frame out
    bool started = false;
    bool datedFile = false;
    std::int64_t firstMs = 0;
    std::int64_t lastFlushMs = 0;
    double lastSteps = 0.0;
};

} // namespace Flight
