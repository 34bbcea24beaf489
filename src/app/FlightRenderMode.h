// FlightRenderMode: `velmora --render FLIGHT --output FILE` (a recorded
// flight or a written camera path), the program's
// second way to run. No window and no event loop: the flight is read, the
// scene is built in a context without a display, every video frame is
// rendered and written, and the process ends with 0 (done), 1 (the flight
// or the output would not do, or no OpenGL) or 130 (stopped by Ctrl+C,
// the video so far kept).
#pragma once

#include <string>

class CommandLine;

class FlightRenderMode
{
public:
    explicit FlightRenderMode(const CommandLine& options);

    // Everything, start to end; the exit status.
    int run();

    // path against the folder the program was started in.
    static std::string fromStartFolder(const std::string& path, const std::string& startFolder);

private:
    int fail(const std::string& message) const;
    // The --marks value that asks for what this render shows.
    std::string marksText() const;
    // Stopped by a request before anything was made.
    int stoppedEarly() const;

    const CommandLine& options;
};
