// Sky::Ephemeris: the whole sky at an instant, from a date alone.
//
// The planets, the Earth, the Moon and Pluto come from libnova: VSOP87
// (Bretagnon and Francou 1988) for Mercury to Neptune, ELP 2000-82B
// (Chapront-Touze and Chapront) for the Moon, Meeus' periodic terms
// (Astronomical Algorithms, chapter 37) for Pluto, all referred to the
// ecliptic and equinox of J2000. libnova is taken over ERFA because over
// 1800 to 2200 ERFA's planets (Simon et al. 1994) stray by up to 0.025
// degree for Jupiter, Saturn and Uranus, where VSOP87 holds to about an
// arcsecond. Pluto's terms are fitted to 1885-2099; beyond, they are
// carried on. The Galilean moons are GalileanMoons', the axes
// RotationElements'.
#pragma once

#include "sky/SkyState.h"
#include "sky/SkyTime.h"

namespace Sky
{

class Ephemeris
{
public:
    // Every series summed at the instant: the exact sky. Any thread may
    // ask (libnova is called one call at a time).
    static SkyState at(const SkyTime& time);

    // A body one of the long series places (a planet, Pluto, the Moon),
    // with the grid SkyCache fits that series on: intervals of
    // intervalDays days of TT from J2000, each a Chebyshev series of that
    // degree. The grid is the coarsest velmora_sky_bench found to keep
    // every fit within 1e-6 degree of its series over 1800 to 2200, a
    // thousandth of what the theories themselves are good to.
    struct Series
    {
        Body body;
        Vector (*position)(double days); // at days of TT since J2000
        double intervalDays;
        int degree;
    };
    static const int seriesCount = 10;
    static const Series series[seriesCount];

    // What follows from the series' positions alone: every body's axes,
    // the Galilean moons, the sub-solar point and the rings' opening at
    // sky.time.
    static void complete(SkyState& sky);

    // Light's time over one au, seconds.
    static constexpr double lightTimePerAu = 499.004784;
    static constexpr double kilometresPerAu = 149597870.7;
};

} // namespace Sky
