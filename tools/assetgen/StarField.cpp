// StarField: the galaxy's glow is smooth, so it is computed on a coarser
// grid and interpolated; the stars are splatted as small Gaussians whose
// footprint is measured by angle on the sphere, so they stay round near
// the poles where texels crowd together.
#include "StarField.h"

#include "Image.h"
#include "Noise.h"
#include "Random.h"
#include "RowWorkers.h"
#include "SphereMap.h"

#include <algorithm>
#include <cmath>

namespace
{
const int width = 4096;
const int height = 2048;
const int glowWidth = 512;
const int glowHeight = 256;
const int starCount = 36000;
const float faintest = 7.5f;
const float pi = 3.14159265f;

const Vec3 galacticPole = normalize(Vec3{0.35f, -0.45f, 0.82f});
const Vec3 galacticCentre = normalize(cross(galacticPole, Vec3{1.0f, 0.0f, 0.0f}));

float galacticLatitude(Vec3 p)
{
    return std::asin(std::max(-1.0f, std::min(1.0f, dot(p, galacticPole))));
}

Colour starColour(float u)
{
    // Rough shares of the visible stars by colour.
    if (u < 0.12f)
        return {0.72f, 0.82f, 1.0f};
    if (u < 0.35f)
        return {0.88f, 0.92f, 1.0f};
    if (u < 0.6f)
        return {1.0f, 0.98f, 0.94f};
    if (u < 0.8f)
        return {1.0f, 0.92f, 0.76f};
    if (u < 0.94f)
        return {1.0f, 0.80f, 0.56f};
    return {1.0f, 0.68f, 0.44f};
}
} // namespace

bool StarField::write(const std::string& folder)
{
    const Noise noise(41);
    Image glow(glowWidth, glowHeight);
    SphereMap::paint(glow, [&](Vec3 p, int, int) {
        const float b = galacticLatitude(p);
        const Vec3 q = p + noise.fbm3(p * 3.0f, 2) * 0.15f;
        const float clumps = 0.55f + 0.45f * noise.fbm(q * 6.0f, 4);
        const float bulge = 1.0f + 1.8f * std::exp(-std::pow(SphereMap::angleBetween(p, galacticCentre), 2.0f) / 0.25f);
        // The dust lane: patchy, wandering, and broken in places.
        const float laneCentre = 0.04f * noise.fbm(q * 4.0f, 3);
        const float patchy = smoothstep(-0.3f, 0.3f, noise.fbm(q * 7.0f + Vec3{5.0f, 1.0f, 2.0f}, 3));
        const float lane = 1.0f - 0.6f * patchy * std::exp(-std::pow((b - laneCentre) / 0.06f, 2.0f));
        const float band = std::exp(-b * b / (0.17f * 0.17f)) * clumps * bulge * lane;
        return Colour{0.050f, 0.047f, 0.044f} * band;
    });

    Image sky(width, height);
    // Interpolate the glow, wrapping in longitude.
    RowWorkers::forRows(height, [&](int y) {
        const float gy = std::clamp(sky.t(y) * glowHeight - 0.5f, 0.0f, static_cast<float>(glowHeight - 1));
        const int y0 = static_cast<int>(gy);
        const int y1 = std::min(glowHeight - 1, y0 + 1);
        const float fy = gy - static_cast<float>(y0);
        for (int x = 0; x < width; ++x)
        {
            float gx = sky.s(x) * glowWidth - 0.5f;
            if (gx < 0.0f)
                gx += glowWidth;
            const int x0 = static_cast<int>(gx) % glowWidth;
            const int x1 = (x0 + 1) % glowWidth;
            const float fx = gx - std::floor(gx);
            sky.at(x, y) = mix(mix(glow.at(x0, y0), glow.at(x1, y0), fx), mix(glow.at(x0, y1), glow.at(x1, y1), fx), fy);
        }
    });

    Random random(42);
    int placed = 0;
    const float texelAngle = pi / static_cast<float>(height);
    while (placed < starCount)
    {
        const Vec3 p = random.onSphere();
        // Counts grow about threefold per magnitude down to the faintest.
        const float magnitude = faintest + std::log(std::max(1e-9f, random.uniform())) / std::log(3.0f);
        const float colourPick = random.uniform();
        const float crowding = random.uniform();
        if (magnitude < -1.5f)
            continue;
        // Faint stars crowd towards the galactic plane.
        const float b = galacticLatitude(p);
        if (magnitude > 4.0f && crowding > 0.45f + 0.55f * std::exp(-b * b / 0.08f))
            continue;
        ++placed;
        const float flux = std::pow(2.512f, -(magnitude - 1.0f));
        // Stored values are compressed (square root) so that the faintest
        // still show in 8 bits; the brightest grow instead of clipping.
        const float peak = std::min(1.0f, std::sqrt(flux));
        const float sigma = 0.6f * std::max(1.0f, std::pow(flux, 0.25f));
        const Colour colour = starColour(colourPick) * peak;

        const float reach = 3.0f * sigma * texelAngle;
        const float latitude = std::asin(std::max(-1.0f, std::min(1.0f, p.z)));
        const float centreS = 1.0f - std::atan2(p.x, p.y) / (2.0f * pi);
        const float centreT = latitude / pi + 0.5f;
        const int y0 = std::max(0, static_cast<int>(std::floor((centreT - reach / pi) * height - 0.5f)));
        const int y1 = std::min(height - 1, static_cast<int>(std::ceil((centreT + reach / pi) * height - 0.5f)));
        for (int y = y0; y <= y1; ++y)
        {
            const float rowLatitude = SphereMap::latitude(sky.t(y));
            const float cosLatitude = std::max(1e-3f, std::cos(rowLatitude));
            const float span = std::min(0.5f, reach / (2.0f * pi * cosLatitude));
            int x0 = static_cast<int>(std::floor((centreS - span) * width - 0.5f));
            int x1 = static_cast<int>(std::ceil((centreS + span) * width - 0.5f));
            if (x1 - x0 >= width)
            {
                // Close to a pole the footprint takes the whole row, once.
                x0 = 0;
                x1 = width - 1;
            }
            for (int i = x0; i <= x1; ++i)
            {
                const int x = ((i % width) + width) % width;
                const float d = SphereMap::angleBetween(SphereMap::direction(sky.s(x), sky.t(y)), p) / texelAngle;
                const float weight = std::exp(-d * d / (2.0f * sigma * sigma));
                if (weight > 0.004f)
                    sky.at(x, y) = sky.at(x, y) + colour * weight;
            }
        }
    }
    return sky.save(folder + "/stars.bmp");
}
