// CrateredTextures: one recipe, four sets of parameters and albedo rules.
#include "CrateredTextures.h"

#include "CraterField.h"
#include "HeightField.h"
#include "Image.h"
#include "Noise.h"
#include "Region.h"
#include "RowWorkers.h"
#include "SphereMap.h"

#include <cmath>
#include <algorithm>
#include <functional>
#include <vector>

namespace
{
// One body's parameters for build(). Radii are in radians on the unit sphere, and ground must be
// set before build() runs, because calling an empty std::function throws.
struct Recipe
{
    int width = 1024;
    int height = 512;
    std::uint32_t seed = 0;
    int craterCount = 0;
    float minRadius = 0.0f;
    float maxRadius = 0.0f;
    float roughness = 0.0f;   // amplitude of the background relief
    float exaggeration = 0.0f; // how strongly relief shows in the shading
    float ejectaBrightness = 0.0f;
    // Albedo of the ground at a direction, before relief and ejecta.
    std::function<Colour(const Noise& noise, Vec3 p)> ground;
};

// Runs in a fixed order: noise fills the height field, craters add their relief on top, and only
// then is the shading derived, so both show in it. The same noise object is handed to the ground
// rule, so one seed settles the whole map.
bool build(const Recipe& recipe, const std::string& path)
{
    const int width = recipe.width;
    const int height = recipe.height;
    const Noise noise(recipe.seed);
    HeightField relief(width, height);
    HeightField bright(width, height);
    RowWorkers::forRows(height, [&](int y) {
        for (int x = 0; x < width; ++x)
        {
            // Half a texel is added to sample at texel centres, the same positions carve() uses
            // for its rows.
            const Vec3 p = SphereMap::direction((static_cast<float>(x) + 0.5f) / static_cast<float>(width),
                                                (static_cast<float>(y) + 0.5f) / static_cast<float>(height));
            // Roughness shares the unit of crater depth, since both are summed here. Maps 512 wide
            // or less get one octave fewer.
            relief.at(x, y) = recipe.roughness * noise.fbm(p * 6.0f, width > 512 ? 5 : 4, 0.55f);
        }
    });
    // Deriving a second seed keeps the crater positions from reusing the noise's seed; changing
    // either constant rearranges every crater. With slope 1.9, doubling the radius leaves about
    // 27% as many larger craters, until maxRadius cuts the tail.
    const CraterField craters(recipe.seed * 7919u + 17u, recipe.craterCount, recipe.minRadius,
                              recipe.maxRadius, 1.9f);
    craters.carve(relief);
    craters.ejecta(bright);
    const std::vector<float> shade = relief.relief(recipe.exaggeration);

    Image image(width, height);
    SphereMap::paint(image, [&](Vec3 p, int x, int y) {
        const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
        const Colour ground = recipe.ground(noise, p);
        // Overlapping ejecta add up beyond 1, so the sum is capped and ejectaBrightness stays the
        // largest mix weight, 0.35 for the Moon.
        const float glow = recipe.ejectaBrightness * std::min(1.0f, bright.at(x, y));
        // A shade of 0 still leaves 35% of the ground colour, so slopes facing away don't go
        // black.
        const Colour lit = ground * (0.35f + 0.65f * shade[i]);
        return mix(lit, Colour{0.92f, 0.9f, 0.86f}, glow);
    });
    return image.save(path);
}
} // namespace

