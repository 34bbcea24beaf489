// RingTextures: the profiles are sums of smooth steps in radius plus a
// fine banding from 1D noise, sampled once per column.
#include "RingTextures.h"

#include "Image.h"
#include "Noise.h"
#include "RingModel.h"

#include <cmath>

namespace
{
const int width = 1024;
const int height = 16;

// 1 inside [from, to], with soft edges of the given width.
float between(float x, float from, float to, float edge)
{
    return smoothstep(from - edge, from + edge, x) * (1.0f - smoothstep(to - edge, to + edge, x));
}

float narrow(float x, float at, float halfWidth)
{
    return std::exp(-std::pow((x - at) / halfWidth, 2.0f));
}

const Noise& banding()
{
    static const Noise noise(121);
    return noise;
}

float fineBands(float radii, float scale)
{
    const Noise& noise = banding();
    return noise.fbm(Vec3{radii * scale, 0.3f, 0.7f}, 5, 0.6f);
}

bool writePair(const std::string& folder, const std::string& name, float inner, float outer, float planet,
               float (*opacity)(float), Colour (*colour)(float, float))
{
    Image colourMap(width, height);
    Image alphaMap(width, height);
    for (int x = 0; x < width; ++x)
    {
        const float radii = (inner + (outer - inner) * colourMap.s(x)) / planet;
        const float alpha = opacity(radii);
        const Colour c = colour(radii, alpha);
        for (int y = 0; y < height; ++y)
        {
            colourMap.at(x, y) = c;
            alphaMap.at(x, y) = grey(alpha);
        }
    }
    return colourMap.save(folder + "/" + name + ".bmp") && alphaMap.save(folder + "/" + name + "_alpha.bmp");
}

Colour saturnColour(float radii, float alpha)
{
    const Colour cRing{0.52f, 0.47f, 0.42f};
    const Colour bRing{0.86f, 0.76f, 0.60f};
    const Colour aRing{0.74f, 0.69f, 0.61f};
    Colour c = mix(cRing, bRing, smoothstep(1.50f, 1.60f, radii));
    c = mix(c, aRing, smoothstep(1.97f, 2.03f, radii));
    const float variation = 0.12f * fineBands(radii, 60.0f);
    // Denser ring material is a little brighter and warmer.
    return c * (0.85f + 0.2f * alpha + variation);
}

Colour uranusColour(float radii, float alpha)
{
    // Dark, slightly reddish grey, like soot: the rings reflect a few
    // percent of the light that reaches them.
    const float variation = 0.05f * fineBands(radii, 80.0f);
    return Colour{0.24f, 0.22f, 0.21f} * (0.85f + 0.25f * alpha + variation);
}
} // namespace

float RingTextures::saturnOpacity(float radii)
{
    const float cRing = between(radii, 1.24f, 1.53f, 0.01f) * (0.12f + 0.1f * smoothstep(1.3f, 1.5f, radii));
    const float bRing = between(radii, 1.53f, 1.95f, 0.006f) * (0.7f + 0.25f * smoothstep(1.55f, 1.7f, radii));
    const float cassini = between(radii, 1.95f, 2.03f, 0.004f) * 0.06f;
    const float aRing = between(radii, 2.03f, 2.27f, 0.004f) * (0.62f - 0.12f * smoothstep(2.15f, 2.27f, radii));
    const float encke = 1.0f - narrow(radii, 2.214f, 0.005f);
    const float fRing = 0.55f * narrow(radii, 2.33f, 0.004f);
    const float base = (cRing + bRing + cassini + aRing) * encke + fRing;
    const float bands = 1.0f + 0.18f * fineBands(radii, 90.0f);
    return clamp01(base * bands);
}

float RingTextures::uranusOpacity(float radii)
{
    // The nine rings from the innermost (6) out to epsilon, the widest,
    // each narrow and dense with clear space between them: no dust sheet,
    // so from afar they stay separate lines instead of a grey disc.
    const float at[9] = {1.637f, 1.652f, 1.666f, 1.750f, 1.786f, 1.834f, 1.863f, 1.900f, 1.995f};
    const float halfWidth[9] = {0.0012f, 0.0012f, 0.0012f, 0.0018f, 0.0018f, 0.0012f, 0.0012f, 0.0018f, 0.006f};
    const float strength[9] = {0.6f, 0.65f, 0.65f, 0.8f, 0.75f, 0.6f, 0.7f, 0.8f, 0.95f};
    float value = 0.0f;
    for (int i = 0; i < 9; ++i)
        value += strength[i] * narrow(radii, at[i], halfWidth[i]);
    return clamp01(value);
}

bool RingTextures::saturn(const std::string& folder)
{
    return writePair(folder, "saturn_rings", RingModel::saturnInner, RingModel::saturnOuter,
                     RingModel::saturnPlanetRadius, saturnOpacity, saturnColour);
}

bool RingTextures::uranus(const std::string& folder)
{
    return writePair(folder, "uranus_rings", RingModel::uranusInner, RingModel::uranusOuter,
                     RingModel::uranusPlanetRadius, uranusOpacity, uranusColour);
}
