// RingTextures: radial profiles across the width of the image (s = 0 at
// the inner edge, 1 at the outer edge); one profile drives both the
// colour map and the alpha map (opacity as grey) of each ring system.
//
// Saturn, in planet radii (11.938 scene units): C ring 1.24-1.53 (thin),
// B ring 1.53-1.95 (dense), Cassini division 1.95-2.03 (almost empty),
// A ring 2.03-2.27 with the Encke gap at 2.214, F ring at 2.33.
// Uranus: nine narrow dark rings, the widest (epsilon) at 1.995 radii.
#pragma once

#include <string>

class RingTextures
{
public:
    static bool saturn(const std::string& folder);
    static bool uranus(const std::string& folder);

    // The opacity profiles, by distance from the planet's centre in planet
    // radii (what a shader's analytic ring shadow should follow).
    static float saturnOpacity(float radii);
    static float uranusOpacity(float radii);
};
