// How the bodies are lit, seen in frames the real binary renders: the Sun
// from far off is still a bright star to its middle, with its glare round
// it, and past Earth's terminator no cloud is sunlit.
#include "AppRun.h"
#include "VideoProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
const int width = 800;
const int height = 600;

// One frame of a view held for a second, rendered offline.
Picture renderView(const std::string& view)
{
    TempDir dir;
    linkAssets(dir);
    writeFile(dir.file("view.path"), "velmora-path 1\nsize " + std::to_string(width) + " " +
                                         std::to_string(height) + "\n0 " + view + " paused\n1 " +
                                         view + " paused\n");
    const ProcessResult result =
        runProcess({"env", "-u", "DISPLAY", VELMORA_BINARY, "--render", dir.file("view.path"),
                    "--output", dir.file("frames"), "--fps", "1"},
                   dir.path(), {}, 600000);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return readPngFile(dir.file("frames/frame-000002.png"));
}

int brightestAt(const Picture& picture, int x, int y)
{
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                           static_cast<std::size_t>(x)) *
                          3;
    return std::max({picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]});
}

// The mean brightest channel of the pixels from inner to outer pixels
// away from the middle.
double ringLevel(const Picture& picture, double inner, double outer)
{
    double sum = 0.0;
    int count = 0;
    const int cx = picture.width / 2;
    const int cy = picture.height / 2;
    const int reach = static_cast<int>(outer) + 1;
    for (int y = cy - reach; y <= cy + reach; ++y)
        for (int x = cx - reach; x <= cx + reach; ++x)
        {
            const double r = std::hypot(x - cx, y - cy);
            if (r >= inner && r <= outer)
            {
                sum += brightestAt(picture, x, y);
                ++count;
            }
        }
    return count > 0 ? sum / count : 0.0;
}

TEST(LightEndToEnd, TheSunFromFarOffIsABrightStarToItsMiddleWithItsGlare)
{
    // 9,000 units off, past Pluto: along the axis the planets start on,
    // and from off it, where none stands in front of the Sun.
    for (const char* view : {"free 0 0 9000 0 0 0", "free 6364 0 -6364 0 0 0"})
    {
        SCOPED_TRACE(view);
        const Picture picture = renderView(view);
        ASSERT_EQ(picture.width, width);
        const double core = ringLevel(picture, 0.0, 2.0);
        const double near = ringLevel(picture, 4.0, 6.0);
        const double glare = ringLevel(picture, 8.0, 12.0);
        std::printf("%s: core %.0f, 4 to 6 pixels out %.0f, 8 to 12 out %.0f\n", view, core, near,
                    glare);
        EXPECT_GE(core, 200.0) << "the middle is not bright";
        EXPECT_GE(near, 100.0);
        EXPECT_GE(glare, 40.0) << "no glare";
        // Brighter than any star: no other 5 x 5 patch comes near it.
        double brightestElsewhere = 0.0;
        for (int y = 2; y < height - 2; y += 5)
            for (int x = 2; x < width - 2; x += 5)
            {
                if (std::hypot(x - width / 2, y - height / 2) < 40.0 || y > height * 5 / 8)
                    continue; // the Sun's glare, and the ship below
                double sum = 0.0;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        sum += brightestAt(picture, x + dx, y + dy);
                brightestElsewhere = std::max(brightestElsewhere, sum / 25.0);
            }
        EXPECT_LT(brightestElsewhere, core / 2.0);
    }
}

struct Vec
{
    double x, y, z;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(double s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec unit(Vec a) { return (1.0 / std::sqrt(dot(a, a))) * a; }

TEST(LightEndToEnd, PastEarthsTerminatorNoCloudIsSunlit)
{
    // Above the night side just past the terminator, looking straight
    // down on it. At the start Earth stands at (152, 0, 0) with the Sun
    // along -x.
    const Vec earth = {152.0, 0.0, 0.0};
    const double radius = 1.27;
    const double distance = 3.2;
    const Vec out = unit({0.09, 1.0, 0.0});
    const Picture picture = renderView("beside earth 3.2 0.09 1 0");
    ASSERT_EQ(picture.width, width);

    // Each pixel's ray, as the window's projection casts it (45 degrees
    // high, up +y), onto the sphere: where the Sun stands 5 to 8 degrees
    // below the horizon, past the dusk's soft edge, lit clouds would show
    // grey; the lights are orange.
    const Vec eye = earth + distance * out;
    const Vec forward = unit(earth - eye);
    const Vec side = unit(cross(forward, {0.0, 1.0, 0.0}));
    const Vec up = cross(side, forward);
    const double tanHalf = std::tan(22.5 * 3.14159265358979 / 180.0);
    const Vec toSun = {-1.0, 0.0, 0.0};
    int band = 0;
    int grey = 0;
    for (int y = 0; y < height * 5 / 8; y += 2) // above the ship
        for (int x = 0; x < width; x += 2)
        {
            const double sx = (2.0 * (x + 0.5) / width - 1.0) * tanHalf * width / height;
            const double sy = (1.0 - 2.0 * (y + 0.5) / height) * tanHalf;
            const Vec ray = unit(forward + sx * side + sy * up);
            const Vec toCentre = earth - eye;
            const double along = dot(toCentre, ray);
            const double miss2 = dot(toCentre, toCentre) - along * along;
            if (miss2 > radius * radius * 0.9) // off the disc, or its limb
                continue;
            const Vec hit = eye + (along - std::sqrt(radius * radius - miss2)) * ray;
            const Vec normal = unit(hit - earth);
            const double sunHeight = dot(normal, toSun);
            // Seen from well above: towards the limb the air glows with
            // the twilight, which is no cloud.
            if (sunHeight < -0.14 || sunHeight > -0.09 || dot(normal, ray) > -0.5)
                continue;
            ++band;
            const std::size_t i = (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 3;
            const int r = picture.rgb[i], g = picture.rgb[i + 1], b = picture.rgb[i + 2];
            if (std::max({r, g, b}) > 24 && r - b < 16)
                ++grey;
        }
    std::printf("past the dusk: %d of %d pixels sunlit grey\n", grey, band);
    ASSERT_GT(band, 1000);
    EXPECT_LT(grey, band / 100);
}
} // namespace
