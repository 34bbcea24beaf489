// --play with the real binary on Xvfb: a short recorded flight flown in the
// window ends on the view the offline render's last frame shows; Space
// holds the playback and lets it go on; a flying key takes the camera
// before the end. And m drops keyframes into a path that renders.
#include "path/PathFile.h"

#include "AppRun.h"
#include "VideoProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace
{
const int tapMs = 60;
const int side = 320;
const int high = 180;

// From the start view to one where the Sun stands off to the side, time
// paused, in the given ms.
std::string flightOf(int ms)
{
    return "velmora-flight 1\nsize 320 180\n"
           "0 0 0 150 0 0 0 free 1 paused 0\n" +
           std::to_string(ms) + " 60 25 110 15 0 0 free 1 paused 0\n";
}

// Mean absolute difference over the top three fifths, above the status
// line and its messages.
double upperDifference(const Picture& a, const Picture& b)
{
    if (a.width != b.width || a.height != b.height || a.rgb.empty())
        return -1.0;
    double total = 0.0;
    long count = 0;
    for (int y = 0; y < 3 * a.height / 5; ++y)
        for (int x = 0; x < a.width * 3; ++x)
        {
            const std::size_t i = static_cast<std::size_t>(y * a.width * 3 + x);
            total += std::abs(a.rgb[i] - b.rgb[i]);
            ++count;
        }
    return total / static_cast<double>(count);
}

Picture asPicture(const WindowImage& image)
{
    Picture picture;
    picture.width = image.width;
    picture.height = image.height;
    picture.rgb = image.rgb;
    return picture;
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class PlayEndToEnd : public XvfbSuite
{
protected:
    static void SetUpTestSuite()
    {
        startServer(1024, 768);
        rendered = new TempDir;
        linkAssets(*rendered);
        writeFile(rendered->file("short.flight"), flightOf(1500));
        const ProcessResult result = runProcess(
            {"env", "-u", "DISPLAY", VELMORA_BINARY, "--render", rendered->file("short.flight"),
             "--output", rendered->file("frames"), "--size", "320x180", "--fps", "10"},
            rendered->path(), {}, 600000);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        first = readPngFile(rendered->file("frames/frame-000001.png"));
        last = readPngFile(rendered->file("frames/frame-000016.png"));
    }
    static void TearDownTestSuite()
    {
        delete rendered;
        rendered = nullptr;
        XvfbSuite::TearDownTestSuite();
    }

    // The binary playing a flight of ms in a 320 x 180 window, ready for
    // keys.
    std::unique_ptr<AppRun> play(TempDir& dir, int ms, std::string& window)
    {
        linkAssets(dir);
        writeFile(dir.file("played.flight"), flightOf(ms));
        Launch launch;
        launch.args = {"--size", "320x180", "--play", "played.flight"};
        auto app = std::make_unique<AppRun>(dir.path(), server->display(),
                                            std::vector<std::string>{}, launch);
        window = app->waitForWindow();
        EXPECT_FALSE(window.empty());
        EXPECT_TRUE(app->waitForMainLoop());
        return app;
    }

    // The binary started in dir with args: m, then whatever between does,
    // then m again and Escape. The one path file the two presses wrote.
    std::string dropTwoKeyframes(TempDir& dir, const std::vector<std::string>& args,
                                 const std::function<void(AppRun&)>& between)
    {
        linkAssets(dir);
        Launch launch;
        launch.args = args;
        AppRun app(dir.path(), server->display(), {}, launch);
        EXPECT_FALSE(app.waitForWindow().empty());
        EXPECT_TRUE(app.waitForMainLoop());
        app.press("m", tapMs);
        sleepMs(500);
        between(app);
        app.press("m", tapMs);
        sleepMs(500);
        app.press("Escape", tapMs);
        EXPECT_EQ(app.wait(20000), 0);
        std::vector<std::string> paths;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().extension() == ".path")
                paths.push_back(entry.path().string());
        EXPECT_EQ(paths.size(), 1u);
        return paths.empty() ? "" : paths[0];
    }

    // Whether the path renders without a display.
    static void expectRenders(TempDir& dir, const std::string& path)
    {
        const ProcessResult result =
            runProcess({"env", "-u", "DISPLAY", VELMORA_BINARY, "--render", path, "--output",
                        dir.file("frames"), "--fps", "2"},
                       dir.path(), {}, 600000);
        EXPECT_EQ(result.exitCode, 0) << result.err;
    }

    static TempDir* rendered;
    static Picture first;
    static Picture last;
};

TempDir* PlayEndToEnd::rendered = nullptr;
Picture PlayEndToEnd::first;
Picture PlayEndToEnd::last;
} // namespace

