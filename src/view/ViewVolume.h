// ViewVolume: the part of space a view can show, the frustum its
// perspective projection and look-at camera cut out, for telling which
// bodies it cannot show at all. Drawing a body that lies wholly outside
// costs its whole vertex work and gives no pixel.
#pragma once

struct View;

class ViewVolume
{
public:
    // A volume that holds everything, until a view is given.
    ViewVolume() = default;
    explicit ViewVolume(const View& view);

    // Whether any part of the sphere round (x, y, z), in world units, may
    // lie inside. False only when it lies wholly beyond one of the six
    // planes, so a true answer may still show nothing.
    bool mayShow(double x, double y, double z, double radius) const;

private:
    bool everything = true;
    double eye[3] = {0.0, 0.0, 0.0};
    // The camera's axes, as the look-at camera builds them.
    double side[3] = {1.0, 0.0, 0.0};
    double up[3] = {0.0, 1.0, 0.0};
    double forward[3] = {0.0, 0.0, -1.0};
    // The sine and cosine of half the field of view, vertically and
    // across.
    double sinY = 0.0, cosY = 1.0, sinX = 0.0, cosX = 1.0;
    double nearPlane = 0.0;
    double farPlane = 0.0;
};
