// CrateredTextures: the airless, cratered bodies (Moon, Mercury, Callisto,
// Ganymede): a crater field carved into a noisy height field, shaded as
// relief and tinted by albedo regions.
#pragma once

#include <string>

class CrateredTextures
{
public:
    static bool moon(const std::string& folder);
    static bool mercury(const std::string& folder);
    static bool callisto(const std::string& folder);
    static bool ganymede(const std::string& folder);
};
