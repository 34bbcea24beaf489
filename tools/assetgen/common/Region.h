// Region: a named place on a body's map as the gazetteers give it, an
// ellipse with its centre (east longitude and latitude, degrees) and its
// half sizes east-west and north-south in kilometres on a body of the
// radius given. Sizes on the ground, not on the map, so a region keeps its
// shape at any latitude.
#pragma once

#include <vector>

class Region
{
public:
    Region(float eastLongitude, float latitude, float halfEastKm, float halfNorthKm, float bodyRadiusKm,
           float strength = 1.0f);

    // How far a place lies from the centre, in units of the region's size
    // (1 on its edge).
    float reach(float eastLongitude, float latitude) const;
    // 1 well inside, 0 outside, over a soft edge a fifth of the size wide
    // that ragged (a share of the size, from noise) moves in or out; times
    // the region's strength.
    float cover(float eastLongitude, float latitude, float ragged) const;
    // The greatest cover of any of the regions there.
    static float coverOf(const std::vector<Region>& regions, float eastLongitude, float latitude, float ragged);

private:
    float longitude;
    float latitude;
    float halfEast; // radians of the body's great circle
    float halfNorth;
    float strength;
};
