// GasGiantTextures: banded cloud decks (Jupiter, Saturn, Uranus, Neptune)
// and the flow masks and specular maps of the two large giants.
#pragma once

#include <string>

class GasGiantTextures
{
public:
    static bool jupiter(const std::string& folder);
    static bool saturn(const std::string& folder);
    static bool uranus(const std::string& folder);
    static bool neptune(const std::string& folder);
};
