// SurfaceTextures: the bodies with a character of their own rather than
// craters: Io, Europa, Mars, Pluto, Venus's cloud deck and its lava.
#pragma once

#include <string>

class SurfaceTextures
{
public:
    static bool io(const std::string& folder);
    static bool europa(const std::string& folder);
    static bool mars(const std::string& folder);
    static bool pluto(const std::string& folder);
    static bool venus(const std::string& folder);
    static bool venusLava(const std::string& folder);
};
