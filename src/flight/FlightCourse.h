// FlightCourse: a camera and a scene time as functions of the time since
// the start, whatever they were made from (a recorded flight, a written
// path). The offline render and the window's playback draw any course.
#pragma once

#include "flight/FlightFrame.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Flight
{

struct FlightSample
{
    double ms = 0.0;    // the course's time since its start
    double steps = 0.0; // the scene's time, in body steps
    Point eye;
    Point centre;
    // Which way is up in the picture: +y but where a path rolls it.
    Point up = {0.0f, 1.0f, 0.0f};
    // The picture moved by shares of a pixel, right and up (supersampling).
    double jitter[2] = {0.0, 0.0};
    // The marks the screen showed: orbit lines, names.
    bool orbits = false;
    bool names = false;
    // How the scene's time runs here: rateSteps body steps every
    // rateFrames live frames, unless it stands still.
    bool paused = false;
    int rateSteps = 1;
    int rateFrames = 1;
};

class FlightCourse
{
public:
    // Where a body stands at a scene time in steps.
    using BodyPosition = std::function<Point(int body, double steps)>;

    virtual ~FlightCourse() = default;

    // Milliseconds from the start to the end.
    virtual std::int64_t durationMs() const = 0;
    // The course at ms after its start (clamped to it).
    virtual FlightSample sample(double ms, const BodyPosition& bodyAt) const = 0;
    // A body the course names that a scene of bodyCount bodies lacks, as
    // one line that says where ("line 63: ..."), or "".
    virtual std::string check(int bodyCount) const = 0;

    // Video frames at fps frames a second: one at 0 and one for every
    // further 1/fps the course lasts.
    std::size_t frameCount(int fps) const;
    // The video frame's time in ms.
    static double frameTimeMs(std::size_t index, int fps);
};

} // namespace Flight
