// CraterField: each crater is stamped into the texels of its footprint.
// Rows are spread over threads; within a texel the craters are always
// added in the same order, so the sum is the same on every run.
#include "CraterField.h"

#include "HeightField.h"
#include "Image.h"
#include "Random.h"
#include "RowWorkers.h"
#include "SphereMap.h"

#include <algorithm>
#include <cmath>

namespace
{
const float pi = 3.14159265f;

// Height in units of the crater's depth at distance d (crater radii).
float profile(const Crater& crater, float d)
{
    // Large craters have flat floors and a central peak.
    const float big = std::clamp((crater.radius - 0.02f) / 0.05f, 0.0f, 1.0f);
    const float rim = 0.22f;
    if (d < 1.0f)
    {
        const float floorAt = 0.55f * big;
        const float r = std::max(d, floorAt);
        const float bowl = (r * r - 1.0f) + rim * std::pow(d, 6.0f);
        const float peak = big * 0.45f * std::exp(-(d * d) / 0.012f);
        return bowl + peak;
    }
    // Ejecta blanket falling off beyond the rim.
    const float out = d - 1.0f;
    return rim * std::exp(-out * out / 0.08f) + 0.04f * std::exp(-out * 2.5f);
}
} // namespace

CraterField::CraterField(std::uint64_t seed, int count, float minRadius, float maxRadius, float slope)
{
    Random random(seed);
    list.reserve(static_cast<std::size_t>(count));
    const float lowTerm = std::pow(minRadius, -slope);
    const float highTerm = std::pow(maxRadius, -slope);
    for (int i = 0; i < count; ++i)
    {
        Crater crater;
        crater.centre = random.onSphere();
        // Inverse of the truncated power-law distribution.
        const float u = random.uniform();
        crater.radius = std::pow(lowTerm + u * (highTerm - lowTerm), -1.0f / slope);
        crater.freshness = std::pow(random.uniform(), 2.5f);
        // Depth-to-diameter near 1:5 for small bowls, shallower for basins
        // and for old craters that later impacts have worn down.
        const float shape = 0.4f / (1.0f + crater.radius / 0.03f);
        crater.depth = crater.radius * shape * (0.35f + 0.65f * crater.freshness);
        list.push_back(crater);
    }
    // Older (less fresh) craters first, so young ones overprint them.
    std::stable_sort(list.begin(), list.end(),
                     [](const Crater& a, const Crater& b) { return a.freshness < b.freshness; });
}

template <typename Visit>
void CraterField::footprint(const Crater& crater, float reach, const std::vector<SphereMap::Column>& around,
                            SphereMap::Row ring, int height, int row, Visit visit)
{
    const int width = static_cast<int>(around.size());
    const float centreLatitude = std::asin(std::clamp(crater.centre.z, -1.0f, 1.0f));
    const float extent = crater.radius * reach;
    const float latitude = pi * ((static_cast<float>(row) + 0.5f) / static_cast<float>(height) - 0.5f);
    if (std::fabs(latitude - centreLatitude) > extent)
        return;
    // The longitude span widens towards the poles; near them take the row whole.
    const float cosLatitude = std::cos(latitude);
    const float span = cosLatitude > 1e-4f ? extent / cosLatitude : 10.0f;
    const float centreS = 1.0f - std::atan2(crater.centre.x, crater.centre.y) / (2.0f * pi);
    int first = 0;
    int last = width - 1;
    if (span < pi)
    {
        const float halfTexels = span / (2.0f * pi) * static_cast<float>(width);
        const float centreX = centreS * static_cast<float>(width) - 0.5f;
        first = static_cast<int>(std::floor(centreX - halfTexels)) - 1;
        last = static_cast<int>(std::ceil(centreX + halfTexels)) + 1;
        if (last - first >= width)
        {
            // Nearly the whole row: take each texel once.
            first = 0;
            last = width - 1;
        }
    }
    for (int i = first; i <= last; ++i)
    {
        const int x = ((i % width) + width) % width;
        const float d =
            SphereMap::angleBetween(SphereMap::direction(ring, around[static_cast<std::size_t>(x)]), crater.centre) /
            crater.radius;
        if (d < reach)
            visit(x, d);
    }
}

void CraterField::carve(HeightField& field) const
{
    const float reach = 2.2f;
    const std::vector<SphereMap::Column> around = SphereMap::columns(field.width());
    RowWorkers::forRows(field.height(), [&](int y) {
        const SphereMap::Row ring = SphereMap::row(Image::texelCentre(y, field.height()));
        for (const Crater& crater : list)
            footprint(crater, reach, around, ring, field.height(), y, [&](int x, float d) {
                // Fade the last stretch so the footprint's edge leaves no step.
                const float fade = std::clamp((reach - d) / 0.4f, 0.0f, 1.0f);
                field.at(x, y) += crater.depth * profile(crater, d) * fade;
            });
    });
}

void CraterField::ejecta(HeightField& brightness) const
{
    const float reach = 3.0f;
    const std::vector<SphereMap::Column> around = SphereMap::columns(brightness.width());
    RowWorkers::forRows(brightness.height(), [&](int y) {
        const SphereMap::Row ring = SphereMap::row(Image::texelCentre(y, brightness.height()));
        for (const Crater& crater : list)
        {
            if (crater.freshness < 0.55f)
                continue;
            const float strength = (crater.freshness - 0.55f) / 0.45f;
            footprint(crater, reach, around, ring, brightness.height(), y, [&](int x, float d) {
                const float halo = d < 1.0f ? 0.7f + 0.3f * d : std::exp(-(d - 1.0f) * 1.6f);
                const float fade = std::clamp((reach - d) / 0.5f, 0.0f, 1.0f);
                brightness.at(x, y) += strength * halo * fade;
            });
        }
    });
}
