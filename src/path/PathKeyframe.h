// PathKeyframe: one keyframe of a camera path as it is written: when, the
// view (a free eye and centre, or a place beside a body that moves with
// it), how fast the scene's time runs from there on, and how long the
// camera holds still there, and which way is up in its picture.
#pragma once

#include "flight/FlightFrame.h"

#include <vector>

namespace CameraPaths
{

struct PathKeyframe
{
    double seconds = 0.0; // since the path's start
    // Beside a body: the eye stands distance away from the body's centre
    // along direction (a unit vector), and looks at the centre. Free: eye
    // and centre as given.
    bool beside = false;
    int body = -1; // the scene table's index, while beside
    double distance = 0.0;
    double direction[3] = {0.0, 0.0, 1.0};
    double eye[3] = {0.0, 0.0, 150.0};
    double centre[3] = {0.0, 0.0, 0.0};
    // The picture's up, a unit vector; said in the file only when given.
    double up[3] = {0.0, 1.0, 0.0};
    bool upGiven = false;
    // The scene's time from this keyframe to the next: rateSteps body steps
    // every rateFrames live frames, or none. In a path with a date, the
    // sky's instant runs skyRate sky seconds a second instead.
    bool paused = false;
    int rateSteps = 1;
    int rateFrames = 1;
    double skyRate = 1.0;
    // Seconds the camera stays at this view before moving on; 0 still
    // comes to rest here.
    double holdSeconds = 0.0;
    bool holds = false;
};

struct PathRecord
{
    int width = 0;
    int height = 0;
    double startSteps = 0.0; // the scene's time at the first keyframe
    // A path in the sky of a date: its instant at the first keyframe, in
    // days of TT since J2000.
    bool dated = false;
    double startDays = 0.0;
    std::vector<PathKeyframe> keys;
};

} // namespace CameraPaths
