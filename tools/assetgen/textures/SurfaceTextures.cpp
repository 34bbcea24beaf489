// SurfaceTextures: each body is one paint function over the sphere.
// Placed features (volcanoes, lineae) come from a seeded list and are
// measured by angle on the sphere.
#include "SurfaceTextures.h"

#include "CraterField.h"
#include "HeightField.h"
#include "Image.h"
#include "Noise.h"
#include "Random.h"
#include "Region.h"
#include "SphereMap.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Paints one bitmap per body by giving SphereMap::paint a function that turns a direction on the
// sphere into a colour. Each painter starts from a noise-mixed ground colour and blends further
// layers over it, so the order of the mix calls decides what covers what. Features with a position
// are prepared before painting and then tested against each texel by angle. The painters share no
// changing state, use their own fixed seeds, and return the result of saving.
const float pi = 3.14159265f;

// A placed feature: centre is a direction, radius an angle in radians, and kind a random draw that
// the painter compares with thresholds to choose a look.
struct Spot
{
    Vec3 centre;
    float radius = 0.0f;
    float kind = 0.0f;
};

std::vector<Spot> scatter(std::uint64_t seed, int count, float minRadius, float maxRadius)
{
    Random random(seed);
    std::vector<Spot> spots;
    for (int i = 0; i < count; ++i)
    {
        Spot spot;
        spot.centre = random.onSphere();
        // Squaring the draw favours small radii on a geometric scale. For 0.015 to 0.09, a draw of
        // 0.5 gives 0.015 * 6^0.25, about 0.023. minRadius must be above 0, since it is a divisor.
        spot.radius = minRadius * std::pow(maxRadius / minRadius, std::pow(random.uniform(), 2.0f));
        // Centre, radius and kind come from one random sequence, so adding or reordering a draw
        // moves every later feature.
        spot.kind = random.uniform();
        spots.push_back(spot);
    }
    return spots;
}
} // namespace

bool SurfaceTextures::io(const std::string& folder)
{
    const Noise noise(61);
    const std::vector<Spot> volcanoes = scatter(62, 90, 0.015f, 0.09f);
    Image image(512, 256);
    SphereMap::paint(image, [&](Vec3 p, int, int) {
        const Vec3 q = p + noise.fbm3(p * 2.5f, 3) * 0.25f;
        const float mottle = noise.fbm(q * 5.0f, 5);
        const Colour sulphur{0.88f, 0.82f, 0.38f};
        const Colour pale{0.92f, 0.90f, 0.72f};
        const Colour orange{0.80f, 0.52f, 0.22f};
        Colour c = mix(sulphur, pale, smoothstep(0.0f, 0.5f, mottle));
        // Positive mottle leads to pale and negative to orange, so the two tints never meet on one
        // texel.
        c = mix(c, orange, smoothstep(0.1f, 0.6f, -mottle) * 0.8f);
        // Reddish, darker polar regions.
        c = mix(c, Colour{0.55f, 0.42f, 0.28f}, smoothstep(0.6f, 0.95f, std::fabs(p.z)) * 0.7f);
        for (const Spot& v : volcanoes)
        {
            // A cheap test first: most volcanoes are far from any texel.
            if (dot(p, v.centre) < std::cos(3.5f * v.radius))
                continue;
            const float d = SphereMap::angleBetween(p, v.centre) / v.radius;
            // Dark caldera, a ring of red plume fallout on the big ones,
            // a bright or dark halo of fresh deposits on the rest.
            const float wobble = 1.0f + 0.25f * noise.at(p * 40.0f + v.centre * 7.0f);
            const float caldera = 0.85f * smoothstep(0.4f * wobble, 0.15f, d);
            // kind is drawn separately from radius, so a red ring can fall on a volcano of any
            // size.
            if (v.kind > 0.93f)
            {
                const float ring = std::exp(-std::pow((d - 2.4f * wobble) / 0.35f, 2.0f));
                c = mix(c, Colour{0.75f, 0.30f, 0.14f}, 0.75f * ring);
            }
            else
            {
                const float halo = smoothstep(1.6f * wobble, 0.2f, d);
                c = mix(c, v.kind > 0.4f ? Colour{0.55f, 0.36f, 0.18f} : Colour{0.95f, 0.93f, 0.85f}, 0.45f * halo);
            }
            // Goes on after the ring or halo so that the dark centre stays on top.
            c = mix(c, Colour{0.2f, 0.12f, 0.07f}, caldera);
        }
        return c;
    });
    return image.save(folder + "/io.bmp");
}