TEST_F(PlayEndToEnd, TheWindowEndsOnTheRendersLastView)
{
    ASSERT_EQ(last.width, side);
    ASSERT_EQ(last.height, high);
    TempDir dir;
    std::string window;
    auto app = play(dir, 1500, window);
    sleepMs(4000);
    const Picture end = asPicture(app->grab(window));
    ASSERT_EQ(end.width, side);
    // The two views are far apart, the window's end and the render's close.
    const double apart = upperDifference(first, last);
    const double atEnd = upperDifference(end, last);
    EXPECT_GT(apart, 8.0);
    EXPECT_LT(atEnd, apart / 4.0) << "start to end " << apart << ", window to render " << atEnd;
    // The camera stays, the user's: nothing moves it on its own.
    sleepMs(1000);
    EXPECT_LT(upperDifference(asPicture(app->grab(window)), end), 1.0);
    app->press("Escape", tapMs);
    EXPECT_EQ(app->wait(20000), 0);
}

TEST_F(PlayEndToEnd, AViewStraightDownShowsWhatItLooksAt)
{
    TempDir dir;
    linkAssets(dir);
    writeFile(dir.file("down.path"),
              "velmora-path 1\nsize 320 180\n0 free 0 100 0 0 0 0\n30 free 0 100 0 0 0 0\n");
    Launch launch;
    launch.args = {"--size", "320x180", "--play", "down.path"};
    AppRun app(dir.path(), server->display(), {}, launch);
    const std::string window = app.waitForWindow();
    ASSERT_FALSE(window.empty()) << app.errors();
    ASSERT_TRUE(app.waitForMainLoop()) << app.errors();
    // The Sun, straight below, at the centre.
    EXPECT_GE(app.waitForBrightCentre(window), 200);
    app.press("Escape", tapMs);
    EXPECT_EQ(app.wait(20000), 0);
}

// As --render does, --play says a flight's end is cut off, and plays the
// frames before it.
TEST_F(PlayEndToEnd, ACutOffFlightIsPlayedWithAWarning)
{
    TempDir dir;
    linkAssets(dir);
    writeFile(dir.file("cut.flight"), flightOf(1500) + "3000 0 0 14");
    Launch launch;
    launch.args = {"--size", "320x180", "--play", "cut.flight"};
    AppRun app(dir.path(), server->display(), {}, launch);
    const std::string window = app.waitForWindow();
    ASSERT_FALSE(window.empty()) << app.errors();
    ASSERT_TRUE(app.waitForMainLoop()) << app.errors();
    EXPECT_NE(app.errors().find(dir.file("cut.flight") +
                                ": line 5 is cut off: the file is truncated; the 2 frames before "
                                "it are played\n"),
              std::string::npos)
        << app.errors();
    app.press("Escape", tapMs);
    EXPECT_EQ(app.wait(20000), 0);
}

TEST_F(PlayEndToEnd, SpaceHoldsThePlaybackAndLetsItGoOn)
{
    TempDir dir;
    std::string window;
    auto app = play(dir, 2500, window);
    app->press("space", tapMs);
    sleepMs(4000);
    const Picture held = asPicture(app->grab(window));
    EXPECT_GT(upperDifference(held, last), upperDifference(first, last) / 4.0)
        << "the playback ran on through the pause";
    app->press("space", tapMs);
    sleepMs(4500);
    EXPECT_LT(upperDifference(asPicture(app->grab(window)), last),
              upperDifference(first, last) / 4.0);
}

TEST_F(PlayEndToEnd, AFlyingKeyTakesTheCamera)
{
    TempDir dir;
    std::string window;
    auto app = play(dir, 2500, window);
    app->press("w", tapMs);
    sleepMs(4500);
    const Picture taken = asPicture(app->grab(window));
    EXPECT_GT(upperDifference(taken, last), upperDifference(first, last) / 4.0)
        << "the playback went on after w";
}

