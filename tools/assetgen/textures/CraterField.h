// CraterField: impact craters scattered over a sphere, with a power-law
// size distribution, raised rims, flat floors and central peaks on the
// large ones, and older craters shallower.
#pragma once

#include "SphereMap.h"
#include "Vec3.h"

#include <cstdint>
#include <vector>

class HeightField;

struct Crater
{
    Vec3 centre;           // unit vector
    float radius = 0.0f;   // angular radius, radians
    float depth = 0.0f;    // radians of the unit sphere
    float freshness = 0.0f; // 1 for the youngest, 0 for worn-out
};

class CraterField
{
public:
    // count craters with angular radii from minRadius to maxRadius, the
    // number larger than r falling as r^-slope.
    CraterField(std::uint64_t seed, int count, float minRadius, float maxRadius, float slope);

    const std::vector<Crater>& craters() const { return list; }

    // Adds every crater's relief to the field; distances are angles on
    // the sphere, so craters keep their shape at any latitude.
    void carve(HeightField& field) const;
    // Adds bright ejecta around the fresh craters (0 where there is none).
    void ejecta(HeightField& brightness) const;

private:
    // Calls visit(x, d) for every texel of the row within reach * radius
    // of the crater, with d the distance in crater radii; around holds the
    // texel columns' direction factors (SphereMap::columns), ring the row's.
    template <typename Visit>
    static void footprint(const Crater& crater, float reach, const std::vector<SphereMap::Column>& around,
                          SphereMap::Row ring, int height, int row, Visit visit);

    std::vector<Crater> list;
};
