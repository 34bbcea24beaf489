// FlightRender: the offline render's course. Every video frame is drawn
// afresh at its own instant of the flight and handed to the output; the
// progress is shown as it goes; a stop request ends it after the frame in
// hand with an output that plays; any failure removes what was made.
#pragma once

#include "flight/FlightFrame.h"
#include "video/FrameRange.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace Flight
{

class FlightCourse;
class FlightScene;
class FlightTimeline;
class RenderProgress;
class StopRequest;
class VideoOutput;

class FlightRender
{
public:
    enum class Outcome
    {
        Done,
        Stopped, // by a request; the output holds the frames made so far
        Failed   // error() says why; nothing is left behind
    };

    // A recorded flight, at the pace it was flown.
    FlightRender(const FlightRecord& record, int width, int height, int fps);
    // Any course; it outlives the render.
    FlightRender(const FlightCourse& course, int width, int height, int fps);
    ~FlightRender();
    FlightRender(const FlightRender&) = delete;
    FlightRender& operator=(const FlightRender&) = delete;

    // Frames the video will have.
    std::size_t frameCount() const { return frames; }
    // Renders only these of the video's frames (all by default); the
    // range fits the video.
    void only(const FrameRange& range) { wanted = range; }
    const FrameRange& range() const { return wanted; }

    // A fault of the course against the scene (a body it does not have),
    // or "".
    std::string check(const FlightScene& scene) const;

    // Renders into output, which is opened here; clock gives seconds on a
    // steady clock.
    Outcome run(FlightScene& scene, VideoOutput& output, RenderProgress& progress,
                StopRequest& stop, const std::function<double()>& clock);

    // The progress line counts its time from begun on run's clock, not from
    // run's start, so that its rate takes in what was made for the frames
    // before the first (the engine, a 360° frame's table).
    void countFrom(double begun);

    // The marks every frame shows, over what the flight recorded.
    void showMarks(bool orbits, bool names);

    // Frames of the range made, or found already made by the output.
    std::size_t framesDone() const { return done; }
    std::size_t framesFound() const { return found; }
    const std::string& error() const { return fault; }
    // Seconds spent drawing and reading back, and handing frames to the
    // output: the encoding and writing it waited for, those behind the
    // drawing not counted.
    double drawingSeconds() const { return drawing; }
    double writingSeconds() const { return writing; }

private:
    std::unique_ptr<FlightTimeline> timeline; // a flight's own
    const FlightCourse& course;
    int width;
    int height;
    int fps;
    std::size_t frames;
    FrameRange wanted;
    std::size_t done = 0;
    std::size_t found = 0;
    std::string fault;
    double drawing = 0.0;
    double writing = 0.0;
    bool begunGiven = false;
    double begunAt = 0.0;
    bool marksGiven = false;
    bool orbitsGiven = false;
    bool namesGiven = false;
};

} // namespace Flight
