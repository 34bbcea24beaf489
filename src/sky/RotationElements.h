// Sky::RotationElements: which way each body's pole points and where its
// prime meridian stands.
//
// The IAU Working Group on Cartographic Coordinates and Rotational
// Elements gives each body's north pole as a right ascension and
// declination on the ICRF equator and its prime meridian as the angle W
// from the ascending node of the body's equator on that equator (Archinal
// et al., Celest. Mech. Dyn. Astr. 109, 101 (2011) and 130:22 (2018)).
// The Earth turns instead by Greenwich mean sidereal time (IAU 2006,
// eraGmst06) about its precessing pole (eraPmat06), so the point under
// the Sun is where the Sun truly stands overhead.
#pragma once

#include "sky/SkyBody.h"
#include "sky/SkyTime.h"
#include "sky/Vector.h"

namespace Sky
{

// A body's axes in the sky's frame: the unit vectors from its centre to
// its north pole and to longitude 0 on its equator. East longitude turns
// from the meridian towards pole x meridian.
struct Orientation
{
    Vector pole;
    Vector meridian;
};

class RotationElements
{
public:
    static Orientation of(Body body, const SkyTime& time);

    // The working group's values at days of TT since J2000: the pole's
    // right ascension and declination and W, in degrees. For the Earth
    // these are the group's simple terms, which of() does not use.
    static void elements(Body body, double days, double& rightAscension, double& declination,
                         double& meridianAngle);

    // A direction on the ICRF (J2000) equator into the sky's frame.
    static Vector fromEquator(const Vector& equatorial);
    static Vector toEquator(const Vector& ecliptic);
};

} // namespace Sky
