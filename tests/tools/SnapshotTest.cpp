// The snapshot tool on the generated run folder, and what its pictures must
// show: the start view with the Sun's bright disc at the centre, its glow
// beyond the body's edge, stars out in the corners and the ship low in the
// middle; following Earth, a lit side and city lights on the night side.
// The checks look at regions and counts, not at exact pixels, so that the
// look can keep improving without breaking them.
#include "gengine/render/Bitmap.h"

#include "TestFiles.h"
#include "AppRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
// A decoded snapshot, top-down addressing for readability.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb; // top row first, 3 bytes per pixel

    const unsigned char* at(int x, int y) const
    {
        return &rgb[static_cast<size_t>((y * width + x) * 3)];
    }
    int brightness(int x, int y) const
    {
        const unsigned char* p = at(x, y);
        return std::max(p[0], std::max(p[1], p[2]));
    }
    // Share of the pixels in a box (fractions of the picture) for which the
    // test holds.
    double share(double x0, double y0, double x1, double y1,
                 const std::function<bool(const unsigned char*)>& test) const
    {
        int hits = 0;
        int total = 0;
        for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
            for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x)
            {
                ++total;
                hits += test(at(x, y)) ? 1 : 0;
            }
        return total > 0 ? static_cast<double>(hits) / total : 0.0;
    }
};

bool readPicture(const std::string& path, Picture& picture)
{
    BitmapInfo* info = nullptr;
    unsigned char* pixels = loadBitmap(path.c_str(), &info);
    if (pixels == nullptr)
        return false;
    picture.width = info->width;
    picture.height = info->height;
    const int rowBytes = (picture.width * 3 + 3) / 4 * 4;
    picture.rgb.resize(static_cast<size_t>(picture.width * picture.height * 3));
    for (int y = 0; y < picture.height; ++y)
    {
        const unsigned char* row = pixels + static_cast<size_t>((picture.height - 1 - y) * rowBytes);
        std::copy(row, row + picture.width * 3, &picture.rgb[static_cast<size_t>(y * picture.width * 3)]);
    }
    freeBitmap(pixels, info);
    return true;
}

class Snapshot : public ::testing::Test
{
protected:
    void SetUp() override { linkAssets(dir); }

    // Runs the tool with no display of its own to borrow; it starts Xvfb.
    ProcessResult snap(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {VELMORA_SNAPSHOT};
        argv.insert(argv.end(), args.begin(), args.end());
        return runProcess(argv, dir.path(), {"DISPLAY="}, 300000);
    }

    Picture take(const std::vector<std::string>& args)
    {
        std::vector<std::string> all = {"--size", "400x300", "--out", dir.file("shot.bmp")};
        all.insert(all.end(), args.begin(), args.end());
        const ProcessResult run = snap(all);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The scene builds without a word from any program.
        EXPECT_EQ(run.out, "");
        Picture picture;
        EXPECT_TRUE(readPicture(dir.file("shot.bmp"), picture));
        return picture;
    }

    TempDir dir;
};

bool lit(const unsigned char* p)
{
    return std::max(p[0], std::max(p[1], p[2])) > 40;
}

TEST_F(Snapshot, StartViewShowsSunGlowStarsAndShip)
{
    const Picture shot = take({"--frames", "3"});
    ASSERT_EQ(shot.width, 400);
    ASSERT_EQ(shot.height, 300);

    // The Sun (radius 16, 150 ahead, 45 degrees of view) spans about 39
    // pixels either side of the centre of a 300-pixel-high picture.
    const double discRadius = std::tan(std::asin(16.0 / 150.0)) / std::tan(M_PI / 8.0) * 150.0;
    for (const auto& [dx, dy] : {std::pair{0, 0}, {10, -10}, {-20, 5}, {15, 20}})
        EXPECT_GT(shot.brightness(200 + dx, 150 + dy), 200) << dx << "," << dy;

    // Glow beyond the edge: a ring just outside the disc is clearly brighter
    // than the sky, and dimmer than the disc itself.
    int ringSum = 0;
    int ringCount = 0;
    for (int i = 0; i < 36; ++i)
    {
        const double angle = i * M_PI / 18.0;
        // The upper half only: the ship may sit below the Sun.
        if (std::sin(angle) > 0.2)
            continue;
        const double r = discRadius * 1.25;
        ringSum += shot.brightness(static_cast<int>(200 + r * std::cos(angle)),
                                   static_cast<int>(150 + r * std::sin(angle)));
        ++ringCount;
    }
    const double ring = static_cast<double>(ringSum) / ringCount;
    EXPECT_GT(ring, 40.0) << "glow outside the Sun's edge";
    EXPECT_LT(ring, shot.brightness(200, 150));

    // Corners: a black sky with a sprinkle of stars in each.
    const double corners[4][2] = {{0.0, 0.0}, {0.75, 0.0}, {0.0, 0.75}, {0.75, 0.75}};
    double starShare = 0.0;
    for (const auto& c : corners)
    {
        const double stars = shot.share(c[0], c[1], c[0] + 0.25, c[1] + 0.25, [](const unsigned char* p) {
            return std::max(p[0], std::max(p[1], p[2])) > 30;
        });
        const double black = shot.share(c[0], c[1], c[0] + 0.25, c[1] + 0.25, [](const unsigned char* p) {
            return std::max(p[0], std::max(p[1], p[2])) < 40;
        });
        // A few pixels out of the 7500 of a corner at the least.
        EXPECT_GT(stars, 0.0003) << "stars in the corner at " << c[0] << "," << c[1];
        EXPECT_GT(black, 0.8) << "the sky stays black at " << c[0] << "," << c[1];
        starShare = std::max(starShare, stars);
    }

    // The ship rides low in the middle: far more lit pixels there than the
    // stars give anywhere else, and none of it in the top half.
    const double ship = shot.share(0.4, 0.72, 0.6, 0.92, lit);
    EXPECT_GT(ship, 0.1) << "ship pixels low in the middle";
    EXPECT_GT(ship, 10.0 * starShare);
}

