// Region: distances east are measured along the parallel at the place and
// wrap round the date line, which is close enough for regions up to a
// few thousand kilometres and keeps the test cheap.
#include "Region.h"

#include "Colour.h"

#include <algorithm>
#include <cmath>

namespace
{
const float degree = 3.14159265f / 180.0f;
}

Region::Region(float eastLongitude, float latitudeDegrees, float halfEastKm, float halfNorthKm, float bodyRadiusKm,
               float share)
    : longitude(eastLongitude), latitude(latitudeDegrees), halfEast(halfEastKm / bodyRadiusKm),
      halfNorth(halfNorthKm / bodyRadiusKm), strength(share)
{
}

float Region::reach(float eastLongitude, float latitudeDegrees) const
{
    const float east = std::remainder(eastLongitude - longitude, 360.0f) * degree *
                       std::cos(latitudeDegrees * degree) / halfEast;
    const float north = (latitudeDegrees - latitude) * degree / halfNorth;
    return std::sqrt(east * east + north * north);
}

float Region::cover(float eastLongitude, float latitudeDegrees, float ragged) const
{
    return strength * smoothstep(1.1f, 0.9f, reach(eastLongitude, latitudeDegrees) + ragged);
}

float Region::coverOf(const std::vector<Region>& regions, float eastLongitude, float latitudeDegrees, float ragged)
{
    float most = 0.0f;
    for (const Region& region : regions)
        most = std::max(most, region.cover(eastLongitude, latitudeDegrees, ragged));
    return most;
}
