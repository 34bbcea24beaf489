// SurfaceTextures: each body is one paint function over the sphere.
// Placed features (volcanoes, lineae) come from a seeded list and are
// measured by angle on the sphere.
#include "SurfaceTextures.h"

#include "CraterField.h"
#include "HeightField.h"
#include "Image.h"
#include "Noise.h"
#include "Random.h"
#include "SphereMap.h"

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

bool SurfaceTextures::mars(const std::string& folder)
{
    const Noise noise(81);
    const int width = 512;
    const int height = 256;
    HeightField relief(width, height);
    const CraterField craters(82, 300, 0.011f, 0.15f, 1.9f);
    craters.carve(relief);
    // Shading is taken from the carved heights, so carve has to come first.
    const std::vector<float> shade = relief.relief(2.0f);
    Image image(width, height);
    SphereMap::paint(image, [&](Vec3 p, int x, int y) {
        const Vec3 q = p + noise.fbm3(p * 1.8f, 3) * 0.35f;
        // Subtracting a share of p.z raises the value where z is negative, which gathers the dark
        // ground in the south.
        const float dark = smoothstep(0.0f, 0.45f, noise.fbm(q * 2.2f, 5) - 0.25f * p.z);
        const float dust = noise.fbm(p * 9.0f, 4);
        const Colour rust{0.74f, 0.42f, 0.24f};
        const Colour bright{0.84f, 0.58f, 0.36f};
        const Colour basalt{0.36f, 0.22f, 0.15f};
        Colour c = mix(rust, bright, smoothstep(-0.4f, 0.6f, dust));
        c = mix(c, basalt, dark * 0.7f);
        // The shade is looked up by texel, so the image and the height field must keep the same
        // width and height.
        c = c * (0.6f + 0.4f * shade[static_cast<std::size_t>(y * width + x)]);
        // Polar caps with ragged edges; the southern one smaller.
        const float latitude = std::asin(std::max(-1.0f, std::min(1.0f, p.z)));
        // The edges are about 76 degrees in the north and 80 in the south, before noise shifts
        // them.
        const float edge = (latitude > 0.0f ? 1.33f : 1.4f) + 0.05f * noise.fbm(p * 8.0f, 4);
        const float cap = smoothstep(edge - 0.02f, edge + 0.02f, std::fabs(latitude));
        // Mixed in after the shading, so crater relief fades out under the ice.
        return mix(c, Colour{0.95f, 0.93f, 0.9f}, cap);
    });
    return image.save(folder + "/mars.bmp");
}

bool SurfaceTextures::pluto(const std::string& folder)
{
    const Noise noise(91);
    const Vec3 heartWest = normalize(Vec3{0.85f, 0.2f, 0.35f});
    // The lobe centres are about 0.775 radians apart and their outer radii add up to 0.44 + 0.34 =
    // 0.78, so the lobes just touch. Moving one or shrinking a radius opens a gap.
    const Vec3 heartEast = normalize(Vec3{0.7f, -0.45f, 0.2f});
    Image image(512, 256);
    SphereMap::paint(image, [&](Vec3 p, int, int) {
        const float mottle = noise.fbm(p * 4.0f + noise.fbm3(p * 2.0f, 2) * 0.4f, 5);
        const Colour pale{0.82f, 0.74f, 0.64f};
        const Colour tan{0.66f, 0.52f, 0.40f};
        Colour c = mix(pale, tan, smoothstep(-0.2f, 0.4f, mottle));
        // Dark reddish belt along the equator.
        const float belt = std::exp(-p.z * p.z / 0.05f) * smoothstep(-0.1f, 0.3f, noise.fbm(p * 3.0f, 4) + 0.2f);
        c = mix(c, Colour{0.36f, 0.22f, 0.15f}, 0.85f * belt);
        // The bright heart: two lobes of nitrogen ice with a noisy edge.
        const Vec3 bent = normalize(p + noise.fbm3(p * 3.0f, 3) * 0.25f);
        const float wobble = 0.05f * noise.fbm(p * 12.0f, 3);
        const float west = SphereMap::angleBetween(bent, heartWest) + wobble;
        const float east = SphereMap::angleBetween(bent, heartEast) + wobble;
        const float heart = std::max(smoothstep(0.44f, 0.3f, west), 0.8f * smoothstep(0.34f, 0.18f, east));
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
