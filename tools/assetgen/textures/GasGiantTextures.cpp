// GasGiantTextures: a band profile over latitude, read at a latitude that
// turbulence has pushed about. The turbulence is noise squeezed along the
// pole axis, so eddies stretch along the bands, as the winds shear them.
#include "GasGiantTextures.h"

#include "Image.h"
#include "Noise.h"
#include "RingTextures.h"
#include "SphereMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
struct Bands
{
    std::uint32_t seed = 0;
    float bandFrequency = 0.0f; // band profile cycles per unit of sin(latitude)
    float turbulence = 0.0f;    // how far eddies push the latitude
    float contrast = 0.0f;      // belt-to-zone difference, 0..1
    int eddyOctaves = 3;        // finer turbulence for the stormier giants
    Colour zone;                // light bands
    Colour belt;                // dark bands
    Colour accent;              // the tint of the most coloured belts
    // Where set, the band profile by planetographic latitude (radians),
    // -1 for the darkest belt to 1 for the brightest zone, in place of
    // the noise's; the noise's fine banding stays on top.
    float (*latitudeProfile)(float latitude) = nullptr;
};

struct Sample
{
    Colour colour;
    float flow = 0.0f;  // shear between neighbouring bands
    float shine = 0.0f; // brighter, higher clouds
};

// A storm: an oval at a latitude and longitude that swirls the bands.
struct Storm
{
    float latitude = 0.0f;
    float longitude = 0.0f;
    float halfWidth = 0.0f;  // radians along the band
    float halfHeight = 0.0f; // radians across it
    Colour colour;
    float strength = 0.0f;
};

// The band profile at b, b + e and b - e (for its slope), the lookups
// taken together.
std::array<float, 3> profile(const Noise& noise, const Bands& bands, float b, float e)
{
    const float at[3] = {b, b + e, b - e};
    // A few sharp main belts plus fainter fine banding.
    Vec3 points[6];
    for (int i = 0; i < 3; ++i)
    {
        points[2 * i] = Vec3{at[i] * bands.bandFrequency, 0.37f, 0.71f};
        points[2 * i + 1] = Vec3{at[i] * bands.bandFrequency * 3.1f, 5.3f, 1.9f};
    }
    float n[6];
    noise.at(points, n, 6);
    std::array<float, 3> values{};
    for (int i = 0; i < 3; ++i)
    {
        const float main = bands.latitudeProfile != nullptr
                               ? bands.latitudeProfile(std::asin(std::clamp(at[i], -1.0f, 1.0f)))
                               : std::tanh(2.5f * n[2 * i]);
        values[static_cast<std::size_t>(i)] = main * 0.75f + 0.25f * n[2 * i + 1];
    }
    return values;
}

Sample sample(const Noise& noise, const Bands& bands, const std::vector<Storm>& storms, Vec3 p)
{
    const Vec3 squeezed{p.x * 3.0f, p.y * 3.0f, p.z * 16.0f};
    const Vec3 eddy = noise.fbm3(squeezed + noise.fbm3(squeezed * 0.6f, 2) * 1.1f, bands.eddyOctaves);
    // The poles are calmer and less banded.
    const float calm = 1.0f - std::fabs(p.z);
    float b = p.z + bands.turbulence * eddy.z * (0.4f + 0.6f * calm);
    const float latitude = std::asin(std::max(-1.0f, std::min(1.0f, p.z)));
    Colour stormColour;
    float stormWeight = 0.0f;
    for (const Storm& storm : storms)
    {
        const float reach = 2.5f * storm.halfWidth;
        if (std::fabs(latitude - storm.latitude) > reach)
            continue;
        float longitude = std::atan2(p.x, p.y) - storm.longitude;
        longitude = std::remainder(longitude, 6.2831853f);
        if (std::fabs(longitude * std::cos(latitude)) > reach)
            continue;
        const float east = longitude * std::cos(latitude) / storm.halfWidth;
        const float north = (latitude - storm.latitude) / storm.halfHeight;
        const float r2 = east * east + north * north;
        // Rotate the band coordinate around the oval's centre.
        const float swirl = 2.8f * std::exp(-r2 * 0.8f);
        const float rotatedNorth = east * std::sin(swirl) + north * std::cos(swirl);
        b += (rotatedNorth - north) * storm.halfHeight * std::cos(latitude);
        const float weight = storm.strength * smoothstep(1.1f, 0.8f, std::sqrt(r2)) * (0.85f + 0.15f * eddy.x);
        if (weight > stormWeight)
        {
            stormWeight = weight;
            stormColour = storm.colour;
        }
    }
    const float e = 0.004f;
    const std::array<float, 3> around = profile(noise, bands, b, e);
    const float v = around[0];
    const float slope = std::fabs(around[1] - around[2]) / (2.0f * e);
    const float light = 0.5f + 0.5f * v * bands.contrast + 0.06f * eddy.x;
    const float tinted = smoothstep(0.2f, 0.8f, 0.5f - 0.5f * v) * smoothstep(0.9f, 0.3f, std::fabs(b));
    Sample out;
    out.colour = mix(bands.belt, bands.zone, light);
    out.colour = mix(out.colour, bands.accent, 0.45f * tinted * (0.6f + 0.4f * eddy.y));
    out.colour = mix(out.colour, stormColour, stormWeight);
    // Polar darkening: the deck is seen through more haze there.
    out.colour = out.colour * (0.75f + 0.25f * smoothstep(0.98f, 0.6f, std::fabs(p.z)));
    // A storm turns in place; only the bands around it are dragged.
    out.flow = std::min(1.0f, slope * 0.02f + 0.3f * std::fabs(eddy.z)) * smoothstep(0.95f, 0.6f, std::fabs(p.z)) *
               (1.0f - stormWeight);
    out.shine = 0.15f + 0.45f * light;
    return out;
}

