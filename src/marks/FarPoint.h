// FarPoint: a body too far away to show a disc of its own, drawn as a
// point instead so that nothing vanishes in the distance. How bright the
// point is follows what the disc would have shown: its size in pixels and
// how much of it the Sun lights. The Sun stays a bright star whose light
// spills over into the bloom, which gives it a small glare.
#pragma once

namespace GE
{

struct FarPoint
{
    bool shown = false;
    float size = 0.0f;       // window pixels across
    float brightness = 0.0f; // linear light; above 1 the bloom picks it up

    // A planet or moon whose disc would be discRadius pixels across its
    // radius, with litFraction of the side facing the eye in sunlight. A
    // body beyond the far plane has no disc drawn at all: it is a point
    // whatever its size, as bright as the largest.
    static FarPoint ofBody(double discRadius, double litFraction, bool beyondFarPlane = false);
    static FarPoint ofSun(double discRadius, bool beyondFarPlane = false);

    // The share of the disc seen from the eye that the Sun lights: 1 at
    // full phase, 0 seen from straight behind. Positions in scene units;
    // the Sun stands at the origin.
    static double litFraction(const float body[3], const float eye[3]);
};

} // namespace GE
