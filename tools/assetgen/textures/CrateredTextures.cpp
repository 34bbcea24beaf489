// CrateredTextures: one recipe, four sets of parameters and albedo rules.
#include "CrateredTextures.h"

#include "CraterField.h"
#include "HeightField.h"
#include "Image.h"
#include "Noise.h"
#include "RowWorkers.h"
#include "SphereMap.h"

#include <cmath>
#include <functional>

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

bool CrateredTextures::moon(const std::string& folder)
{
    Recipe recipe;
    recipe.seed = 101;
    recipe.craterCount = 3200;
    // About one texel at the equator, where a texel spans 2 pi / 1024 = 0.0061 radians.
    recipe.minRadius = 0.006f;
    recipe.maxRadius = 0.35f;
    recipe.roughness = 0.004f;
    recipe.exaggeration = 4.0f;
    recipe.ejectaBrightness = 0.35f;
    recipe.ground = [](const Noise& noise, Vec3 p) {
        // Maria: dark basalt plains from broad low-frequency blobs, mostly
        // on one hemisphere as on the real Moon.
        const Vec3 warped = p + noise.fbm3(p * 1.5f, 3) * 0.35f;
        // The p.y term favours one side: at p.y = 1 it adds 0.35, already past the upper threshold
        // of 0.3 with zero noise, while at p.y = -1 the noise must exceed 0.43 before any basalt
        // appears.
        const float basin = noise.fbm(warped * 1.6f, 4) + 0.35f * p.y;
        const float mare = smoothstep(0.08f, 0.3f, basin);
        const float detail = noise.fbm(p * 24.0f, 4);
        const Colour highland = grey(0.62f + 0.06f * detail) * Colour{1.0f, 0.98f, 0.94f};
        const Colour basalt = grey(0.30f + 0.04f * detail) * Colour{0.98f, 0.98f, 1.0f};
        return mix(highland, basalt, mare);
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