// Saturn's shader darkens the ground where the rings stand between it and
// the Sun. Evaluating the ring profile there costs a dozen smooth steps a
// pixel, so the profile rides in the green channel of the sheen map, which
// the shader otherwise reads only for red: column s holds the opacity at
// shadowInner + s * (shadowOuter - shadowInner) planet radii, the same in
// every row. Both ends are clear of the rings, so wrapping in s is harmless.
const float shadowInner = 1.2f;
const float shadowOuter = 2.4f;

bool giant(const std::string& folder, const std::string& name, const Bands& bands, const std::vector<Storm>& storms,
           int width, int height, bool masks, float (*ringOpacity)(float radii) = nullptr)
{
    const Noise noise(bands.seed);
    Image colour(width, height);
    SphereMap::paint(colour, [&](Vec3 p, int, int) { return sample(noise, bands, storms, p).colour; });
    if (!colour.save(folder + "/" + name + ".bmp"))
        return false;
    if (!masks)
        return true;
    // The masks are smooth, so half the size does.
    Image flow(width / 2, height / 2);
    Image shine(width / 2, height / 2);
    std::vector<float> ringShadow;
    if (ringOpacity != nullptr)
        for (int x = 0; x < shine.width(); ++x)
            ringShadow.push_back(ringOpacity(shadowInner + (shadowOuter - shadowInner) * shine.s(x)));
    SphereMap::paint(flow, [&](Vec3 p, int x, int y) {
        const Sample s = sample(noise, bands, storms, p);
        shine.at(x, y) = grey(s.shine);
        if (!ringShadow.empty())
            shine.at(x, y).g = ringShadow[static_cast<std::size_t>(x)];
        return grey(s.flow);
    });
    return flow.save(folder + "/" + name + "_blur_mask.bmp") && shine.save(folder + "/" + name + "_spec.bmp");
}
} // namespace

namespace
{
const float degree = 3.14159265f / 180.0f;

// Jupiter's belts and zones by planetographic latitude (degrees), as the
// amateur and spacecraft charts put their edges: the dark belts, each
// with its edges and how dark it is.
struct Belt
{
    float south;
    float north;
    float darkness;
};
const Belt jupiterBelts[] = {
    {7.0f, 18.0f, 1.0f},     // North Equatorial Belt
    {24.0f, 31.0f, 0.7f},    // North Temperate Belt
    {35.0f, 39.0f, 0.4f},    // North North Temperate Belt
    {-20.0f, -7.0f, 0.95f},  // South Equatorial Belt
    {-33.0f, -27.0f, 0.6f},  // South Temperate Belt
    {-43.0f, -38.0f, 0.35f}, // South South Temperate Belt
};

float jupiterProfile(float latitude)
{
    const float degrees = latitude / degree;
    float dark = 0.0f;
    for (const Belt& belt : jupiterBelts)
        dark = std::max(dark, belt.darkness * smoothstep(belt.south - 1.5f, belt.south + 1.0f, degrees) *
                                  smoothstep(belt.north + 1.5f, belt.north - 1.0f, degrees));
    // The polar regions: a grey-brown haze past about 48 degrees.
    dark = std::max(dark, 0.55f * smoothstep(45.0f, 55.0f, std::fabs(degrees)));
    return 1.0f - 2.0f * dark;
}
} // namespace

