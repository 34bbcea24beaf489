// Sky::GalileanMoons: Io, Europa, Ganymede and Callisto about Jupiter.
//
// No Debian library places them, so they come from the theory in Jean
// Meeus, Astronomical Algorithms (2nd ed., 1998), chapter 44, "Positions
// of the Satellites of Jupiter", its first method: each moon's angle from
// its conjunction with the Sun, corrected for the moons'
// mutual perturbations, and its distance in Jupiter's equatorial radii,
// both in Jupiter's equatorial plane. Meeus gives them as seen from the
// Earth (light time and the phase angle put in); here they are taken as
// seen from the Sun at the instant itself, and the plane is the one
// Jupiter's pole (RotationElements) sets. Good to a few hundredths of
// Jupiter's radius for the inner moons and a tenth for Callisto.
#pragma once

#include "sky/Vector.h"

namespace Sky
{

class GalileanMoons
{
public:
    // Jupiter's equatorial radius, km (the IAU working group's).
    static constexpr double jupiterRadius = 71492.0;

    // The moons from Jupiter's centre in km, in the order Io, Europa,
    // Ganymede, Callisto, at days of TT since J2000; jupiter is Jupiter
    // from the Sun and pole its north pole.
    static void place(double days, const Vector& jupiter, const Vector& pole, Vector moons[4]);
};

} // namespace Sky
