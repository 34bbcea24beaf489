// CameraFrame: a sample's camera as three axes in the scene: its right, up
// and forward, up the sample's (+y, as the window's camera holds it, but
// where a path rolls it). Looking straight along the up, where it gives
// no frame, the scene's -z stands in for it.
#pragma once

#include "flight/FlightCourse.h"
#include "projection/Projection.h"
#include "view/View.h"

namespace Projections
{

class CameraFrame
{
public:
    explicit CameraFrame(const Flight::FlightSample& sample);

    // A direction in the camera's frame (x right, y up, z forward), in
    // the scene's.
    Direction toScene(const Direction& d) const;
    // The sample's eye moved by offset, given in the camera's frame.
    void eyeAt(const Direction& offset, double into[3]) const;
    // The view a 360° frame's face or tile starts from: square, at
    // fieldOfView into target, without the ship, the far points and orbit
    // lines as marks says, at the sample's jitter (the faces are about as
    // fine as the frame, so a share of its pixel is as much of theirs).
    View squareView(double fieldOfView, const ViewTarget& target, bool marks) const;
    // base looking from eye along forward with up (both in the camera's
    // frame).
    View view(const double eye[3], const Direction& forward, const Direction& up, View base) const;

private:
    double eye[3];
    Direction right;
    Direction up;
    Direction forward;
    double jitter[2];
};

} // namespace Projections
