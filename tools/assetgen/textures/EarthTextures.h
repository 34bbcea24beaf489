// EarthTextures: the four Earth maps. Day and night are the real Earth's
// photographs (the day map and the night lights of the map data folder,
// images/earth.jpg and images/night.jpg); the glint map is the water the
// day map shows, and the clouds are ours, laid out by the climate.
#pragma once

#include <string>

class EarthTextures
{
public:
    // mapData is the folder holding images/; a picture that cannot be read
    // is reported on the standard error stream and gives false.
    static bool write(const std::string& folder, const std::string& mapData);
};
