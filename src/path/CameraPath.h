// CameraPath: a written path as a course the offline render and the
// window's playback fly.
//
// Every keyframe's view is worked out at the instant being drawn: a view
// beside a body stands where that body is then, so a keyframe beside
// Saturn stays beside Saturn while Saturn moves, and the move towards it
// aims at where it is, not where it was. Between keyframes the eye and
// the centre run on a cubic curve through the keyframes' views whose
// velocity is continuous; each coordinate only moves between the values
// of the two keyframes around it (the slopes are limited so the curve is
// monotone there), so the camera never swings past a keyframe into the
// body it stands beside. The picture's up runs on the same curve, made a
// unit again, so a roll eases in and out with the move. It comes to rest at the first and the last
// keyframe and at every one that holds.
//
// The scene's time runs at each keyframe's rate until the next one, at
// the live program's pace of liveFramesPerSecond frames a second. In a
// path with a date the sky's instant runs on from it the same way, at
// each keyframe's rate in sky seconds a second, and the counters, which
// only drift the shaders there, a step a live frame, as in the window.
#pragma once

#include "flight/FlightCourse.h"
#include "path/PathKeyframe.h"

#include <cstddef>
#include <vector>

namespace CameraPaths
{

class CameraPath : public Flight::FlightCourse
{
public:
    static constexpr double liveFramesPerSecond = 60.0;

    // path has at least one keyframe, each later than the one before and
    // its hold.
    explicit CameraPath(const PathRecord& path);

    std::int64_t durationMs() const override;
    Flight::FlightSample sample(double ms, const BodyPosition& bodyAt) const override;
    std::string check(int bodyCount) const override;

    // The scene's time in steps at seconds since the first keyframe.
    double stepsAt(double seconds) const;
    // The moment of the scene there: its steps and, with a date, the sky's.
    Flight::SceneInstant instantAt(double seconds) const;
    // The keyframe whose rate runs at seconds since the first keyframe.
    std::size_t keyAt(double seconds) const;

private:
    // A point the curve passes: a keyframe's time, or the end of its hold.
    struct Knot
    {
        double seconds;
        std::size_t key;
        bool rests; // the velocity is zero here
    };
    // The numbers of a view: eye, centre and up.
    static const int viewNumbers = 9;
    // The keyframe's view at a scene time.
    void viewOf(const PathKeyframe& key, const Flight::SceneInstant& at,
                const BodyPosition& bodyAt, double view[viewNumbers]) const;

    PathRecord record;
    std::vector<Knot> knots;
    std::vector<double> keySteps; // the scene's time at each keyframe
    std::vector<double> keyDays;  // a dated path's sky at each keyframe
};

} // namespace CameraPaths