namespace
{
const float moonRadius = 1737.4f; // km

// The maria and the dark basin floors, centre and size from the IAU's
// gazetteer (east longitude, latitude, half sizes in km). The near side
// (longitudes within 90 degrees of 0) holds nearly all of them; the far
// side has Moscoviense, the floor of Tsiolkovskiy and the patches of
// Australe, and little else.
std::vector<Region> maria()
{
    return {
        {-15.6f, 32.8f, 560.0f, 520.0f, moonRadius},        // Mare Imbrium
        {17.5f, 28.0f, 350.0f, 340.0f, moonRadius},         // Mare Serenitatis
        {31.4f, 8.5f, 430.0f, 400.0f, moonRadius},          // Mare Tranquillitatis
        {59.1f, 17.0f, 300.0f, 230.0f, moonRadius},         // Mare Crisium
        {-57.4f, 18.4f, 620.0f, 1150.0f, moonRadius},       // Oceanus Procellarum
        {-16.6f, -21.3f, 350.0f, 330.0f, moonRadius},       // Mare Nubium
        {51.3f, -7.8f, 300.0f, 450.0f, moonRadius},         // Mare Fecunditatis
        {35.5f, -15.2f, 170.0f, 165.0f, moonRadius},        // Mare Nectaris
        {1.4f, 56.0f, 800.0f, 150.0f, moonRadius},          // Mare Frigoris
        {-38.6f, -24.4f, 195.0f, 190.0f, moonRadius},       // Mare Humorum
        {3.6f, 13.3f, 125.0f, 120.0f, moonRadius},          // Mare Vaporum
        {-23.1f, -10.0f, 190.0f, 185.0f, moonRadius},       // Mare Cognitum
        {-30.9f, 7.5f, 260.0f, 250.0f, moonRadius},         // Mare Insularum
        {87.5f, 1.3f, 185.0f, 185.0f, moonRadius, 0.8f},    // Mare Smythii
        {86.1f, 13.3f, 210.0f, 200.0f, moonRadius, 0.7f},   // Mare Marginis
        {-92.8f, -19.4f, 150.0f, 150.0f, moonRadius, 0.8f}, // Mare Orientale
        {147.9f, 27.3f, 140.0f, 135.0f, moonRadius},        // Mare Moscoviense
        {129.1f, -20.4f, 90.0f, 90.0f, moonRadius},         // Tsiolkovskiy's floor
        {93.0f, -38.9f, 300.0f, 300.0f, moonRadius, 0.45f}, // Mare Australe
    };
}

// The young craters whose bright rays cross the near side: centre,
// diameter (km) and how far the rays reach (km).
struct RayedCrater
{
    float eastLongitude;
    float latitude;
    float diameter;
    float rayLength;
    float seed;
};
const RayedCrater rayedCraters[] = {
    {-11.36f, -43.31f, 85.0f, 1500.0f, 1.0f}, // Tycho
    {-20.08f, 9.62f, 96.0f, 800.0f, 2.0f},    // Copernicus
    {-38.0f, 8.1f, 31.0f, 350.0f, 3.0f},      // Kepler
    {-47.4f, 23.7f, 40.0f, 250.0f, 4.0f},     // Aristarchus
};

// How bright a crater's rays make a place: streaks fanning out from the
// crater, each bearing's strength from noise round the rim, fading with
// distance; the crater and its near blanket bright throughout.
float rays(const Noise& noise, const RayedCrater& crater, Vec3 p)
{
    const Vec3 centre = SphereMap::place(crater.eastLongitude, crater.latitude);
    const float distance = SphereMap::angleBetween(p, centre) * moonRadius;
    if (distance > crater.rayLength * 1.2f)
        return 0.0f;
    // The bearing, from the crater's own north and east.
    const Vec3 north = normalize(SphereMap::place(crater.eastLongitude, crater.latitude + 1.0f) - centre);
    const Vec3 east = cross(north, centre);
    const Vec3 away = p - centre * dot(p, centre);
    const float bearing = std::atan2(dot(away, east), dot(away, north));
    const float streaks = noise.at(Vec3{std::cos(bearing) * 5.0f, std::sin(bearing) * 5.0f, crater.seed * 7.0f});
    const float fine = noise.at(Vec3{std::cos(bearing) * 30.0f, std::sin(bearing) * 30.0f, crater.seed * 3.0f});
    const float ray = smoothstep(-0.25f, 0.3f, streaks + 0.3f * fine);
    const float fade = std::exp(-distance / (0.45f * crater.rayLength));
    const float blanket = smoothstep(1.6f * crater.diameter, 0.5f * crater.diameter, distance);
    return std::max(blanket, ray * fade);
}
} // namespace

bool CrateredTextures::moon(const std::string& folder)
{
    Recipe recipe;
    recipe.seed = 101;
    recipe.craterCount = 3200;
    recipe.minRadius = 0.006f;
    recipe.maxRadius = 0.35f;
    recipe.roughness = 0.004f;
    recipe.exaggeration = 4.0f;
    recipe.ejectaBrightness = 0.35f;
    const std::vector<Region> basalt = maria();
    recipe.ground = [basalt](const Noise& noise, Vec3 p) {
        float longitude = 0.0f;
        float latitude = 0.0f;
        SphereMap::placeOf(p, longitude, latitude);
        // Lava fills the basins to ragged shores.
        const float ragged = 0.3f * noise.fbm(p * 5.0f, 4);
        const float mare = Region::coverOf(basalt, longitude, latitude, ragged);
        float bright = 0.0f;
        for (const RayedCrater& crater : rayedCraters)
            bright = std::max(bright, rays(noise, crater, p));
        const float detail = noise.fbm(p * 24.0f, 4);
        const Colour highland = grey(0.66f + 0.06f * detail) * Colour{1.0f, 0.98f, 0.94f};
        // Flows of different ages: some maria, and parts of others, darker.
        const float flows = noise.fbm(p * 3.0f + Vec3{4.0f, 2.0f, 9.0f}, 3);
        const Colour lava = grey(0.31f + 0.06f * flows + 0.04f * detail) * Colour{0.97f, 0.97f, 1.0f};
        // Rays show best on the highlands; across a mare they are thin veils.
        return mix(mix(highland, lava, mare), Colour{0.93f, 0.92f, 0.9f}, 0.75f * bright * (1.0f - 0.6f * mare));
    };
    return build(recipe, folder + "/moon.bmp");
}

