// The bodies' faces on a date, as the real binary renders them: which side
// of Earth the Sun lights, and which side of the Moon a full moon shows.
#include "AppRun.h"
#include "VideoProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// One frame of a still view beside a body on a date.
Picture besideOnADate(const std::string& when, const char* body, double distance, double dx, double dy, double dz)
{
    TempDir run;
    linkAssets(run);
    char path[256];
    std::snprintf(path, sizeof path,
                  "velmora-path 1\nsize 320 240\n0 beside %s %.3f %.3f %.3f %.3f paused\n"
                  "1 beside %s %.3f %.3f %.3f %.3f paused\n",
                  body, distance, dx, dy, dz, body, distance, dx, dy, dz);
    writeFile(run.file("view.path"), path);
    const ProcessResult r =
        runProcess({"env", "-u", "DISPLAY", VELMORA_BINARY, "--render", run.file("view.path"), "--output",
                    run.file("out"), "--frames", "1-1", "--date", when},
                   run.path(), {}, 120000);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return readPngFile(run.file("out/frame-000001.png"));
}

int brightness(const unsigned char* c) { return std::max({c[0], c[1], c[2]}); }

// The lit pixels of a disc round the middle of the picture, leaving out
// its very middle (where Earth's glint stands).
std::vector<const unsigned char*> litDisc(const Picture& p, int radius, int hole)
{
    std::vector<const unsigned char*> pixels;
    for (int y = p.height / 2 - radius; y < p.height / 2 + radius; ++y)
        for (int x = p.width / 2 - radius; x < p.width / 2 + radius; ++x)
        {
            const int dx = x - p.width / 2;
            const int dy = y - p.height / 2;
            if (dx * dx + dy * dy > radius * radius || dx * dx + dy * dy < hole * hole)
                continue;
            const unsigned char* px = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
            if (brightness(px) > 40)
                pixels.push_back(px);
        }
    return pixels;
}

// Ground under the air reads warm (red close to blue or above it); the
// sea is deep blue and the clouds a cool white.
double warmShare(const Picture& p)
{
    const std::vector<const unsigned char*> disc = litDisc(p, 65, 15);
    const auto warm = std::count_if(disc.begin(), disc.end(), [](const unsigned char* c) { return c[0] - c[2] > -12; });
    return disc.empty() ? 0.0 : static_cast<double>(warm) / static_cast<double>(disc.size());
}

// Maria are about half as bright as the highlands: the share of the lit
// disc darker than three quarters of its mean.
double darkShare(const Picture& p, std::size_t& lit)
{
    const std::vector<const unsigned char*> disc = litDisc(p, 45, 0);
    lit = disc.size();
    double sum = 0.0;
    for (const unsigned char* c : disc)
        sum += brightness(c);
    const double mean = disc.empty() ? 0.0 : sum / static_cast<double>(disc.size());
    const auto dark =
        std::count_if(disc.begin(), disc.end(), [mean](const unsigned char* c) { return brightness(c) < 0.75 * mean; });
    return disc.empty() ? 0.0 : static_cast<double>(dark) / static_cast<double>(disc.size());
}
} // namespace

// At the March equinox of 2025 at noon UTC the Sun stands over the
// equator near the prime meridian (its table says 1.8 degrees east), so
// Earth seen from the Sun's side (+x, where the Sun is from Earth at the
// equinox) shows Africa and the Atlantic; twelve hours on, the Pacific.
TEST(BodyFaces, AtTheMarchEquinoxTheSunLightsAfricaAtNoonAndThePacificAtMidnight)
{
    const Picture noon = besideOnADate("2025-03-20T12:00:00Z", "earth", 5.0, 1.0, 0.0, 0.0);
    const Picture midnight = besideOnADate("2025-03-21T00:00:00Z", "earth", 5.0, 1.0, 0.0, 0.0);
    ASSERT_EQ(noon.width, 320);
    ASSERT_EQ(midnight.width, 320);
    const double landAtNoon = warmShare(noon);
    const double landAtMidnight = warmShare(midnight);
    std::printf("  ground seen at noon %.3f, at midnight %.3f\n", landAtNoon, landAtMidnight);
    EXPECT_GT(landAtNoon, 0.18) << "Africa faces the Sun";
    EXPECT_LT(landAtMidnight, 0.16) << "the Pacific faces the Sun";
    EXPECT_GT(landAtNoon, 2.0 * landAtMidnight);
}

// At the full moon of 13 April 2025 (the Moon 2.3 degrees south of the
// shadow's line: no eclipse) the Moon seen from Earth's side shows its
// near side, much of it maria; at the new moon of 27 April, seen from
// the Sun's side, it shows its far side, nearly without them.
TEST(BodyFaces, AFullMoonShowsTheNearSidesMariaAndANewMoonsSunlitFarSideHardlyAny)
{
    // The Moon's geocentric direction is (-0.92, -0.04, 0.39) at the full
    // moon; Earth and the Sun are the other way. At the new moon the Sun is
    // at ecliptic longitude 37 degrees from the Moon.
    const Picture full = besideOnADate("2025-04-13T00:22:00Z", "moon", 2.0, 0.92, 0.04, -0.39);
    const Picture farSide = besideOnADate("2025-04-27T19:31:00Z", "moon", 2.0, 0.80, 0.0, -0.60);
    std::size_t fullLit = 0;
    std::size_t farLit = 0;
    const double fullDark = darkShare(full, fullLit);
    const double farDark = darkShare(farSide, farLit);
    std::printf("  full moon: %zu lit pixels, %.3f of them dark; the far side: %zu lit, %.3f dark\n", fullLit,
                fullDark, farLit, farDark);
    EXPECT_GT(fullLit, 5000u) << "the full moon fills the middle, lit";
    EXPECT_GT(farLit, 5000u) << "the new moon's far side fills the middle, lit";
    EXPECT_GT(fullDark, 0.12) << "the near side's maria";
    EXPECT_LT(farDark, 0.1) << "the far side, nearly without maria";
}
