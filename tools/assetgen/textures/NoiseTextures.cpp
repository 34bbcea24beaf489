// NoiseTextures: the lattice wraps at the image's edge (periodic noise),
// so each texture repeats without a seam in both directions.
#include "NoiseTextures.h"

#include "Image.h"
#include "Noise.h"
#include "RowWorkers.h"

#include <cmath>
#include <functional>

namespace
{
const int size = 256;

void paintTiled(Image& image, const std::function<Colour(float u, float v)>& paint)
{
    RowWorkers::forRows(image.height(), [&](int y) {
        for (int x = 0; x < image.width(); ++x)
            image.at(x, y) = paint(static_cast<float>(x) / static_cast<float>(image.width()),
                                   static_cast<float>(y) / static_cast<float>(image.height()));
    });
}

float tiled(const Noise& noise, float u, float v, int period, int octaves)
{
    return noise.periodicFbm(Vec3{u * static_cast<float>(period), v * static_cast<float>(period), 0.5f},
                             period, period, octaves);
}
} // namespace

bool NoiseTextures::write(const std::string& folder)
{
    const Noise red(31);
    const Noise green(32);
    const Noise blue(33);
    Image noise(size, size);
    paintTiled(noise, [&](float u, float v) {
        return Colour{0.5f + 0.5f * tiled(red, u, v, 4, 6), 0.5f + 0.5f * tiled(green, u, v, 8, 5),
                      0.5f + 0.5f * tiled(blue, u, v, 16, 4)};
    });

    // Same scale in every channel, each channel its own field, so that a
    // shader can read .rg as a direction.
    const Noise perlinRed(34);
    const Noise perlinGreen(36);
    const Noise perlinBlue(37);
    Image perlinImage(size, size);
    paintTiled(perlinImage, [&](float u, float v) {
        return Colour{0.5f + 0.5f * tiled(perlinRed, u, v, 4, 6), 0.5f + 0.5f * tiled(perlinGreen, u, v, 4, 6),
                      0.5f + 0.5f * tiled(perlinBlue, u, v, 4, 6)};
    });

    const Noise bumps(35);
    Image normals(size, size);
    const float step = 1.0f / static_cast<float>(size);
    paintTiled(normals, [&](float u, float v) {
        const float strength = 1.5f;
        // Wrap the neighbours so the differences tile as the field does.
        const float right = tiled(bumps, std::fmod(u + step, 1.0f), v, 8, 5);
        const float left = tiled(bumps, std::fmod(u - step + 1.0f, 1.0f), v, 8, 5);
        const float up = tiled(bumps, u, std::fmod(v + step, 1.0f), 8, 5);
        const float down = tiled(bumps, u, std::fmod(v - step + 1.0f, 1.0f), 8, 5);
        const float dx = (right - left) * strength * static_cast<float>(size) / 64.0f;
        const float dy = (up - down) * strength * static_cast<float>(size) / 64.0f;
        const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
        return Colour{0.5f - 0.5f * dx / length, 0.5f - 0.5f * dy / length, 0.5f + 0.5f / length};
    });
    return noise.save(folder + "/noise.bmp") && perlinImage.save(folder + "/perlin_noise.bmp") &&
           normals.save(folder + "/normal_noise.bmp");
}
