// CameraFlight: the eased move of the view from where it is to the place
// the follow camera takes beside a body. It runs on the wall clock, so it
// takes the same time paused or at any time rate, and it aims at where the
// body is now, frame by frame, so it ends exactly in the follow view and
// following carries on from there without a jump.
#pragma once

#include "view/ViewPose.h"

namespace GE
{

class CameraFlight
{
public:
    // Starts a flight from `from` towards the body at `target` whose follow
    // view is at `to` when the flight starts; a flight under way is
    // replaced, from `from` (where it had got to).
    void start(const ViewPose& from, const ViewPose& to, int target, int nowMs);
    void cancel() { flying = false; }
    bool active() const { return flying; }
    int target() const { return targetIndex; }

    // The pose at nowMs on the way to `to`, the follow view as it is now.
    // At the end of the flight this is `to` itself, and the flight is over.
    ViewPose poseAt(const ViewPose& to, int nowMs);

    // 1 to 1.5 seconds, longer for longer ways.
    static int durationFor(const ViewPose& from, const ViewPose& to);
    // Slow start, slow end: 0 at 0, 1 at 1, flat at both ends.
    static double ease(double t);

private:
    ViewPose start_ = {};
    int startMs = 0;
    int duration = 0;
    int targetIndex = -1;
    bool flying = false;
};

} // namespace GE