bool SurfaceTextures::europa(const std::string& folder)
{
    const Noise noise(71);
    Random random(72);
    // Lineae: arcs of great circles, each with its own pole and extent.
    struct Lineament
    {
        Vec3 pole;
        Vec3 middle;
        float halfLength = 0.0f;
        float width = 0.0f;
        float strength = 0.0f;
    };
    std::vector<Lineament> lines;
    for (int i = 0; i < 70; ++i)
    {
        Lineament line;
        line.pole = random.onSphere();
        const Vec3 any = random.onSphere();
        // Removing the part along the pole drops a random direction onto the plane of the great
        // circle, which makes it the arc's midpoint.
        line.middle = normalize(any - line.pole * dot(any, line.pole));
        line.halfLength = random.uniform(0.3f, 1.4f);
        line.width = random.uniform(0.002f, 0.009f);
        line.strength = random.uniform(0.4f, 1.0f);
        lines.push_back(line);
    }
    Image image(512, 256);
    SphereMap::paint(image, [&](Vec3 p, int, int) {
        const float mottle = noise.fbm(p * 4.0f + noise.fbm3(p * 2.0f, 2) * 0.4f, 5);
        const Colour ice{0.88f, 0.85f, 0.78f};
        const Colour stained{0.68f, 0.55f, 0.42f};
        Colour c = mix(ice, stained, smoothstep(0.05f, 0.55f, mottle) * 0.7f);
        // Fine criss-cross cracks everywhere.
        const float cracks = noise.ridged(p * 22.0f, 2);
        c = mix(c, Colour{0.62f, 0.48f, 0.36f}, smoothstep(0.8f, 0.97f, cracks) * 0.45f);
        for (const Lineament& line : lines)
        {
            const float offPlane = dot(p, line.pole);
            // Skips texels far from the circle. The widest line, 0.009, has faded to about
            // exp(-11) here before wiggle. The test also keeps asin within its domain and the
            // projection below well away from zero length.
            if (std::fabs(offPlane) > 0.03f)
                continue;
            const float away = std::fabs(std::asin(offPlane));
            const float along = SphereMap::angleBetween(normalize(p - line.pole * dot(p, line.pole)), line.middle);
            // Full strength for the first 70% of the half length, then a fade to 0 at the tip: a
            // half length of 1.0 starts fading at 0.7.
            const float fade = smoothstep(line.halfLength, line.halfLength * 0.7f, along);
            const float wiggle = line.width * (1.0f + 0.5f * noise.at(p * 30.0f));
            // A double ridge: two dark lines with a lighter centre.
            const float band = std::exp(-std::pow(away / wiggle, 2.0f));
            const float centre = std::exp(-std::pow(away / (wiggle * 0.35f), 2.0f));
            // On the axis the weight is 1 - 0.5 = 0.5, while at half a wiggle it is about 0.78 -
            // 0.07 = 0.71, so the darkest parts lie on either side.
            c = mix(c, Colour{0.55f, 0.34f, 0.20f}, line.strength * fade * (band - 0.5f * centre));
        }
        return c;
    });
    return image.save(folder + "/europa.bmp");
}