bool CrateredTextures::mercury(const std::string& folder)
{
    Recipe recipe;
    // Width and height are halved together to keep the 2:1 shape.
    recipe.width = 512;
    recipe.height = 256;
    recipe.seed = 202;
    recipe.craterCount = 1150;
    recipe.minRadius = 0.01f;
    recipe.maxRadius = 0.28f;
    recipe.roughness = 0.005f;
    recipe.exaggeration = 4.5f;
    recipe.ejectaBrightness = 0.4f;
    recipe.ground = [](const Noise& noise, Vec3 p) {
        const float plains = smoothstep(0.1f, 0.4f, noise.fbm(p * 2.2f, 4));
        const float detail = noise.fbm(p * 20.0f, 4);
        const Colour base = Colour{0.56f, 0.52f, 0.48f} * (1.0f + 0.08f * detail);
        // Plains reach at most 60% of the darker tint, so detail still shows through them.
        return mix(base, Colour{0.44f, 0.42f, 0.40f}, 0.6f * plains);
    };
    return build(recipe, folder + "/mercury.bmp");
}

bool CrateredTextures::callisto(const std::string& folder)
{
    Recipe recipe;
    recipe.seed = 303;
    recipe.craterCount = 3000;
    recipe.minRadius = 0.0055f;
    recipe.maxRadius = 0.16f;
    recipe.roughness = 0.003f;
    recipe.exaggeration = 3.0f;
    recipe.ejectaBrightness = 0.7f;
    recipe.ground = [](const Noise& noise, Vec3 p) {
        // A multi-ring basin: dark concentric troughs round one bright centre.
        const Vec3 basinCentre = normalize(Vec3{0.6f, -0.7f, 0.35f});
        const float d = SphereMap::angleBetween(p, basinCentre);
        // Rings repeat every 2 pi / 42 = 0.15 radians, about six out to 0.9. Beyond that rings
        // must be 0, because the fade factor 1 - d / 0.9 used below turns negative there.
        const float rings = d < 0.9f ? 0.5f + 0.5f * std::cos(d * 42.0f) : 0.0f;
        const float basin = std::exp(-d * d / 0.02f);
        const float detail = noise.fbm(p * 14.0f, 5);
        const Colour base = Colour{0.33f, 0.29f, 0.25f} * (1.0f + 0.15f * detail);
        const Colour ringed = mix(base, base * 0.8f, 0.4f * rings * (1.0f - d / 0.9f));
        return mix(ringed, Colour{0.7f, 0.66f, 0.6f}, 0.8f * basin);
    };
    return build(recipe, folder + "/callisto.bmp");
}

bool CrateredTextures::ganymede(const std::string& folder)
{
    Recipe recipe;
    recipe.seed = 404;
    recipe.craterCount = 1300;
    recipe.minRadius = 0.006f;
    recipe.maxRadius = 0.12f;
    recipe.roughness = 0.003f;
    recipe.exaggeration = 3.0f;
    recipe.ejectaBrightness = 0.6f;
    recipe.ground = [](const Noise& noise, Vec3 p) {
        // Old dark terrain broken up by bands of bright grooved ice.
        const Vec3 warped = p + noise.fbm3(p * 2.0f, 3) * 0.3f;
        const float light = smoothstep(-0.15f, 0.2f, noise.fbm(warped * 2.5f, 5));
        // Scaling z by 8 against 30 for x and y stretches the grooves nearly four times longer
        // along the pole axis. Using the warped point bends them with the terrain bands.
        const float grooves = noise.ridged(Vec3{warped.x * 30.0f, warped.y * 30.0f, warped.z * 8.0f}, 2);
        const float detail = noise.fbm(p * 18.0f, 4);
        const Colour dark = Colour{0.36f, 0.32f, 0.28f} * (1.0f + 0.1f * detail);
        const Colour icy = Colour{0.62f, 0.6f, 0.57f} * (0.9f + 0.15f * grooves);
        // p.z is the sine of latitude, so frost starts near 49 degrees and is full near 64, at
        // both poles. It is mixed last, to cover dark and icy ground alike.
        const float frost = smoothstep(0.75f, 0.9f, std::fabs(p.z));
        return mix(mix(dark, icy, light), Colour{0.8f, 0.8f, 0.8f}, 0.6f * frost);
    };
    return build(recipe, folder + "/ganymede.bmp");
}
