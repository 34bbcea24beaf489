// ScreenProjection: where a point of the scene lands in the window, worked
// out on the processor with the same look-at view and perspective the
// frame hands to OpenGL. The name labels, the far points and the tests of
// the orbit lines all ask it, so they agree with the picture to the pixel.
#pragma once

#include "view/ViewPose.h"

namespace GE
{

struct ProjectedPoint
{
    double x = 0.0;     // window pixels from the left
    double y = 0.0;     // window pixels from the bottom
    double depth = 0.0; // distance in front of the eye along the view axis
    bool inFront = false; // beyond the near plane; x and y mean nothing otherwise
};

class ScreenProjection
{
public:
    // The view gluLookAt(eye, centre, up) gives and the projection of
    // gluPerspective(fieldOfView, width / height, nearPlane, ...); up is +Y
    // unless a rolled view says otherwise.
    ScreenProjection(const ViewPose& pose, float fieldOfView, float nearPlane, int width,
                     int height, const float* upward = nullptr);

    ProjectedPoint project(double x, double y, double z) const;
    // Window pixels that one scene unit spans, seen face on, at this depth.
    double pixelsPerUnit(double depth) const;
    // Distance from the eye.
    double distance(double x, double y, double z) const;

    int width() const { return windowWidth; }
    int height() const { return windowHeight; }

private:
    double eye[3];
    double side[3];
    double up[3];
    double forward[3];
    double focal; // pixels per unit at depth 1
    double near;
    int windowWidth;
    int windowHeight;
};

} // namespace GE
