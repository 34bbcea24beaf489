// CubeFaces: the six square views a 360° frame is drawn from, each 90°
// across its inner part and wider by a margin all round, so that what
// spreads over a picture's edge in the post-process (the bloom, the Sun's
// glow) is drawn whole where the stitched frame takes a face's inner part.
//
// Directions are in the camera's frame: x right, y up, z forward.
#pragma once

#include "projection/Projection.h"

#include <string>

namespace Projections
{

struct FaceBasis
{
    Direction right;
    Direction up;
    Direction forward;
};

class CubeFaces
{
public:
    static const int count = 6; // front, right, back, left, up, down

    // inner pixels across each face's 90°, margin more on every side.
    CubeFaces(int inner, int margin);
    // Faces as fine at their centres as the picture is: a 360° picture
    // width x height in the projection.
    static CubeFaces forPicture(const Projection& projection, int width, int height);
    // Nothing is made: why faces for the picture cannot be drawn with sides
    // of at most largestSide pixels, in one line naming the narrowest whole
    // angle of the projection's kind that can at that size; empty when they
    // can.
    static std::string tooFine(const Projection& projection, int width, int height,
                               int largestSide);

    static const FaceBasis& basis(int face);
    int inner() const { return innerSide; }
    int margin() const { return marginSide; }
    int side() const { return innerSide + 2 * marginSide; }
    // The face's vertical (and horizontal) field of view in degrees.
    double fieldOfView() const;

    // The face whose inner part shows the direction, and where: pixel
    // coordinates with centres at half steps, rows from the bottom.
    void locate(const Direction& toward, int& face, double& x, double& y) const;

private:
    int innerSide;
    int marginSide;
    double extent; // the half width of the picture in the face's tangent plane
};

} // namespace Projections
