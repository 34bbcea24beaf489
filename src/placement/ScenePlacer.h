// ScenePlacer: the sky of a date in the scene's frame and at its scale.
//
// A planet stands at its scene orbit radius times its true distance from
// the Sun over its mean distance (its orbit's semi-major axis), in its
// true direction; so the orbits are inclined and eccentric, and Mars and
// Pluto swing in and out as they do. A moon stands at its scene distance
// from its planet in its true direction; a ring system with its planet,
// in its equator. The Sun keeps the origin.
#pragma once

#include "placement/BodyPlacement.h"
#include "placement/OrbitLoop.h"
#include "sky/SkyState.h"

#include <vector>

class ScenePlacer
{
public:
    // One of the scene's bodies, in list order.
    struct Row
    {
        const char* name;    // the scene's name ("earth", "saturn_rings")
        float orbitDistance; // planets: the scene's orbit radius (its sign ignored)
        float moonDistance;  // moons: from the planet (its sign ignored)
        int parent;          // moons and rings: their planet's row; else -1
    };

    explicit ScenePlacer(std::vector<Row> rows);

    // Every row's placement at the sky's instant; a row the sky does not
    // place (the background, the ship) is left unplaced.
    void place(const Sky::SkyState& sky, std::vector<BodyPlacement>& placements) const;

    // Each row's orbit line: a planet's the ellipse of its osculating
    // orbit at the sky's instant, scaled as its place is; a moon's the
    // circle of its scene distance in the plane it truly circles in. The
    // motion comes from the sky `later` days later. Rows without an
    // orbit get an empty loop.
    void orbits(const Sky::SkyState& sky, const Sky::SkyState& later, double days,
                int planetSegments, int moonSegments, std::vector<OrbitLoop>& loops) const;

    // A vector of the sky's frame (ecliptic, J2000) in the scene's.
    static void toScene(const Sky::Vector& v, float out[3]);
    // The planet's mean distance from the Sun in au, 0 for anything else.
    static double meanDistance(Sky::Body body);

private:
    struct Entry
    {
        Row row;
        int body; // the Sky::Body, or -1
    };
    std::vector<Entry> entries;
};