namespace
{
const float marsRadius = 3389.5f; // km

// The classical dark albedo regions, centre and extent from the IAU's
// gazetteer and the albedo charts (east longitude, latitude, half sizes in
// km, darkness).
std::vector<Region> marsDark()
{
    return {
        {67.0f, 17.0f, 280.0f, 550.0f, marsRadius},        // Syrtis Major, its narrow north
        {72.0f, 2.0f, 600.0f, 500.0f, marsRadius},         // and its broad south
        {-25.0f, 46.0f, 1300.0f, 650.0f, marsRadius},      // Acidalia
        {-40.0f, -25.0f, 1500.0f, 600.0f, marsRadius},     // Mare Erythraeum
        {0.0f, -3.0f, 750.0f, 250.0f, marsRadius},         // Sinus Meridiani
        {20.0f, -8.0f, 1200.0f, 300.0f, marsRadius, 0.9f}, // Sinus Sabaeus
        {105.0f, -18.0f, 1100.0f, 400.0f, marsRadius, 0.8f}, // Mare Tyrrhenum
        {145.0f, -25.0f, 1500.0f, 450.0f, marsRadius, 0.8f}, // Mare Cimmerium
        {-155.0f, -30.0f, 1400.0f, 400.0f, marsRadius, 0.7f}, // Mare Sirenum
        {-87.0f, -27.0f, 350.0f, 250.0f, marsRadius, 0.8f}, // Solis Lacus
        {-120.0f, 55.0f, 1500.0f, 300.0f, marsRadius, 0.4f}, // the northern dark collar
    };
}

// The bright dusty lands.
std::vector<Region> marsBright()
{
    return {
        {22.0f, 23.0f, 2000.0f, 1300.0f, marsRadius},      // Arabia Terra
        {70.5f, -42.4f, 1150.0f, 1000.0f, marsRadius},     // Hellas Planitia
        {-112.0f, 2.0f, 2000.0f, 1500.0f, marsRadius},     // Tharsis
        {147.0f, 25.0f, 1000.0f, 700.0f, marsRadius, 0.7f}, // Elysium
        {-175.0f, 15.0f, 1500.0f, 900.0f, marsRadius, 0.6f}, // Amazonis
    };
}

// The great volcanoes: centre and diameter (km).
struct Volcano
{
    float eastLongitude;
    float latitude;
    float diameter;
};
const Volcano volcanoes[] = {
    {-133.8f, 18.65f, 600.0f}, // Olympus Mons
    {-120.1f, -8.3f, 430.0f},  // Arsia Mons
    {-113.0f, 1.5f, 375.0f},   // Pavonis Mons
    {-104.5f, 11.8f, 460.0f},  // Ascraeus Mons
    {146.9f, 24.8f, 240.0f},   // Elysium Mons
};

// Valles Marineris, from Noctis Labyrinthus in the west to the chaos in
// the east, as a chain of points (east longitude, latitude).
const float canyon[][2] = {{-101.0f, -7.0f}, {-93.0f, -7.5f}, {-85.0f, -9.0f}, {-77.0f, -10.5f},
                           {-70.0f, -11.5f}, {-63.0f, -13.0f}, {-56.0f, -13.5f}, {-49.0f, -12.0f},
                           {-42.0f, -9.0f}, {-36.0f, -5.0f}};

// The canyon's distance (km) from a place.
float canyonDistance(Vec3 p)
{
    float nearest = 1e9f;
    const int legs = static_cast<int>(sizeof canyon / sizeof canyon[0]) - 1;
    for (int leg = 0; leg < legs; ++leg)
    {
        const Vec3 a = SphereMap::place(canyon[leg][0], canyon[leg][1]);
        const Vec3 b = SphereMap::place(canyon[leg + 1][0], canyon[leg + 1][1]);
        if (dot(p, a) < 0.9f)
            continue;
        for (int k = 0; k <= 16; ++k)
        {
            const Vec3 on = normalize(a * (1.0f - static_cast<float>(k) / 16.0f) + b * (static_cast<float>(k) / 16.0f));
            nearest = std::min(nearest, SphereMap::angleBetween(p, on) * marsRadius);
        }
    }
    return nearest;
}
} // namespace

