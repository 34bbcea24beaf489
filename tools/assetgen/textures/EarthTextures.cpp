// EarthTextures: the photographs are read once, shrunk to the maps' sizes,
// and read again for what they show: water (blue over green and red, as
// no land is), and deserts, which keep the clouds away.
#include "EarthTextures.h"

#include "Image.h"
#include "JpegFile.h"
#include "Noise.h"
#include "SphereBlur.h"
#include "SphereMap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace
{
// The photographs are 2048x1024; the day and night maps keep that, the
// smooth maps (clouds, glint) take half.
const int photoWidth = 2048;
const int photoHeight = 1024;
const int width = 1024;
const int height = 512;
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

// How surely a day-map colour is water: the sea is blue well above its
// green and red, shallow seas are cyan (green close behind, red far), and
// no land, not even ice or the shadowed tundra, is bluer than both.
float waterShare(Colour c)
{
    const float blueOver = c.b - std::max(c.r, c.g);
    const float blueOverRed = c.b - 1.6f * c.r;
    return smoothstep(0.01f, 0.05f, blueOver) * smoothstep(0.0f, 0.08f, blueOverRed);
}

// How surely it is desert: sand and red rock, bright and much redder than
// blue, the green of any plant cover well below the red.
float desertShare(Colour c)
{
    return smoothstep(0.15f, 0.3f, c.r - c.b) * smoothstep(0.4f, 0.6f, c.r) * smoothstep(0.04f, 0.12f, c.r - c.g);
}

bool readPhoto(const std::string& path, Image& photo)
{
    std::string error;
    if (!JpegFile::read(path, photo, error))
    {
        std::fprintf(stderr, "velmora_assetgen: %s (the Debian package xplanet-images installs it)\n", error.c_str());
        return false;
    }
    if (photo.width() != photoWidth || photo.height() != photoHeight)
    {
        std::fprintf(stderr, "velmora_assetgen: %s is %dx%d, not the %dx%d map of the whole Earth (the Debian package "
                     "xplanet-images installs it)\n", path.c_str(),
                     photo.width(), photo.height(), photoWidth, photoHeight);
        return false;
    }
    return true;
}

// Cloud cover the climate adds or takes away at a latitude (radians): the
// band of storms where the trade winds meet, a little north of the
// equator, in clusters (clumps, -1 to 1, says where); the clear
// subtropical highs near 25 degrees; the storm tracks of the westerlies
// near 50 degrees.
float climateCover(float latitude, float clumps)
{
    const float absLatitude = std::fabs(latitude);
    const float convergence = std::exp(-std::pow((latitude - 0.09f) / 0.08f, 2.0f));
    const float highs = std::exp(-std::pow((absLatitude - 0.44f) / 0.12f, 2.0f));
    const float tracks = std::exp(-std::pow((absLatitude - 0.92f) / 0.2f, 2.0f));
    return 0.42f * convergence * smoothstep(-0.35f, 0.25f, clumps) - 0.3f * highs + 0.34f * tracks;
}
} // namespace

bool EarthTextures::write(const std::string& folder, const std::string& mapData)
{
    Image day(4, 1);
    Image night(4, 1);
    if (!readPhoto(mapData + "/images/earth.jpg", day) || !readPhoto(mapData + "/images/night.jpg", night))
        return false;

    // Water, texel by texel of the day map; the glint map is its mean over
    // each of its own texels, so the coasts come out soft.
    const std::size_t photoTexels = static_cast<std::size_t>(photoWidth) * static_cast<std::size_t>(photoHeight);
    std::vector<float> water(photoTexels);
    Image waterMap(photoWidth, photoHeight);
    for (int y = 0; y < photoHeight; ++y)
        for (int x = 0; x < photoWidth; ++x)
        {
            const float share = waterShare(day.at(x, y));
            water[static_cast<std::size_t>(y) * photoWidth + static_cast<std::size_t>(x)] = share;
            waterMap.at(x, y) = grey(share);
        }
    const Image specular = waterMap.shrunk(photoWidth / width);

    // The lights are the photograph's, less the faint veil its compression
    // leaves over the dark, and none out at sea, where the shader would
    // hide them anyway.
    const float veil = 0.03f;
    for (int y = 0; y < photoHeight; ++y)
        for (int x = 0; x < photoWidth; ++x)
        {
            const float land = 1.0f - water[static_cast<std::size_t>(y) * photoWidth + static_cast<std::size_t>(x)];
            const Colour c = night.at(x, y);
            const auto lift = [&](float v) { return std::max(0.0f, v - veil) / (1.0f - veil) * land; };
            night.at(x, y) = Colour{lift(c.r), lift(c.g), lift(c.b)};
        }

    // Deserts a little widened, so that the clouds thin out towards them.
    const Image dayHalf = day.shrunk(photoWidth / width);
    std::vector<float> desert(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            desert[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] = desertShare(dayHalf.at(x, y));
    desert = SphereBlur::apply(desert, width, height, 4.0f);

    const Noise weather(13);
    Image clouds(width, height);
    SphereMap::paint(clouds, [&](Vec3 p, int x, int y) {
        const float latitude = SphereMap::latitude(clouds.t(y));
        const float dry = std::min(1.0f, 1.6f * desert[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)]);
        // Cover from a twice-warped fBm, the second, finer warp curling the
        // edges of the fronts, stretched along the parallels where the
        // winds blow; thin streaks combed along the same flow fray the
        // edges, and a steep threshold leaves crisp decks and filaments
        // instead of soft blobs. White coverage on black.
        const Vec3 swirl = weather.fbm3(p * 1.6f, 3);
        const Vec3 wind = p + swirl * 0.45f;
        const Vec3 r = wind + weather.fbm3(wind * 6.0f, 2) * 0.07f;
        const float cover = weather.fbm(Vec3{r.x, r.y, r.z * 2.4f} * 3.2f, 6, 0.55f);
        const float streaks = weather.fbm(Vec3{r.x * 10.0f, r.y * 10.0f, r.z * 70.0f}, 3);
        const float tufts = weather.fbm(r * 30.0f, 2);
        const float clumps = weather.fbm(p * 14.0f + Vec3{3.0f, 7.0f, 1.0f}, 2);
        const float value = cover + climateCover(latitude, clumps) - 0.3f * dry + 0.14f * streaks + 0.05f * tufts;
        return grey(smoothstep(0.16f, 0.3f, value) * (0.72f + 0.28f * smoothstep(-0.4f, 0.4f, streaks + tufts)));
    });
    addCloudShadow(clouds);

    return day.save(folder + "/earth.bmp") && night.save(folder + "/earth_night.bmp") &&
           clouds.save(folder + "/earth_clouds.bmp") && specular.save(folder + "/earth_spec.bmp");
}