TEST_F(PlayEndToEnd, TheKeyframeKeyWritesAPathThatRenders)
{
    TempDir dir;
    // To Saturn, then beside it.
    const std::string file = dropTwoKeyframes(dir, {"--size", "320x180"}, [](AppRun& app) {
        app.press("6", tapMs);
        sleepMs(3000);
    });
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(std::filesystem::path(file).filename().string().rfind("velmora-path-", 0), 0u);
    CameraPaths::PathRecord path;
    std::string error;
    ASSERT_TRUE(CameraPaths::PathFile::read(file, path, error)) << error;
    EXPECT_EQ(path.width, 320);
    EXPECT_EQ(path.height, 180);
    ASSERT_EQ(path.keys.size(), 2u) << readFile(file);
    EXPECT_FALSE(path.keys[0].beside);
    EXPECT_EQ(path.keys[0].seconds, 0.0);
    EXPECT_NEAR(path.keys[0].eye[2], 150.0, 1.0);
    EXPECT_TRUE(path.keys[1].beside);
    EXPECT_EQ(path.keys[1].body, 12) << "Saturn";
    EXPECT_GT(path.keys[1].seconds, 3.0);

    expectRenders(dir, file);
}

// A path in the sky of a date beside Earth while the sky runs a year a
// second: each frame's view is worked out where Earth stands in that
// frame, so the window ends on the render's last view, Earth in the
// middle, not where it stood a frame before (15 units off at that rate,
// out of the picture).
TEST_F(PlayEndToEnd, APathBesideABodyInTheSkyOfADateKeepsUpWithIt)
{
    TempDir dir;
    linkAssets(dir);
    writeFile(dir.file("year.path"), "velmora-path 1\nsize 320 180\ndate 2027-08-02T10:07Z\n"
                                     "0 beside earth 8 -0.64 0.2 -0.77 rate 31557600\n"
                                     "1.5 beside earth 8 -0.64 0.2 -0.77\n");
    const ProcessResult render = runProcess(
        {"env", "-u", "DISPLAY", VELMORA_BINARY, "--render", dir.file("year.path"), "--output",
         dir.file("frames"), "--fps", "10"},
        dir.path(), {}, 600000);
    ASSERT_EQ(render.exitCode, 0) << render.err;
    const Picture drawn = readPngFile(dir.file("frames/frame-000016.png"));
    ASSERT_EQ(drawn.width, side);
    Launch launch;
    launch.args = {"--size", "320x180", "--play", "year.path"};
    AppRun app(dir.path(), server->display(), {}, launch);
    const std::string window = app.waitForWindow();
    ASSERT_FALSE(window.empty()) << app.errors();
    ASSERT_TRUE(app.waitForMainLoop()) << app.errors();
    sleepMs(4000);
    const Picture end = asPicture(app.grab(window));
    // Earth fills the middle of the render: against the empty sky of a
    // view a frame behind, the window differs by the whole disc.
    Picture sky = drawn;
    std::fill(sky.rgb.begin(), sky.rgb.end(), 0);
    const double disc = upperDifference(sky, drawn);
    EXPECT_GT(disc, 8.0);
    EXPECT_LT(upperDifference(end, drawn), disc / 4.0);
    app.press("Escape", tapMs);
    EXPECT_EQ(app.wait(20000), 0);
}

// In the real sky m writes a path with the sky's date and its rates in sky
// seconds a second, and it renders.
TEST_F(PlayEndToEnd, TheKeyframeKeyInTheSkyOfADateWritesADatedPath)
{
    TempDir dir;
    const std::string file =
        dropTwoKeyframes(dir, {"--size", "320x180", "--date", "2027-08-02T10:07Z"}, [](AppRun& app) {
            for (int i = 0; i < 3; ++i) // a day a second
            {
                app.press("l", tapMs);
                sleepMs(tapMs);
            }
            sleepMs(500);
        });
    ASSERT_FALSE(file.empty());
    const std::string text = readFile(file);
    EXPECT_EQ(text.rfind("velmora-path 1\nsize 320 180\ndate 2027-08-02T10:07:", 0), 0u) << text;
    CameraPaths::PathRecord path;
    std::string error;
    ASSERT_TRUE(CameraPaths::PathFile::read(file, path, error)) << error;
    EXPECT_TRUE(path.dated);
    ASSERT_EQ(path.keys.size(), 2u) << text;
    EXPECT_EQ(path.keys[0].skyRate, 1.0) << text;
    EXPECT_EQ(path.keys[1].skyRate, 86400.0) << text;

    expectRenders(dir, file);
}
