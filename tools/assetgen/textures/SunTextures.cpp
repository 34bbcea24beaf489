// SunTextures: granules are Worley cells, bright in the middle with dark
// lanes between them; spots sit in the two activity belts.
#include "SunTextures.h"

#include "Image.h"
#include "Noise.h"
#include "Random.h"
#include "SphereMap.h"

#include <cmath>
#include <vector>

// Paints two sphere maps, one texel at a time, and saves them as separate bitmaps. The surface
// colour comes from cell and fractal noise alone, while the mask is drawn from a list of spots
// that must be filled before its paint pass runs. Both passes share one noise object.
bool SunTextures::write(const std::string& folder)
{
    const Noise noise(21);
    Image surface(1024, 512);
    SphereMap::paint(surface, [&](Vec3 p, int, int) {
        float nearest = 0.0f;
        float second = 0.0f;
        noise.cells(p * 70.0f + noise.fbm3(p * 20.0f, 2) * 0.6f, nearest, second);
        // The gap between the two nearest cell distances shrinks to 0 on a border, so lane is 0
        // there and 1 once the gap reaches 0.35.
        const float lane = smoothstep(0.0f, 0.35f, second - nearest);
        const float granule = 1.0f - 0.6f * nearest;
        const float supergranule = noise.fbm(p * 8.0f, 3);
        // Faculae: brighter network patches between supergranules.
        const float faculae = smoothstep(0.3f, 0.7f, noise.fbm(p * 14.0f + Vec3{3.0f, 7.0f, 1.0f}, 3));
        // With the noise terms at 0, a border gives v = 0.5 and a cell centre 0.5 + 0.32 = 0.82,
        // so red rises from 0.85 to about 0.95.
        const float v = 0.5f + 0.32f * lane * granule + 0.2f * supergranule + 0.1f * faculae;
        return Colour{1.0f, 0.62f + 0.3f * v, 0.22f + 0.4f * v} * (0.7f + 0.3f * v);
    });

    // Spot groups: a leading and a trailing spot with small companions,
    // in the belts between 5 and 35 degrees of latitude.
    struct Spot
    {
        Vec3 centre;
        float radius = 0.0f;
    };
    std::vector<Spot> spots;
    Random random(22);
    for (int group = 0; group < 14; ++group)
    {
        const float latitude = random.uniform(0.09f, 0.6f) * (random.uniform() < 0.5f ? -1.0f : 1.0f);
        const float longitude = random.uniform(0.0f, 6.2831853f);
        const int members = 2 + static_cast<int>(random.next() % 5u);
        for (int i = 0; i < members; ++i)
        {
            const float lat = latitude + random.uniform(-0.04f, 0.04f);
            const float lon = longitude + random.uniform(-0.15f, 0.15f);
            Spot spot;
            spot.centre = {std::cos(lat) * std::sin(lon), std::cos(lat) * std::cos(lon), std::sin(lat)};
            // The first two members are the main pair; members is at least 2, so no group lacks
            // them.
            spot.radius = i < 2 ? random.uniform(0.015f, 0.035f) : random.uniform(0.005f, 0.012f);
            spots.push_back(spot);
        }
    }
    Image mask(512, 256);
    SphereMap::paint(mask, [&](Vec3 p, int, int) {
        float value = 0.0f;
        const float ragged = 1.0f + 0.3f * noise.fbm(p * 60.0f, 3);
        for (const Spot& spot : spots)
        {
            // Compares cosines to skip the costlier angle. The 1.4 leaves room for ragged edges: a
            // ragged factor above 1.4 would be cut off.
            if (dot(p, spot.centre) < std::cos(1.4f * spot.radius))
                continue;
            const float d = SphereMap::angleBetween(p, spot.centre) / (spot.radius * ragged);
            const float umbra = smoothstep(0.5f, 0.35f, d);
            const float penumbra = smoothstep(1.0f, 0.8f, d) * 0.5f;
            // Taking the maximum keeps overlapping spots from adding up past 1.
            value = std::max(value, std::max(umbra, penumbra));
        }
        return grey(value);
    });
    return surface.save(folder + "/sun.bmp") && mask.save(folder + "/sun_spots.bmp");
}
