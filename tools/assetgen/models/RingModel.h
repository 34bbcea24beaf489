// RingModel: the flat annulus meshes of Saturn's and Uranus's rings.
//
// The mesh lies in the XZ plane (y = 0), centred on the origin, in scene
// units of the planet's frame. Texture coordinate s runs from 0 at the inner
// edge to 1 at the outer edge, t = angle / 2 pi. The upper faces carry the
// normal +Y; a second copy wound the other way carries -Y, so that culling
// keeps one of them from either side.
#pragma once

#include <string>

class RingModel
{
public:
    static constexpr float saturnPlanetRadius = 11.938f;
    static constexpr float saturnInner = 14.0f;
    static constexpr float saturnOuter = 28.0f;
    static constexpr float uranusPlanetRadius = 5.08f;
    static constexpr float uranusInner = 7.0f;
    static constexpr float uranusOuter = 10.5f;
    static constexpr int segments = 192;
    static constexpr int radialSteps = 4;

    static bool write(const std::string& path, float inner, float outer);
};