TEST_F(Snapshot, FollowingEarthShowsDayAndCityLightsAtNight)
{
    // Earth turns a degree a frame; by the 90th a coast with towns has come
    // round into the night (at the 3rd there is cloudy sea there, and the
    // lights keep to where people would live).
    const Picture shot = take({"--frames", "90", "--follow", "5"});
    // The eye sits 3 units sunwards, 1 up and 6 back from Earth (radius
    // 1.27), so Earth fills about 70 pixels either side of the centre with
    // the Sun off to the left: the left half is day, the right half night.
    const double r = std::tan(std::asin(1.27 / std::sqrt(46.0))) / std::tan(M_PI / 8.0) * 150.0;
    const double x0 = 200.0 / 400.0;
    const double w = r / 400.0;
    const double h = r / 300.0;
    const double day = shot.share(x0 - 0.8 * w, 0.5 - 0.3 * h, x0 - 0.3 * w, 0.5 + 0.3 * h, [](const unsigned char* p) {
        return std::max(p[0], std::max(p[1], p[2])) > 60;
    });
    EXPECT_GT(day, 0.7) << "the sunward half is lit";

    // Deep on the night half, clear of the terminator's last light: mostly
    // dark ground, with warm specks of light.
    const double nightX0 = x0 + 0.6 * w;
    const double nightX1 = x0 + 0.9 * w;
    const double dark = shot.share(nightX0, 0.5 - 0.35 * h, nightX1, 0.5 + 0.35 * h, [](const unsigned char* p) {
        return std::max(p[0], std::max(p[1], p[2])) < 50;
    });
    const double cities = shot.share(nightX0, 0.5 - 0.35 * h, nightX1, 0.5 + 0.35 * h, [](const unsigned char* p) {
        return p[0] > 50 && p[0] >= p[2];
    });
    EXPECT_GT(dark, 0.6) << "the night half is dark";
    EXPECT_GT(cities, 0.005) << "city lights on the night half";
    EXPECT_LT(cities, 0.5);
}

