// Camera paths with the real binary: the example path in docs/ renders
// into as many frames as it lasts, its held view beside Saturn shows
// Saturn, and a faulty path is refused in one line naming its line, with
// nothing written.
#include "AppRun.h"
#include "VideoProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace
{
ProcessResult renderOffline(const std::vector<std::string>& args, const std::string& dir)
{
    std::vector<std::string> argv = {"env", "-u", "DISPLAY", VELMORA_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProcess(argv, dir, {}, 600000);
}

std::size_t entryCount(const std::string& folder)
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        (void)entry;
        ++count;
    }
    return count;
}

const std::string examplePath = std::string(VELMORA_SOURCE_DIR) + "/docs/saturn.path";
} // namespace

TEST(PathEndToEnd, TheExamplePathRendersAndItsHoldShowsSaturn)
{
    TempDir dir;
    linkAssets(dir);
    const ProcessResult result = renderOffline(
        {"--render", examplePath, "--output", dir.file("frames"), "--size", "192x108", "--fps", "2"},
        dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Eleven seconds at two frames a second, and the first.
    EXPECT_EQ(entryCount(dir.file("frames")), 23u);
    EXPECT_NE(result.err.find("23 of 23 frames"), std::string::npos) << result.err;

    // 7.5 s (the 16th frame): held beside Saturn, looking at its centre.
    const Picture held = readPngFile(dir.file("frames/frame-000016.png"));
    ASSERT_EQ(held.width, 192);
    const std::size_t centre = (static_cast<std::size_t>(54) * 192 + 96) * 3;
    const int brightest = std::max({held.rgb[centre], held.rgb[centre + 1], held.rgb[centre + 2]});
    EXPECT_GT(brightest, 40) << "Saturn is not at the centre of the held view";
    // The start view looks at the Sun.
    const Picture start = readPngFile(dir.file("frames/frame-000001.png"));
    ASSERT_EQ(start.width, 192);
    EXPECT_GT(start.rgb[centre], 200);
}

// The brightest channel in the middle of a PNG frame, above the ship.
int middleLevel(const std::string& file)
{
    const Picture picture = readPngFile(file);
    int brightest = -1;
    for (int y = picture.height / 4; y < picture.height * 5 / 8; ++y)
        for (int x = picture.width / 3; x < picture.width * 2 / 3; ++x)
            for (int c = 0; c < 3; ++c)
                brightest = std::max<int>(
                    brightest, picture.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                                            static_cast<std::size_t>(x)) *
                                               3 +
                                           static_cast<std::size_t>(c)]);
    return brightest;
}

TEST(PathEndToEnd, ViewsStraightUpOrDownShowWhatTheyLookAt)
{
    // Each held for a second: the look-at camera's up, +y, lies along the
    // line of sight.
    const struct
    {
        const char* view;
        int least; // the middle's brightest channel at least
    } rows[] = {
        {"free 0 100 0 0 0 0", 200},    // down on the Sun
        {"free 0 -100 0 0 0 0", 200},   // up at it
        {"beside saturn 200 0 1 0", 100}, // down on Saturn
        {"beside saturn 200 0 -1 0", 100},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.view);
        TempDir dir;
        linkAssets(dir);
        writeFile(dir.file("down.path"), std::string("velmora-path 1\nsize 160 90\n0 ") + row.view +
                                             "\n1 " + row.view + "\n");
        const ProcessResult result = renderOffline(
            {"--render", dir.file("down.path"), "--output", dir.file("frames"), "--fps", "2"},
            dir.path());
        ASSERT_EQ(result.exitCode, 0) << result.err;
        for (const char* frame : {"frames/frame-000001.png", "frames/frame-000003.png"})
            EXPECT_GE(middleLevel(dir.file(frame)), row.least) << frame;
    }
}

TEST(PathEndToEnd, AFaultyPathIsRefusedNamingItsLineAndLeavesNothing)
{
    struct Row
    {
        const char* text;
        const char* message;
    };
    const Row rows[] = {
        {"velmora-path 1\nsize 320 180\n0 free 0 0 150 0 0 0\n4 beside saturnus 40 1 0 0\n",
         "line 4: unknown body 'saturnus'"},
        {"velmora-path 1\nsize 320 180\n\n5 free 0 0 150 0 0 0\n2 free 0 0 150 0 0 0\n",
         "line 5: time goes back"},
        {"velmora-path 1\nsize 320 180\n0 beside earth 40 1 0\n", "line 3: missing direction z"},
        {"velmora-path 1\nsize 320 180\ndate 2027-02-30\n0 free 0 0 150 0 0 0\n",
         "line 3: date '2027-02-30' is not a date of the sky"},
        {"velmora-path 1\nsize 320 180\ndate 2300-01-01\n0 free 0 0 150 0 0 0\n",
         "line 3: date '2300-01-01' is not a date of the sky"},
        {"velmora-path 1\nsize 320 180\ndate 2027-08-02\ndate 2027-08-03\n0 free 0 0 150 0 0 0\n",
         "line 4: a second 'date'"},
        {"velmora-path 1\nsize 320 180\nstart 0\ndate 2027-08-02\n0 free 0 0 150 0 0 0\n",
         "line 4: 'date' with 'start'"},
    };
    for (const Row& row : rows)
    {
        TempDir dir;
        writeFile(dir.file("bad.path"), row.text);
        const std::size_t before = entryCount(dir.path());
        for (const char* output : {"v.mp4", "frames"})
        {
            const ProcessResult result =
                renderOffline({"--render", dir.file("bad.path"), "--output", dir.file(output)},
                              dir.path());
            EXPECT_EQ(result.exitCode, 1) << result.err;
            EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
            EXPECT_EQ(entryCount(dir.path()), before) << output;
        }
    }
}

namespace
{
// Peak signal to noise in dB of a against reference, over every channel.
double psnr(const Picture& a, const Picture& reference)
{
    double squares = 0.0;
    for (std::size_t i = 0; i < a.rgb.size() && i < reference.rgb.size(); ++i)
    {
        const double d = static_cast<double>(a.rgb[i]) - reference.rgb[i];
        squares += d * d;
    }
    const double mean = squares / static_cast<double>(std::max<std::size_t>(1, a.rgb.size()));
    return 10.0 * std::log10(255.0 * 255.0 / std::max(mean, 1e-12));
}
} // namespace

// Held above Saturn's rings, limbs and ring edges everywhere: against 4 x 4
// draws a pixel, 2 x 2 come several dB closer than one.
TEST(PathEndToEnd, SupersamplingTwiceComesSeveralDbCloserToFourTimesThanOnce)
{
    TempDir dir;
    linkAssets(dir);
    Picture frames[3];
    const int factors[3] = {1, 2, 4};
    for (int i = 0; i < 3; ++i)
    {
        const std::string folder = dir.file("x" + std::to_string(factors[i]));
        const ProcessResult result = renderOffline(
            {"--render", examplePath, "--output", folder, "--size", "320x180", "--fps", "2",
             "--frames", "16-16", "--supersample", std::to_string(factors[i])},
            dir.path());
        ASSERT_EQ(result.exitCode, 0) << result.err;
        frames[i] = readPngFile(folder + "/frame-000016.png");
        ASSERT_EQ(frames[i].width, 320);
    }
    const double once = psnr(frames[0], frames[2]);
    const double twice = psnr(frames[1], frames[2]);
    EXPECT_GT(twice, once + 5.0) << "1x: " << once << " dB, 2x: " << twice << " dB";
    // The look stays: the glow and the colours are where they were.
    EXPECT_LT(meanDifference(frames[0], frames[2]), 2.0);
}