bool SurfaceTextures::mars(const std::string& folder)
{
    const Noise noise(81);
    const int width = 1024;
    const int height = 512;
    HeightField relief(width, height);
    const CraterField craters(82, 300, 0.011f, 0.15f, 1.9f);
    craters.carve(relief);
    const std::vector<float> shade = relief.relief(2.0f);
    const std::vector<Region> dark = marsDark();
    const std::vector<Region> bright = marsBright();
    const Vec3 southCap = SphereMap::place(-45.0f, -87.0f);
    Image image(width, height);
    SphereMap::paint(image, [&](Vec3 p, int x, int y) {
        float longitude = 0.0f;
        float latitude = 0.0f;
        SphereMap::placeOf(p, longitude, latitude);
        const float ragged = 0.6f * noise.fbm(p * 5.0f, 5);
        float basalt = Region::coverOf(dark, longitude, latitude, ragged);
        const float dusty = Region::coverOf(bright, longitude, latitude, 0.5f * ragged);
        // The old southern highlands are darker on the whole than the
        // northern plains, in patches between the named regions.
        const float highlands = std::exp(-std::pow((latitude + 22.0f) / 16.0f, 2.0f)) *
                                smoothstep(-0.1f, 0.35f, noise.fbm(p * 4.0f + Vec3{2.0f, 5.0f, 1.0f}, 4));
        basalt = std::max(basalt, 0.55f * highlands * (1.0f - dusty));
        basalt *= 0.7f + 0.3f * smoothstep(-0.3f, 0.3f, noise.fbm(p * 14.0f, 3));
        const float dust = 0.6f * noise.fbm(p * 9.0f, 4);
        const Colour rust{0.74f, 0.44f, 0.26f};
        const Colour pale{0.88f, 0.62f, 0.40f};
        const Colour rock{0.36f, 0.23f, 0.16f};
        Colour c = mix(rust, pale, smoothstep(-0.4f, 0.6f, dust));
        c = mix(c, pale * 1.05f, 0.7f * dusty);
        c = mix(c, rock * (0.9f + 0.2f * dust), 0.85f * basalt * (0.8f + 0.2f * smoothstep(-0.2f, 0.2f, dust)));
        // The volcanoes: a darker shield ringed by its scarp, a caldera at the top.
        for (const Volcano& v : volcanoes)
        {
            const float d = SphereMap::angleBetween(p, SphereMap::place(v.eastLongitude, v.latitude)) * marsRadius /
                            (0.5f * v.diameter);
            if (d > 1.3f)
                continue;
            const float shield = smoothstep(1.05f, 0.8f, d);
            const float scarp = std::exp(-std::pow((d - 1.0f) / 0.07f, 2.0f));
            const float caldera = smoothstep(0.16f, 0.1f, d);
            c = mix(c, c * 0.82f, 0.6f * shield);
            c = mix(c, pale * 1.1f, 0.5f * scarp);
            c = mix(c, rock, 0.7f * caldera);
        }
        // The canyon: dark floor, bright walls.
        const float apart = canyonDistance(p) + 25.0f * noise.at(p * 60.0f);
        c = mix(c, rock * 0.8f, smoothstep(60.0f, 25.0f, apart));
        c = mix(c, pale, 0.35f * std::exp(-std::pow((apart - 70.0f) / 20.0f, 2.0f)));
        c = c * (0.6f + 0.4f * shade[static_cast<std::size_t>(y * width + x)]);
        // The residual polar caps: the northern one round the pole to about
        // 80 degrees, the southern one smaller and off the pole.
        const float edge = 80.5f + 2.0f * noise.fbm(p * 8.0f, 4);
        const float north = smoothstep(edge - 0.6f, edge + 0.6f, latitude);
        const float south = smoothstep(230.0f, 170.0f, SphereMap::angleBetween(p, southCap) * marsRadius +
                                                             60.0f * noise.fbm(p * 8.0f, 4));
        return mix(c, Colour{0.95f, 0.93f, 0.9f}, std::max(north, south));
    });
    return image.save(folder + "/mars.bmp");
}

