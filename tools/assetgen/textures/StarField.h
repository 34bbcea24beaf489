// StarField: the sky texture for the inward background sphere: the stars
// of the Bright Star Catalogue where they stand, brighter by magnitude, in
// their colours, over the faint band of the galaxy on black.
#pragma once

#include <string>

class StarField
{
public:
    // mapData is the folder holding stars/BSC; a catalogue that cannot be
    // read is reported on the standard error stream and gives false.
    static bool write(const std::string& folder, const std::string& mapData);
};
