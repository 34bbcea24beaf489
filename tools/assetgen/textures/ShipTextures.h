// ShipTextures: the ship's colour map (hull panels, stripes, glass, metal),
// its glow map (black except the engine discs, cockpit windows and
// navigation lights) and its specular map, laid out by ShipAtlas.
#pragma once

#include <string>

class ShipTextures
{
public:
    static bool write(const std::string& folder);
};
