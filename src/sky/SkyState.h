// Sky::SkyState: where everything stands at one instant, as Ephemeris
// works it out: plain numbers in the sky's frame (Vector.h).
#pragma once

#include "sky/RotationElements.h"
#include "sky/SkyBody.h"
#include "sky/SkyTime.h"
#include "sky/Vector.h"

namespace Sky
{

struct BodyState
{
    // A planet (and Pluto) from the Sun in au; the Moon from the Earth
    // and a Galilean moon from Jupiter in km; the Sun at the origin.
    Vector position;
    Orientation axes;
};

struct SkyState
{
    SkyTime time;
    BodyState bodies[bodyCount];
    // Where the Sun stands overhead on the Earth: latitude and east
    // longitude (-180 to 180), degrees.
    double subsolarLatitude = 0.0;
    double subsolarLongitude = 0.0;
    // The Earth's elevation above Saturn's ring plane seen from Saturn,
    // degrees: positive when the rings' north face shows.
    double ringOpening = 0.0;

    const BodyState& of(Body body) const { return bodies[static_cast<int>(body)]; }
    BodyState& of(Body body) { return bodies[static_cast<int>(body)]; }
};

} // namespace Sky
