// EarthTextures: the land mask is computed once per texel and drives the
// colour and the ocean mask (specular); the same pass notes for the night
// lights how habitable each texel is, and the coasts and rivers round it
// are weighed once the whole map is known.
#include "EarthTextures.h"

#include "Image.h"
#include "NightLights.h"
#include "Noise.h"
#include "SphereBlur.h"
#include "SphereMap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace
{
const int width = 1024;
const int height = 512;
const float seaLevel = 0.07f;
// Where the shader finds the cloud that shades a point of the ground: the
// cloud cover a little east and north of it, in texture coordinates.
const float shadowShiftS = 0.0025f;
const float shadowShiftT = 0.0015f;

// The cloud shadow rides in the green channel of the cloud map, so the
// shader reads one texel for both: the red (cover) channel sampled at the
// shifted coordinates, filtered and wrapped as the texture unit would.
void addCloudShadow(Image& clouds)
{
    const int w = clouds.width();
    const int h = clouds.height();
    // Only green is written, so red can be read in place.
    const auto at = [&](int x, int y) { return clouds.at(((x % w) + w) % w, ((y % h) + h) % h).r; };
    const float dx = shadowShiftS * static_cast<float>(w);
    const float dy = shadowShiftT * static_cast<float>(h);
    const int ix = static_cast<int>(std::floor(dx));
    const int iy = static_cast<int>(std::floor(dy));
    const float fx = dx - static_cast<float>(ix);
    const float fy = dy - static_cast<float>(iy);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float below = at(x + ix, y + iy) * (1.0f - fx) + at(x + ix + 1, y + iy) * fx;
            const float above = at(x + ix, y + iy + 1) * (1.0f - fx) + at(x + ix + 1, y + iy + 1) * fx;
            clouds.at(x, y).g = below * (1.0f - fy) + above * fy;
        }
}

// Wet near the equator, dry belts near 25 degrees, wetter again at mid latitudes.
float wetnessAt(float absLatitude, float moisture)
{
    return moisture + 0.5f * std::cos(absLatitude * 7.2f) * std::exp(-absLatitude * 1.2f) -
           0.35f * std::exp(-std::pow((absLatitude - 0.42f) / 0.12f, 2.0f));
}

Colour landColour(float latitude, float wetness, float elevation, float detail)
{
    const float absLatitude = std::fabs(latitude);
    const Colour desert{0.78f, 0.66f, 0.46f};
    const Colour steppe{0.55f, 0.52f, 0.32f};
    const Colour grass{0.30f, 0.40f, 0.16f};
    const Colour forest{0.12f, 0.24f, 0.08f};
    const Colour taiga{0.16f, 0.22f, 0.13f};
    const Colour tundra{0.45f, 0.42f, 0.35f};
    const Colour rock{0.42f, 0.36f, 0.30f};
    Colour c = mix(desert, steppe, smoothstep(-0.35f, -0.1f, wetness));
    c = mix(c, grass, smoothstep(-0.1f, 0.1f, wetness));
    c = mix(c, forest, smoothstep(0.15f, 0.4f, wetness) * (1.0f - smoothstep(0.8f, 1.0f, absLatitude)));
    c = mix(c, taiga, smoothstep(0.85f, 1.0f, absLatitude));
    c = mix(c, tundra, smoothstep(1.05f, 1.18f, absLatitude));
    c = mix(c, rock, smoothstep(0.25f, 0.45f, elevation));
    c = c * (0.9f + 0.2f * detail);
    // Snow on high ground, and more of it the colder the latitude.
    const float snowLine = 0.72f - 0.5f * smoothstep(0.8f, 1.25f, absLatitude);
    return mix(c, Colour{0.92f, 0.93f, 0.95f}, smoothstep(snowLine, snowLine + 0.08f, elevation));
}

