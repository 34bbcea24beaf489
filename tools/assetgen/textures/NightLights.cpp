// NightLights: light is gathered into one field, each settlement as a
// Gaussian spot whose radius and peak grow with its size, so that the
// light it gives grows in proportion to its people; the field becomes
// colour at the end, sodium orange where it is faint and whiter in the
// bright cores. Placement runs on one thread in a fixed order, so the
// sums are the same on every run.
#include "NightLights.h"

#include "Image.h"
#include "Random.h"
#include "SphereMap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
const float pi = 3.14159265f;
// Places tried, and the chance that a place of density 1 keeps one.
const int candidates = 160000;
const float keepChance = 0.5f;
// Rank-size: the chance of a size above s falls as 1 / s^tail.
const float tail = 1.05f;
const float largest = 3000.0f;
// A town of size 1 is a spot under half a texel wide with a peak this
// bright; bigger ones grow brighter faster than wider, so that even a
// metropolis is a few texels with a saturated core.
const float spotRadius = 0.42f;
const float spotPeak = 0.22f;
const float radiusGrowth = 0.25f;
const float peakGrowth = 1.0f - 2.0f * radiusGrowth;
// Settlements above this size spread into a cluster of spots.
const float sprawlFrom = 25.0f;
// The roads: between the biggest cities, to neighbours at most this far
// (radians), and only over land.
const int roadCities = 70;
const float roadReach = 0.3f;
const float roadLight = 0.045f;

struct Place
{
    Vec3 at;
    float size = 0.0f;
};

class Field
{
public:
    explicit Field(const NightLights::Habitat& h)
        : habitat(h), light(h.density.size(), 0.0f), columns(SphereMap::columns(h.width))
    {
    }

    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(habitat.width) + static_cast<std::size_t>(x);
    }

    // The texel a direction falls in.
    void texelOf(Vec3 p, int& x, int& y) const
    {
        // The inverse of SphereMap::direction: x = sin a, y = cos a with
        // a = 2 pi (1 - s), and z = -cos(pi t).
        const float around = std::atan2(p.x, p.y) / (2.0f * pi);
        const float s = 1.0f - (around < 0.0f ? around + 1.0f : around);
        const float t = std::acos(std::clamp(-p.z, -1.0f, 1.0f)) / pi;
        x = std::min(habitat.width - 1, static_cast<int>(s * static_cast<float>(habitat.width)));
        y = std::clamp(static_cast<int>(t * static_cast<float>(habitat.height)), 0, habitat.height - 1);
    }

    float density(Vec3 p) const
    {
        int x = 0;
        int y = 0;
        texelOf(p, x, y);
        return habitat.density[index(x, y)];
    }

    bool onGround(Vec3 p) const
    {
        int x = 0;
        int y = 0;
        texelOf(p, x, y);
        return habitat.ground[index(x, y)] > 0.5f;
    }

    // Adds a Gaussian spot of the given radius (texels at the equator) and peak.
    void spot(Vec3 centre, float radius, float peak)
    {
        const float texel = pi / static_cast<float>(habitat.height);
        const float sigma = radius * texel;
        const float reach = 3.0f * sigma;
        int cx = 0;
        int cy = 0;
        texelOf(centre, cx, cy);
        const int rows = static_cast<int>(std::ceil(reach / texel)) + 1;
        for (int y = std::max(0, cy - rows); y <= std::min(habitat.height - 1, cy + rows); ++y)
        {
            const SphereMap::Row ring = SphereMap::row(Image::texelCentre(y, habitat.height));
            const int across =
                std::min(habitat.width / 2, static_cast<int>(std::ceil(reach / (texel * std::max(0.05f, ring.ring)))) + 1);
            for (int dx = -across; dx <= across; ++dx)
            {
                const int x = ((cx + dx) % habitat.width + habitat.width) % habitat.width;
                const Vec3 p = SphereMap::direction(ring, columns[static_cast<std::size_t>(x)]);
                const Vec3 d = p - centre;
                const float distance2 = dot(d, d);
                if (distance2 < reach * reach)
                    light[index(x, y)] += peak * std::exp(-0.5f * distance2 / (sigma * sigma));
            }
        }
    }

    // A settlement: one spot, or for a big one a core with satellites
    // scattered round it that drown where they fall on the sea.
    void settlement(Vec3 at, float size, Random& random)
    {
        if (size < sprawlFrom)
        {
            town(at, size);
            return;
        }
        town(at, 0.5f * size);
        const int satellites = static_cast<int>(std::sqrt(size));
        const float spread = 2.5f * spotRadius * std::pow(size, 0.3f) * pi / static_cast<float>(habitat.height);
        for (int i = 0; i < satellites; ++i)
        {
            const Vec3 offset{gaussian(random), gaussian(random), gaussian(random)};
            const Vec3 p = normalize(at + offset * spread);
            town(p, 0.5f * size / static_cast<float>(satellites) * random.uniform(0.3f, 1.7f));
        }
    }

    void town(Vec3 at, float size)
    {
        // The light, peak times area, grows as the size.
        spot(at, spotRadius * std::pow(size, radiusGrowth), spotPeak * std::pow(size, peakGrowth));
    }

    // A faint line of light along the great circle from a to b, with a
    // small town now and then; false, and nothing drawn, where the way
    // would cross more than a little sea.
    bool road(Vec3 a, Vec3 b, Random& random)
    {
        const float angle = SphereMap::angleBetween(a, b);
        const float texel = pi / static_cast<float>(habitat.height);
        const int steps = std::max(2, static_cast<int>(angle / (0.5f * texel)));
        int wet = 0;
        for (int i = 0; i <= steps; ++i)
            wet += onGround(normalize(a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)))) ? 0 : 1;
        if (wet * 20 > steps)
            return false;
        for (int i = 1; i < steps; ++i)
        {
            const Vec3 p = normalize(a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)));
            spot(p, 0.45f, roadLight);
            if (random.uniform() < 0.04f)
                town(p, random.uniform(1.0f, 4.0f));
        }
        return true;
    }

    static float gaussian(Random& random)
    {
        // Sum of uniforms: close enough to normal, and the same everywhere.
        return random.uniform() + random.uniform() + random.uniform() + random.uniform() - 2.0f;
    }

    const NightLights::Habitat& habitat;
    std::vector<float> light;
    std::vector<SphereMap::Column> columns;
};
} // namespace

