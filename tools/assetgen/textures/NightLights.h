// NightLights: the lights of towns and cities seen from orbit at night,
// placed where people would live: settlements drawn at random with a
// chance that follows how habitable each place is, sizes falling off by
// the rank-size rule, the big ones sprawling into clusters, and faint
// roads with small towns along them between neighbouring big ones.
#pragma once

#include <cstdint>
#include <vector>

class Image;

class NightLights
{
public:
    // Per texel of the map, row by row: how many people a place draws (0
    // where nobody lives; about 1 on a good coast) and where light may
    // show at all (1 on dry land free of ice).
    struct Habitat
    {
        int width = 0;
        int height = 0;
        std::vector<float> density;
        std::vector<float> ground;
    };

    static void paint(const Habitat& habitat, std::uint64_t seed, Image& night);
};
