// StarField: the sky texture for the inward background sphere: stars whose
// numbers grow about threefold per magnitude, brightness 2.512^-m, colours
// from blue-white to orange, over a faint band of the galaxy on black.
#pragma once

#include <string>

class StarField
{
public:
    static bool write(const std::string& folder);
};
