// FlightTimeline: a recorded flight as a function of time. Between two
// recorded frames the scene's time and the camera are interpolated, so a
// video at any frame rate gets a fresh picture for every one of its frames.
//
// The free camera moves in a straight line from one recorded eye and centre
// to the next. A camera following a body keeps, interpolated, its recorded
// place relative to that body, and the body itself stands where the
// interpolated scene time puts it: it does not swim against the camera
// between recorded frames, however fast time runs. Where the camera jumped
// in the recording (follow switched on or off, another body, the follow
// view changing sides) it jumps in the video too, at the recorded instant.
//
// A flight in the sky of a date runs the sky's instant on between its
// frames as it does the scene time, straight from one recorded date to
// the next, so the sky stands still, runs fast or goes back as it did.
#pragma once

#include "flight/FlightCourse.h"
#include "flight/FlightFrame.h"

#include <cstddef>
#include <cstdint>

namespace Flight
{

class FlightTimeline : public FlightCourse
{
public:
    // record has at least one frame.
    explicit FlightTimeline(const FlightRecord& record);

    // Milliseconds from the first recorded frame to the last.
    std::int64_t durationMs() const override { return duration; }
    // The flight at ms after its start (clamped to the recording).
    FlightSample sample(double ms, const BodyPosition& bodyAt) const override;
    // A frame following a body the scene does not have.
    std::string check(int bodyCount) const override;

private:
    // The last recorded frame at or before ms.
    std::size_t frameAt(double ms) const;
    // The frame's moment of the scene, its date moved by a --date.
    SceneInstant instantOf(const FlightFrame& frame) const;

    const FlightRecord& flight;
    std::int64_t duration = 0;
};

} // namespace Flight
