// EarthTextures: the four Earth maps (day colour, night lights, clouds,
// specular), all derived from one elevation field so that lights, glint
// and coastlines agree.
#pragma once

#include <string>

class EarthTextures
{
public:
    static bool write(const std::string& folder);
};