// How many people a place would draw, from what the day map shows of it:
// plains and valleys over mountains, rivers even through deserts, and none
// in the cold, on the ice or where there is no ground. Coasts and rivers
// are added by the caller, which sees the neighbourhood.
float habitability(float absLatitude, float wetness, float elevation, float river, float ground)
{
    const float warmth = 1.0f - smoothstep(0.92f, 1.12f, absLatitude);
    const float lowland = 1.0f - smoothstep(0.05f, 0.3f, elevation);
    // Deserts and dense rainforest are nearly empty; a river changes that.
    const float rainforest = smoothstep(0.45f, 0.7f, wetness) * (1.0f - smoothstep(0.3f, 0.45f, absLatitude));
    const float climate = std::max(smoothstep(-0.3f, -0.05f, wetness) * (1.0f - 0.7f * rainforest), river);
    return ground * warmth * lowland * climate;
}
} // namespace

bool EarthTextures::write(const std::string& folder)
{
    const Noise terrain(11);
    const Noise climate(12);
    const Noise weather(13);
    const Noise people(14);
    const Noise rivers(15);
    Image day(width, height);
    Image night(width, height);
    Image clouds(width, height);
    Image specular(width, height);

    // What the night map is made from, texel by texel, as the day map saw it.
    const std::size_t texels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<float> sea(texels);
    std::vector<float> river(texels);
    std::vector<float> habitable(texels);
    NightLights::Habitat habitat;
    habitat.width = width;
    habitat.height = height;
    habitat.ground.resize(texels);

    SphereMap::paint(day, [&](Vec3 p, int x, int y) {
        const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
        const float latitude = SphereMap::latitude(day.t(y));
        // Elevation: warped fBm, so coastlines wander instead of tracing blobs.
        const Vec3 warp = terrain.fbm3(p * 1.2f, 2);
        const Vec3 q = p + warp * 0.28f;
        const float base = terrain.fbm(q * 1.3f, 6, 0.5f);
        // Mountain chains: ridges that rise only inland.
        const float ranges = 0.18f * smoothstep(0.1f, 0.3f, base) * terrain.ridged(q * 4.0f, 3);
        const float elevation = base + ranges - seaLevel;
        const float land = smoothstep(-0.004f, 0.004f, elevation);
        const float moisture = climate.fbm(p * 2.3f + warp * 0.3f, 4);
        const float detail = climate.at(p * 40.0f);
        const float absLatitude = std::fabs(latitude);
        // Polar ice: sheets over land and the sea near the poles, with ragged edges.
        const float iceEdge = 1.3f + 0.1f * terrain.fbm(p * 5.0f, 4) - (latitude < 0.0f ? 0.1f : 0.0f);
        const float ice = smoothstep(iceEdge - 0.02f, iceEdge + 0.02f, absLatitude);
        const float wetness = wetnessAt(absLatitude, moisture);

        // Rivers: where a warped noise crosses zero, in stretches, across
        // the lowlands and broader towards the sea; their banks are green
        // even in a desert.
        const float course = std::fabs(rivers.fbm(q * 5.0f, 3));
        const float reach = smoothstep(-0.15f, 0.05f, rivers.fbm(p * 2.2f + warp * 0.5f, 2)) *
                            (1.0f - smoothstep(0.12f, 0.3f, elevation)) * land * (1.0f - ice);
        const float breadth = 0.008f + 0.012f * (1.0f - smoothstep(0.0f, 0.15f, elevation));
        const float water = reach * (1.0f - smoothstep(0.5f * breadth, breadth, course));
        const float banks = reach * (1.0f - smoothstep(breadth, 5.0f * breadth, course));

        const float depth = std::max(0.0f, -elevation);
        const Colour shallow{0.07f, 0.25f, 0.36f};
        const Colour deep{0.02f, 0.07f, 0.18f};
        const Colour ocean = mix(shallow, deep, smoothstep(0.0f, 0.12f, depth));
        Colour ground = landColour(latitude, wetness, elevation, detail);
        ground = mix(ground, Colour{0.20f, 0.32f, 0.12f} * (0.9f + 0.2f * detail), 0.7f * banks);
        ground = mix(ground, Colour{0.06f, 0.17f, 0.26f}, 0.85f * water);
        Colour colour = mix(ocean, ground, land);
        colour = mix(colour, Colour{0.93f, 0.95f, 0.98f}, ice);

        // The glint map is the open ocean, the same mask the colour used.
        specular.at(x, y) = grey((1.0f - land) * (1.0f - ice));

        const float dry = land > 0.5f && ice < 0.5f ? 1.0f : 0.0f;
        habitat.ground[i] = dry;
        sea[i] = land > 0.5f ? 0.0f : 1.0f;
        river[i] = water;
        // Some lands are crowded, some nearly empty, whatever their climate.
        const float settled = 0.2f + 1.1f * smoothstep(-0.35f, 0.35f, people.fbm(p * 2.0f, 3));
        habitable[i] = settled * habitability(absLatitude, wetness, elevation, smoothstep(0.0f, 0.6f, banks), dry);

        // Clouds: cover from a twice-warped fBm, the second, finer warp
        // curling the edges of the fronts, stretched along the parallels
        // where the winds blow; thin streaks combed along the same flow
        // fray the edges, and a steep threshold leaves crisp decks and
        // filaments instead of soft blobs. More cover in the storm belts
        // and the tropics, less in the dry belts; white coverage on black.
        const Vec3 swirl = weather.fbm3(p * 1.6f, 3);
        const Vec3 wind = p + swirl * 0.45f;
        const Vec3 r = wind + weather.fbm3(wind * 6.0f, 2) * 0.07f;
        const float cover = weather.fbm(Vec3{r.x, r.y, r.z * 2.4f} * 3.2f, 6, 0.55f);
        const float streaks = weather.fbm(Vec3{r.x * 10.0f, r.y * 10.0f, r.z * 70.0f}, 3);
        const float tufts = weather.fbm(r * 30.0f, 2);
        const float belt = 0.12f * std::exp(-std::pow((absLatitude - 0.95f) / 0.2f, 2.0f)) +
                           0.1f * std::exp(-latitude * latitude / 0.01f) -
                           0.1f * std::exp(-std::pow((absLatitude - 0.45f) / 0.12f, 2.0f));
        const float value = cover + belt + 0.14f * streaks + 0.05f * tufts;
        clouds.at(x, y) =
            grey(smoothstep(0.1f, 0.34f, value) * (0.72f + 0.28f * smoothstep(-0.4f, 0.4f, streaks + tufts)));
        return colour;
    });
    addCloudShadow(clouds);

    // People crowd the coasts and the rivers: the share of sea or river
    // close by (a few texels) and in the region (some hundreds of
    // kilometres) raise a place's draw, and deep inland it falls low.
    const std::vector<float> seaClose = SphereBlur::apply(sea, width, height, 2.0f);
    const std::vector<float> seaRegion = SphereBlur::apply(sea, width, height, 12.0f);
    const std::vector<float> riverClose = SphereBlur::apply(river, width, height, 2.0f);
    habitat.density.resize(texels);
    for (std::size_t i = 0; i < texels; ++i)
    {
        const float coast = std::min(1.0f, 4.0f * seaClose[i]);
        const float region = std::min(1.0f, 2.5f * seaRegion[i]);
        const float bank = std::min(1.0f, 5.0f * riverClose[i]);
        habitat.density[i] = habitable[i] * (0.06f + 0.45f * region + 0.9f * coast + 1.6f * bank);
    }
    NightLights::paint(habitat, 14, night);

    return day.save(folder + "/earth.bmp") && night.save(folder + "/earth_night.bmp") &&
           clouds.save(folder + "/earth_clouds.bmp") && specular.save(folder + "/earth_spec.bmp");
}