bool SurfaceTextures::pluto(const std::string& folder)
{
    const float radius = 1188.3f; // km
    // Tombaugh Regio, the bright heart, from the New Horizons maps: its
    // western lobe is the nitrogen-ice plain Sputnik Planitia (about
    // 1,050 by 800 km round 20 N, 178 E), its eastern lobe fainter upland
    // frost. Cthulhu Macula, the long dark red region west of it along the
    // equator, and the smaller dark maculae east of it.
    const Region sputnik(178.0f, 20.0f, 420.0f, 540.0f, radius);
    const Region eastLobe(-145.0f, 12.0f, 480.0f, 520.0f, radius, 0.75f);
    const std::vector<Region> maculae = {
        {95.0f, -5.0f, 1500.0f, 420.0f, radius},          // Cthulhu Macula
        {-115.0f, -12.0f, 600.0f, 300.0f, radius, 0.8f},  // Krun and Balrog Maculae
        {-30.0f, -8.0f, 700.0f, 300.0f, radius, 0.6f},
    };
    const Noise noise(91);
    Image image(512, 256);
    SphereMap::paint(image, [&](Vec3 p, int, int) {
        float longitude = 0.0f;
        float latitude = 0.0f;
        SphereMap::placeOf(p, longitude, latitude);
        const float mottle = noise.fbm(p * 4.0f + noise.fbm3(p * 2.0f, 2) * 0.4f, 5);
        const Colour pale{0.82f, 0.74f, 0.64f};
        const Colour tan{0.66f, 0.52f, 0.40f};
        Colour c = mix(pale, tan, smoothstep(-0.2f, 0.4f, mottle));
        // The dark red belt along the equator, in its named maculae.
        const float ragged = 0.35f * noise.fbm(p * 6.0f, 4);
        const float dark = Region::coverOf(maculae, longitude, latitude, ragged);
        c = mix(c, Colour{0.36f, 0.20f, 0.13f}, 0.85f * dark);
        // The heart, with a ragged edge, on top.
        const float edge = 0.2f * noise.fbm(p * 10.0f, 3);
        const float heart = std::max(sputnik.cover(longitude, latitude, edge), eastLobe.cover(longitude, latitude, edge));
        return mix(c, Colour{0.96f, 0.94f, 0.90f}, heart);
    });
    return image.save(folder + "/pluto.bmp");
}

bool SurfaceTextures::venus(const std::string& folder)
{
    const Noise noise(101);
    Image image(1024, 512);
    SphereMap::paint(image, [&](Vec3 p, int, int) {
        // Cloud bands sheared along latitude, with the sideways chevrons of
        // the super-rotating deck.
        const Vec3 squeezed{p.x * 2.0f, p.y * 2.0f, p.z * 7.0f};
        const Vec3 warp = noise.fbm3(squeezed, 4);
        const float chevron = std::fabs(p.z) * 1.5f;
        // The chevron term adds to the z slope in the north and takes from it in the south: 6 +
        // 1.5 = 7.5 against 4.5, so northern bands are tighter.
        const float b = noise.fbm(Vec3{p.x * 1.5f, p.y * 1.5f, (p.z + 0.25f * warp.x) * 6.0f + chevron}, 4);
        const Colour cream{0.95f, 0.88f, 0.68f};
        const Colour ochre{0.80f, 0.66f, 0.44f};
        return mix(cream, ochre, smoothstep(-0.4f, 0.6f, b + 0.2f * warp.y));
    });
    return image.save(folder + "/venus.bmp");
}

bool SurfaceTextures::venusLava(const std::string& folder)
{
    const Noise noise(111);
    Image image(512, 256);
    SphereMap::paint(image, [&](Vec3 p, int, int) {
        const Vec3 q = p + noise.fbm3(p * 3.0f, 3) * 0.2f;
        float nearest = 0.0f;
        float second = 0.0f;
        noise.cells(q * 9.0f, nearest, second);
        // Cracks glow along the cell borders, brightest in the hot regions.
        const float crack = smoothstep(0.12f, 0.0f, second - nearest);
        const float heat = smoothstep(-0.2f, 0.5f, noise.fbm(p * 2.0f, 4));
        const float rock = 0.06f + 0.04f * noise.fbm(p * 20.0f, 3);
        const Colour basalt{rock * 1.2f, rock, rock * 0.9f};
        const Colour glow = mix(Colour{0.8f, 0.18f, 0.02f}, Colour{1.0f, 0.75f, 0.25f}, crack * heat);
        // Heat acts on both colour and cover: on a border, heat 0 lays red at 0.35 over the rock,
        // while heat 1 lays yellow at full cover.
        return mix(basalt, glow, crack * (0.35f + 0.65f * heat));
    });
    return image.save(folder + "/venus_lava.bmp");
}
