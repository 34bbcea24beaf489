// OrbitLoop: the line a body runs along in the sky of a date, in the
// scene: points from the body's place round the way it goes, relative to
// what it circles (the Sun at the origin, or its planet's centre).
#pragma once

#include <array>
#include <vector>

struct OrbitLoop
{
    // Points of a planet's line and of a moon's.
    static const int planetPoints = 720;
    static const int moonPoints = 180;

    int around = -1; // the row of the planet it circles; -1: the Sun
    float radius = 0.0f; // its size, for fading it with distance
    std::vector<std::array<float, 3>> points; // empty: no line
};
