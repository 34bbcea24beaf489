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

// A moment of the scene: the bodies' counters in steps and, in the sky of
// a date, its instant in days of TT since J2000.
struct SceneInstant
{
    double steps = 0.0;
    bool dated = false;
    double skyDays = 0.0;
};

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
    // The sky of a date at this instant, when the course shows one: days
    // of TT since J2000, and the sky's rate in sky seconds a second.
    bool dated = false;
    double skyDays = 0.0;
    double skyRate = 1.0;

    SceneInstant instant() const { return {steps, dated, skyDays}; }
};

class FlightCourse
{
public:
    // Where a body stands at a moment of the scene.
    using BodyPosition = std::function<Point(int body, const SceneInstant& at)>;

    virtual ~FlightCourse() = default;

    // Milliseconds from the start to the end.
    virtual std::int64_t durationMs() const = 0;
    // The course at ms after its start (clamped to it).
    virtual FlightSample sample(double ms, const BodyPosition& bodyAt) const = 0;
    // A body the course names that a scene of bodyCount bodies lacks, as
    // one line that says where ("line 63: ..."), or "".
    virtual std::string check(int bodyCount) const = 0;

    // The sky of a date asked for from outside (--date), at days of TT
    // since J2000: a course with a date of its own is moved to begin
    // there, one without shows the sky from there on at real time.
    void startSkyAt(double days)
    {
        skyGiven = true;
        skyStart = days;
    }

    // Video frames at fps frames a second: one at 0 and one for every
    // further 1/fps the course lasts.
    std::size_t frameCount(int fps) const;
    // The video frame's time in ms.
    static double frameTimeMs(std::size_t index, int fps);

protected:
    // A course without a date of its own, when a date was asked for: the
    // sky at ms after its start, running at real time from that date.
    bool undatedSky(double ms, double& days) const;

    bool skyGiven = false;
    double skyStart = 0.0;
};

} // namespace Flight
