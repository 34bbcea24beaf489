// ShipTextures: each texel finds its atlas rectangle and is painted by
// that part's rule; the three maps are painted together so they agree.
#include "ShipTextures.h"

#include "Image.h"
#include "Noise.h"
#include "RowWorkers.h"
#include "ShipAtlas.h"

#include <cmath>

namespace
{
// Paints the ship's colour, glow and shine maps in one pass over a square grid. For each texel,
// write asks paint for a Texel, and paint finds the atlas rectangle holding the point, turns the
// point into that rectangle's 0..1 units and applies the part's rule. Fuselage, wings, nacelles
// and fins start from the panelled hull and are then tinted; the other parts are coloured
// directly. The images share one size, so a texel index means the same spot in all three.
const int size = 512;

struct Texel
{
    Colour colour;
    Colour glow;
    // Engine discs and lamps never set this, so they stay at 0 in the specular map.
    float shine = 0.0f;
};

// Panel seams: thin dark lines on an uneven grid in the part's own units.
float seams(float u, float v, float columns, float rows)
{
    const float fu = u * columns - std::floor(u * columns);
    const float fv = v * rows - std::floor(v * rows);
    // Dividing by the count turns the distance to the nearest grid line back into part units, so
    // seams keep their width however many panels there are. With 8 columns, u = 0.126 gives fu =
    // 0.008 and du = 0.001, a quarter of the way through the 0.004 fade.
    const float du = std::min(fu, 1.0f - fu) / columns;
    const float dv = std::min(fv, 1.0f - fv) / rows;
    return 1.0f - smoothstep(0.0f, 0.004f, std::min(du, dv));
}

Texel hull(const Noise& noise, float u, float v, float columns, float rows, bool stripe)
{
    Texel texel;
    // Rounding down first gives every texel of a panel the same sample, so brightness and shine
    // step from panel to panel.
    const float panel = noise.at(Vec3{std::floor(u * columns) * 1.7f, std::floor(v * rows) * 2.3f, 0.5f});
    const float grime = noise.fbm(Vec3{u * 12.0f, v * 12.0f, 3.0f}, 4);
    Colour c = Colour{0.80f, 0.81f, 0.83f} * (0.92f + 0.08f * panel - 0.06f * grime);
    if (stripe)
    {
        // A livery stripe along the part.
        const float band = std::fabs(u - 0.25f) < 0.03f || std::fabs(u - 0.75f) < 0.03f ? 1.0f : 0.0f;
        c = mix(c, Colour{0.55f, 0.12f, 0.08f}, band);
    }
    // Applied after the stripe so that seams cut through the paint too; a seam's centre keeps 45%
    // of its colour.
    c = c * (1.0f - 0.55f * seams(u, v, columns, rows));
    texel.colour = c;
    texel.shine = 0.45f + 0.15f * panel;
    return texel;
}

Texel paint(const Noise& noise, float s, float t)
{
    using namespace ShipAtlas;
    Texel texel;
    // The rectangles do not overlap, so the order of these tests is free. Here u and v span the
    // full rectangle, while AtlasRect::s and t inset the model by 2%: a model u of 0 lands on
    // 0.02.
    if (fuselage.contains(s, t))
        return hull(noise, fuselage.u(s), fuselage.v(t), 8.0f, 7.0f, true);
    if (wings.contains(s, t))
    {
        texel = hull(noise, wings.u(s), wings.v(t), 6.0f, 4.0f, false);
        // Darker leading edge (the ring's middle is the front of the chord).
        const float edge = std::exp(-std::pow((wings.u(s) - 0.0f) / 0.04f, 2.0f)) +
                           std::exp(-std::pow((wings.u(s) - 1.0f) / 0.04f, 2.0f));
        texel.colour = mix(texel.colour, Colour{0.25f, 0.26f, 0.3f}, 0.8f * edge);
        // Chevron marks near the tips.
        if (wings.v(t) > 0.8f && wings.v(t) < 0.9f)
            texel.colour = mix(texel.colour, Colour{0.15f, 0.2f, 0.45f}, 0.9f);
        return texel;
    }
    if (nacelles.contains(s, t))
    {
        texel = hull(noise, nacelles.u(s), nacelles.v(t), 10.0f, 3.0f, false);
        texel.colour = texel.colour * Colour{0.62f, 0.63f, 0.66f};
        return texel;
    }
    if (fins.contains(s, t))
    {
        texel = hull(noise, fins.u(s), fins.v(t), 4.0f, 3.0f, false);
        if (fins.v(t) > 0.6f)
            texel.colour = mix(texel.colour, Colour{0.55f, 0.12f, 0.08f}, 0.9f);
        return texel;
    }
    if (nozzleInside.contains(s, t))
    {
        // Heat-tinted metal, hotter deeper in.
        const float v = nozzleInside.v(t);
        const float ribs = 0.5f + 0.5f * std::cos(v * 40.0f);
        texel.colour = mix(Colour{0.18f, 0.18f, 0.2f}, Colour{0.35f, 0.25f, 0.3f}, v) * (0.8f + 0.2f * ribs);
        // Squaring holds the glow back towards the deep end: halfway in it is a quarter of full.
        texel.glow = Colour{0.25f, 0.35f, 0.6f} * (v * v);
        texel.shine = 0.3f;
        return texel;
    }
    if (engineGlow.contains(s, t))
    {
        const float du = engineGlow.u(s) - 0.5f;
        const float dv = engineGlow.v(t) - 0.5f;
        // Reaches 1 at the middle of each side and about 1.41 in the corners.
        const float r = 2.0f * std::sqrt(du * du + dv * dv);
        texel.colour = mix(Colour{0.85f, 0.92f, 1.0f}, Colour{0.35f, 0.5f, 0.9f}, r);
        texel.glow = mix(Colour{1.0f, 1.0f, 1.0f}, Colour{0.35f, 0.6f, 1.0f}, smoothstep(0.1f, 0.9f, r));
        return texel;
    }
    if (canopy.contains(s, t))
    {
        // Dark glass with frame bars; the panes facing forward are lit from inside.
        const float u = canopy.u(s);
        const float v = canopy.v(t);
        const float frame = seams(u, v, 6.0f, 4.0f);
        texel.colour = mix(Colour{0.05f, 0.08f, 0.12f}, Colour{0.3f, 0.3f, 0.32f}, frame);
        // Multiplying by 1 - frame keeps the bars unlit between glowing panes.
        const float lit = (1.0f - frame) * smoothstep(0.55f, 0.75f, v) * (u > 0.1f && u < 0.4f ? 1.0f : 0.0f);
        texel.glow = Colour{0.35f, 0.6f, 0.7f} * lit;
        texel.shine = 1.0f - 0.6f * frame;
        return texel;
    }
    const struct
    {
        AtlasRect rect;
        Colour colour;
    } lamps[3] = {{redLight, {1.0f, 0.12f, 0.08f}}, {greenLight, {0.1f, 1.0f, 0.25f}}, {whiteLight, {1.0f, 1.0f, 1.0f}}};
    for (const auto& lamp : lamps)
        if (lamp.rect.contains(s, t))
        {
            texel.colour = lamp.colour;
            texel.glow = lamp.colour;
            return texel;
        }
    // Dark metal: nozzle rims and the tail plate.
    const float grain = noise.fbm(Vec3{s * 60.0f, t * 60.0f, 7.0f}, 3);
    // Reached without a rectangle test, so atlas space no part claims is painted as metal too.
    texel.colour = Colour{0.22f, 0.22f, 0.24f} * (0.9f + 0.1f * grain);
    texel.shine = 0.35f;
    return texel;
}
} // namespace

bool ShipTextures::write(const std::string& folder)
{
    const Noise noise(131);
    Image colour(size, size);
    Image glow(size, size);
    Image shine(size, size);
    // Each call writes row y alone and only reads the noise, so rows can run in any order.
    RowWorkers::forRows(size, [&](int y) {
        for (int x = 0; x < size; ++x)
        {
            const Texel texel = paint(noise, colour.s(x), colour.t(y));
            colour.at(x, y) = texel.colour;
            glow.at(x, y) = texel.glow;
            shine.at(x, y) = grey(texel.shine);
        }
    });
    // A failed save ends the chain, leaving the later maps unwritten.
    return colour.save(folder + "/ship.bmp") && glow.save(folder + "/ship_glow.bmp") &&
           shine.save(folder + "/ship_spec.bmp");
}