void NightLights::paint(const Habitat& habitat, std::uint64_t seed, Image& night)
{
    Field field(habitat);
    Random random(seed);
    std::vector<Place> places;
    for (int i = 0; i < candidates; ++i)
    {
        const Vec3 at = random.onSphere();
        const float keep = random.uniform();
        const float draw = random.uniform();
        const float density = field.density(at);
        if (keep >= density * keepChance)
            continue;
        // The best places grow the biggest cities.
        const float size = std::min(largest, std::pow(1.0f - draw, -1.0f / tail) * (0.4f + density));
        places.push_back({at, size});
    }
    for (const Place& place : places)
        field.settlement(place.at, place.size, random);

    std::vector<Place> biggest = places;
    std::stable_sort(biggest.begin(), biggest.end(), [](const Place& a, const Place& b) { return a.size > b.size; });
    biggest.resize(std::min(biggest.size(), static_cast<std::size_t>(roadCities)));
    for (std::size_t i = 0; i < biggest.size(); ++i)
    {
        // Each to its two nearest big neighbours in reach; a pair is drawn
        // once, from the bigger city's turn, so a road another city chose
        // is not drawn twice (and one only the smaller city chose is left).
        std::vector<std::pair<float, std::size_t>> near;
        for (std::size_t j = 0; j < biggest.size(); ++j)
        {
            const float angle = SphereMap::angleBetween(biggest[i].at, biggest[j].at);
            if (j != i && angle < roadReach)
                near.emplace_back(angle, j);
        }
        std::sort(near.begin(), near.end());
        for (std::size_t k = 0; k < std::min<std::size_t>(2, near.size()); ++k)
            if (near[k].second > i)
                field.road(biggest[i].at, biggest[near[k].second].at, random);
    }

    const Colour sodium{1.0f, 0.58f, 0.22f};
    const Colour white{1.0f, 0.94f, 0.82f};
    for (int y = 0; y < habitat.height; ++y)
        for (int x = 0; x < habitat.width; ++x)
        {
            const std::size_t i = field.index(x, y);
            const float value = habitat.ground[i] * (1.0f - std::exp(-1.1f * field.light[i]));
            night.at(x, y) = mix(sodium, white, smoothstep(0.55f, 0.95f, value)) * value;
        }
}
