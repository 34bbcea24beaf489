// EarthTextures: the land mask is computed once per texel and drives the
// colour, the ocean mask (specular) and where city lights may appear.
#include "EarthTextures.h"

#include "Image.h"
#include "Noise.h"
#include "SphereMap.h"

#include <cmath>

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

Colour landColour(float latitude, float moisture, float elevation, float detail)
{
    const float absLatitude = std::fabs(latitude);
    const Colour desert{0.78f, 0.66f, 0.46f};
    const Colour steppe{0.55f, 0.52f, 0.32f};
    const Colour grass{0.30f, 0.40f, 0.16f};
    const Colour forest{0.12f, 0.24f, 0.08f};
    const Colour taiga{0.16f, 0.22f, 0.13f};
    const Colour tundra{0.45f, 0.42f, 0.35f};
    const Colour rock{0.42f, 0.36f, 0.30f};
    // Wet near the equator, dry belts near 25 degrees, wetter again at mid latitudes.
    const float wetness = moisture + 0.5f * std::cos(absLatitude * 7.2f) * std::exp(-absLatitude * 1.2f) -
                          0.35f * std::exp(-std::pow((absLatitude - 0.42f) / 0.12f, 2.0f));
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
} // namespace

bool EarthTextures::write(const std::string& folder)
{
    const Noise terrain(11);
    const Noise climate(12);
    const Noise weather(13);
    const Noise people(14);
    Image day(width, height);
    Image night(width, height);
    Image clouds(width, height);
    Image specular(width, height);

    SphereMap::paint(day, [&](Vec3 p, int x, int y) {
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

        const float depth = std::max(0.0f, -elevation);
        const Colour shallow{0.07f, 0.25f, 0.36f};
        const Colour deep{0.02f, 0.07f, 0.18f};
        const Colour ocean = mix(shallow, deep, smoothstep(0.0f, 0.12f, depth));
        const Colour ground = landColour(latitude, moisture, elevation, detail);
        Colour colour = mix(ocean, ground, land);
        colour = mix(colour, Colour{0.93f, 0.95f, 0.98f}, ice);

        // The glint map is the open ocean, the same mask the colour used.
        specular.at(x, y) = grey((1.0f - land) * (1.0f - ice));

        // City lights: land only, in clusters round towns, denser near
        // coasts and in the temperate latitudes, none on ice or desert.
        float lights = 0.0f;
        if (land * (1.0f - ice) > 0.0f)
        {
            float nearest = 0.0f;
            float second = 0.0f;
            people.cells(p * 45.0f, nearest, second);
            const float town = std::exp(-nearest * nearest * 7.0f);
            const float sparkle = smoothstep(-0.1f, 0.5f, people.at(p * 170.0f));
            const float population = smoothstep(0.0f, 0.45f, people.fbm(p * 3.0f, 4) + 0.35f) *
                                     (1.0f - smoothstep(0.9f, 1.1f, absLatitude)) *
                                     (0.5f + 0.5f * smoothstep(-0.35f, 0.0f, moisture)) *
                                     (0.6f + 0.4f * (1.0f - smoothstep(0.0f, 0.08f, elevation)));
            lights = land * (1.0f - ice) * population * std::min(1.0f, (1.1f * town + 0.25f) * sparkle);
        }
        night.at(x, y) = Colour{1.0f, 0.78f, 0.42f} * std::min(1.0f, lights * 1.4f);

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
    return day.save(folder + "/earth.bmp") && night.save(folder + "/earth_night.bmp") &&
           clouds.save(folder + "/earth_clouds.bmp") && specular.save(folder + "/earth_spec.bmp");
}