bool GasGiantTextures::jupiter(const std::string& folder)
{
    Bands bands;
    bands.seed = 51;
    bands.bandFrequency = 7.0f;
    bands.turbulence = 0.03f;
    bands.eddyOctaves = 5;
    bands.contrast = 0.9f;
    bands.zone = {0.93f, 0.89f, 0.80f};
    bands.belt = {0.52f, 0.38f, 0.28f};
    bands.accent = {0.72f, 0.42f, 0.24f};
    bands.latitudeProfile = jupiterProfile;
    // The storms' longitudes are in the painter's angle round the axis,
    // 180 degrees less the east longitude.
    const auto around = [](float eastLongitude) { return (180.0f - eastLongitude) * degree; };
    const float radius = 71492.0f; // km, equatorial
    std::vector<Storm> storms;
    // The Great Red Spot: at 22 degrees south, some 15,000 km long and
    // 11,000 km across in the 2020s, near 50 degrees west in System II
    // (it drifts in longitude from year to year).
    Storm spot;
    spot.latitude = -22.0f * degree;
    spot.longitude = around(-50.0f);
    spot.halfWidth = 7500.0f / radius;
    spot.halfHeight = 5500.0f / radius;
    spot.colour = {0.80f, 0.40f, 0.26f};
    spot.strength = 0.9f;
    storms.push_back(spot);
    // White ovals strung along the southern temperate belt.
    for (int i = 0; i < 6; ++i)
    {
        Storm oval;
        oval.latitude = (-33.0f + 0.6f * static_cast<float>(i % 2)) * degree;
        oval.longitude = around(20.0f + 55.0f * static_cast<float>(i));
        oval.halfWidth = 0.03f + 0.008f * static_cast<float>(i % 3);
        oval.halfHeight = 0.022f;
        oval.colour = {0.93f, 0.90f, 0.84f};
        oval.strength = 0.55f;
        storms.push_back(oval);
    }
    return giant(folder, "jupiter", bands, storms, 1024, 512, true);
}

bool GasGiantTextures::saturn(const std::string& folder)
{
    Bands bands;
    bands.seed = 52;
    bands.bandFrequency = 9.0f;
    bands.turbulence = 0.02f;
    bands.contrast = 0.45f;
    bands.zone = {0.91f, 0.84f, 0.66f};
    bands.belt = {0.72f, 0.60f, 0.42f};
    bands.accent = {0.80f, 0.66f, 0.42f};
    return giant(folder, "saturn", bands, {}, 1024, 512, true, RingTextures::saturnOpacity);
}

bool GasGiantTextures::uranus(const std::string& folder)
{
    Bands bands;
    bands.seed = 53;
    bands.bandFrequency = 5.0f;
    bands.turbulence = 0.01f;
    bands.contrast = 0.08f;
    bands.zone = {0.70f, 0.88f, 0.90f};
    bands.belt = {0.56f, 0.78f, 0.83f};
    bands.accent = {0.60f, 0.82f, 0.86f};
    return giant(folder, "uranus", bands, {}, 512, 256, false);
}

bool GasGiantTextures::neptune(const std::string& folder)
{
    Bands bands;
    bands.seed = 54;
    bands.bandFrequency = 6.0f;
    bands.turbulence = 0.02f;
    bands.contrast = 0.22f;
    bands.zone = {0.36f, 0.52f, 0.88f};
    bands.belt = {0.20f, 0.32f, 0.70f};
    bands.accent = {0.24f, 0.38f, 0.80f};
    Storm spot;
    spot.latitude = -0.35f;
    spot.longitude = -0.8f;
    spot.halfWidth = 0.12f;
    spot.halfHeight = 0.06f;
    spot.colour = {0.12f, 0.18f, 0.45f};
    spot.strength = 0.7f;
    return giant(folder, "neptune", bands, {spot}, 512, 256, false);
}