// Flying in at the Sun along the start view's line of sight, as holding
// 'w' does: 70 units out, the glow beyond the disc fades outwards evenly
// to the black sky, with no edge where it stops; 30 units out, inside the
// glowing gas, looking straight away from the Sun, the middle of the view
// is black sky and the light grows smoothly towards the edges.
TEST_F(Snapshot, CoronaFadesEvenlyFlyingIntoIt)
{
    writeFile(dir.file("in.path"), "near 1 0 0 70 0 0 0\n"
                                   "inside 1 0 0 30 0 0 130\n");
    const ProcessResult run =
        snap({"--size", "400x300", "--path", dir.file("in.path"), "--out", dir.file("in")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    Picture near;
    Picture inside;
    ASSERT_TRUE(readPicture(dir.file("in-01-near.bmp"), near));
    ASSERT_TRUE(readPicture(dir.file("in-02-inside.bmp"), inside));

    // Profiles along a row, right of the middle, as medians of blocks of
    // 4 x 9 pixels: a star or a streamer is not a step in the glow.
    const auto profile = [](const Picture& shot, int row, int from) {
        std::vector<int> medians;
        for (int x = from; x + 4 <= shot.width; x += 4)
        {
            std::vector<int> block;
            for (int y = row - 4; y <= row + 4; ++y)
                for (int dx = 0; dx < 4; ++dx)
                    block.push_back(shot.brightness(x + dx, y));
            std::nth_element(block.begin(), block.begin() + 18, block.end());
            medians.push_back(block[18]);
        }
        return medians;
    };

    // The disc reaches about 85 pixels right of the centre.
    const int discEdge = static_cast<int>(std::tan(std::asin(16.0 / 70.0)) / std::tan(M_PI / 8.0) * 150.0);
    const std::vector<int> glow = profile(near, 150, 200 + discEdge + 6);
    for (size_t i = 1; i < glow.size(); ++i)
    {
        EXPECT_LE(glow[i], glow[i - 1] + 3) << "glow rising again, block " << i;
        EXPECT_GE(glow[i], glow[i - 1] * 4 / 5 - 4) << "the glow cut off, block " << i;
    }
    EXPECT_LT(glow.back(), 60);

    const std::vector<int> away = profile(inside, 100, 200);
    EXPECT_LT(away.front(), 12) << "looking away from the Sun";
    for (size_t i = 1; i < away.size(); ++i)
        EXPECT_LE(std::abs(away[i] - away[i - 1]), 6) << "block " << i;
    EXPECT_GT(away.back(), away.front() + 10);
}

// The overlay's white text, unlike any star: a run of them along a row.
bool overlayText(const unsigned char* p)
{
    return p[0] > 200 && p[1] > 200 && p[2] > 190;
}

TEST_F(Snapshot, TheOverlayOnlyWhenAsked)
{
    const Picture plain = take({"--frames", "3"});
    const Picture shown = take({"--frames", "3", "--overlay"});
    ASSERT_EQ(shown.width, 400);
    // The status line along the bottom left, the help over the Sun.
    const double plainStatus = plain.share(0.0, 0.93, 0.5, 1.0, overlayText);
    const double shownStatus = shown.share(0.0, 0.93, 0.5, 1.0, overlayText);
    EXPECT_LT(plainStatus, 0.01) << "no status line unless asked";
    EXPECT_GT(shownStatus, plainStatus + 0.03);
    // Over the Sun's disc, the help's panel leaves only its text bright, in
    // a window large enough for the whole panel (a smaller one shows a line
    // saying it is too small).
    const Picture plainLarge = take({"--frames", "3", "--size", "640x480"});
    const Picture shownLarge = take({"--frames", "3", "--overlay", "--size", "640x480"});
    const auto bright = [](const unsigned char* p) { return std::max(p[0], std::max(p[1], p[2])) > 120; };
    const double plainSun = plainLarge.share(0.45, 0.4, 0.55, 0.6, bright);
    EXPECT_GT(plainSun, 0.9) << "the Sun, uncovered";
    EXPECT_LT(shownLarge.share(0.45, 0.4, 0.55, 0.6, bright), plainSun / 2);
}

// Following Jupiter, started where two days at x1 leave the animation:
// the same belts as at the start, with edges as sharp, not pale noise.
// Jupiter fills about x 145 to 290 and y 60 to 235, lit from the left; the
// box is lit ground well inside the disc. The shading changes little from
// one row to the next, the belts' edges a lot.
TEST_F(Snapshot, JupitersBandsOutlastALongRun)
{
    const auto edgesOf = [](const Picture& shot) {
        std::vector<double> rows;
        for (int y = 75; y < 195; ++y)
        {
            double row = 0.0;
            for (int x = 165; x < 245; ++x)
                row += shot.brightness(x, y);
            rows.push_back(row / 80.0);
        }
        double edges = 0.0;
        for (size_t i = 1; i < rows.size(); ++i)
            edges += std::fabs(rows[i] - rows[i - 1]);
        return edges / static_cast<double>(rows.size() - 1);
    };
    const double start = edgesOf(take({"--frames", "3", "--follow", "11"}));
    ASSERT_GT(start, 1.0) << "belts and zones at the start";
    for (const char* offset : {"10000", "10001"})
    {
        const double later = edgesOf(take({"--frames", "3", "--follow", "11", "--offset", offset}));
        EXPECT_GT(later, 0.8 * start) << "the belts stay marked at " << offset;
        EXPECT_LT(later, 1.25 * start) << "no streaks across the belts at " << offset;
    }
}

TEST_F(Snapshot, RefusesBadArgumentsAndUnwritableOutput)
{
    const std::vector<std::vector<std::string>> bad = {
        {"--frames", "0"}, {"--frames", "x"}, {"--size", "640"}, {"--follow", "99"}, {"--what", "1"}, {"--out"},
        {"--path", "no-such.path"}, {"--offset", "x"}, {"--offset", "-1"}};
    for (const auto& args : bad)
    {
        const ProcessResult run = snap(args);
        EXPECT_EQ(run.exitCode, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_NE(run.err, "");
    }
    const ProcessResult run = snap({"--size", "64x48", "--out", dir.file("missing/shot.bmp")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
}
} // namespace
