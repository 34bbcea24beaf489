// ShipModel: a small spacecraft built from lofted parts: fuselage with a
// canopy, swept wings, two engine nacelles with tail fins, a central
// engine, navigation lights. Model units; the nose points to +Z, up is +Y,
// span about 54 units, so it sits low in the middle of the view when drawn
// 0.01 times its size and turned to show its engines.
#pragma once

#include <string>

class ShipModel
{
public:
    static bool write(const std::string& path);
};
