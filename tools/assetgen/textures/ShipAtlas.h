// ShipAtlas: where each part of the ship lives in ship.bmp, ship_glow.bmp
// and ship_spec.bmp (texture coordinates, t = 0 at the first BMP row).
// The model maps its parts into these rectangles; the textures paint them.
#pragma once

struct AtlasRect
{
    float s0 = 0.0f;
    float t0 = 0.0f;
    float s1 = 0.0f;
    float t1 = 0.0f;

    // Texture coordinates of a point given in the rectangle's own 0..1
    // units, kept a little inside so mipmaps do not mix neighbours in.
    float s(float u) const { return s0 + (s1 - s0) * (0.02f + 0.96f * u); }
    float t(float v) const { return t0 + (t1 - t0) * (0.02f + 0.96f * v); }
    bool contains(float s, float t) const { return s >= s0 && s < s1 && t >= t0 && t < t1; }
    float u(float s) const { return (s - s0) / (s1 - s0); }
    float v(float t) const { return (t - t0) / (t1 - t0); }
};

namespace ShipAtlas
{
constexpr AtlasRect fuselage{0.0f, 0.5f, 0.5f, 1.0f};
constexpr AtlasRect wings{0.5f, 0.5f, 1.0f, 1.0f};
constexpr AtlasRect nacelles{0.0f, 0.25f, 0.5f, 0.5f};
constexpr AtlasRect nozzleInside{0.5f, 0.25f, 0.75f, 0.5f};
constexpr AtlasRect engineGlow{0.75f, 0.25f, 1.0f, 0.5f};
constexpr AtlasRect canopy{0.0f, 0.0f, 0.25f, 0.25f};
constexpr AtlasRect fins{0.25f, 0.0f, 0.5f, 0.25f};
constexpr AtlasRect redLight{0.5f, 0.0f, 0.625f, 0.125f};
constexpr AtlasRect greenLight{0.625f, 0.0f, 0.75f, 0.125f};
constexpr AtlasRect whiteLight{0.75f, 0.0f, 0.875f, 0.125f};
constexpr AtlasRect darkMetal{0.875f, 0.0f, 1.0f, 0.25f};
} // namespace ShipAtlas
