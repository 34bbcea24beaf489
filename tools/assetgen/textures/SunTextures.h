// SunTextures: the photosphere (granulation cells over a mottled base) and
// the sunspot mask (1 in umbrae, about 0.5 in penumbrae, 0 elsewhere).
#pragma once

#include <string>

class SunTextures
{
public:
    static bool write(const std::string& folder);
};
