// The real binary under Xvfb, driven with xdotool: F12 leaves a PNG of the
// window as it shows it in the run folder, h shows the help over the picture and
// takes it away again, and o does the same with the orbit lines over a
// picture drawn below scale 1.
#include "AppRun.h"
#include "VideoProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace
{
class ControlsEndToEnd : public XvfbSuite
{
protected:
    static void SetUpTestSuite() { startServer(1024, 768); }
    void SetUp() override { linkAssets(dir); }

    TempDir dir;
};

// A short tap: the controls act from the key callback, so the window
// library's auto-repeat must not get a chance to toggle them twice.
const int tapMs = 60;

std::vector<std::string> screenshots(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind("velmora-", 0) == 0 && entry.path().extension() == ".png")
            found.push_back(entry.path().string());
    }
    return found;
}

// What the X server shows in the window, as the user sees it.
Picture grabWindow(const std::string& display, const std::string& window, const std::string& path)
{
    shellOutput("DISPLAY=" + display + " import -window " + window + " png:" + path);
    return readPngFile(path);
}

// Mean absolute difference over the middle third of two pictures, where
// the help stands and neither the status line nor the hint does.
double middleDifference(const Picture& a, const Picture& b)
{
    if (a.width != b.width || a.height != b.height || a.rgb.empty())
        return -1.0;
    double total = 0.0;
    long count = 0;
    for (int y = a.height / 3; y < 2 * a.height / 3; ++y)
        for (int x = a.width / 3; x < 2 * a.width / 3; ++x)
            for (int c = 0; c < 3; ++c)
            {
                const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 3 + c;
                total += std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i]));
                ++count;
            }
    return total / static_cast<double>(count);
}

// The share of pixels across the middle third of the rows, the whole
// width, that differ by more than tolerance in a channel.
double middleRowsDifferent(const Picture& a, const Picture& b, int tolerance)
{
    if (a.width != b.width || a.height != b.height || a.rgb.empty())
        return -1.0;
    long different = 0;
    long count = 0;
    for (int y = a.height / 3; y < 2 * a.height / 3; ++y)
        for (int x = 0; x < a.width; ++x, ++count)
            for (int c = 0; c < 3; ++c)
            {
                const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 3 + c;
                if (std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i])) > tolerance)
                {
                    ++different;
                    break;
                }
            }
    return static_cast<double>(different) / static_cast<double>(count);
}

void settle()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
}

// The window paused, so that it holds still between grabs, then before a
// key, after it and after it again.
struct Toggled
{
    Picture before;
    Picture shown;
    Picture after;
};

Toggled pausedAndPressedTwice(const AppRun& app, const std::string& display,
                              const std::string& window, const TempDir& dir, const std::string& key)
{
    app.press("space", tapMs);
    settle();
    Toggled seen;
    seen.before = grabWindow(display, window, dir.file("before.png"));
    app.press(key, tapMs);
    settle();
    seen.shown = grabWindow(display, window, dir.file("shown.png"));
    app.press(key, tapMs);
    settle();
    seen.after = grabWindow(display, window, dir.file("after.png"));
    return seen;
}

// The screenshot is the picture the window shows, the bodies' names too,
// less the status line and messages at its foot.
TEST_F(ControlsEndToEnd, F12LeavesAPngOfTheWindowWithItsNames)
{
    AppRun app(dir.path(), server->display());
    const std::string window = app.waitForWindow();
    ASSERT_FALSE(window.empty()) << app.errors();
    ASSERT_TRUE(app.waitForMainLoop()) << app.errors();
    EXPECT_TRUE(screenshots(dir.path()).empty());
    // Paused, with the names faded in, the picture holds still.
    app.press("space", tapMs);
    app.press("p", tapMs);
    settle();
    const Picture shown = grabWindow(server->display(), window, dir.file("shown.png"));
    app.press("F12", tapMs);
    std::vector<std::string> found;
    for (int i = 0; i < 200 && found.empty(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        found = screenshots(dir.path());
    }
    ASSERT_EQ(found.size(), 1u);
    settle(); // written whole before the frame is shown
    Picture shot = readPngFile(found[0]);
    EXPECT_EQ(shot.width, 800);
    EXPECT_EQ(shot.height, 600);
    // Between the hint at the head and the foot, where the status line and
    // the messages stand.
    Picture top = shown;
    const int head = 100;
    const int foot = 80;
    ASSERT_EQ(top.width, shot.width);
    ASSERT_EQ(top.height, shot.height);
    for (int y = 0; y < top.height; ++y)
        for (int x = 0; x < top.width && (y < head || y >= top.height - foot); ++x)
            for (int c = 0; c < 3; ++c)
            {
                const std::size_t i = (static_cast<std::size_t>(y) * top.width + x) * 3 + c;
                top.rgb[i] = shot.rgb[i] = 0;
            }
    EXPECT_LT(shareDifferent(shot, top, 48), 0.0001);
    app.press("Escape");
    EXPECT_EQ(app.wait(30000), 0);
}

TEST_F(ControlsEndToEnd, HShowsTheHelpAndTakesItAway)
{
    AppRun app(dir.path(), server->display());
    const std::string window = app.waitForWindow();
    ASSERT_FALSE(window.empty()) << app.errors();
    ASSERT_TRUE(app.waitForMainLoop()) << app.errors();
    const Toggled seen = pausedAndPressedTwice(app, server->display(), window, dir, "h");

    ASSERT_EQ(seen.before.width, 800);
    EXPECT_GT(middleDifference(seen.before, seen.shown), 8.0) << "the help covers the middle";
    const double gone = middleDifference(seen.before, seen.after);
    EXPECT_GE(gone, 0.0);
    EXPECT_LT(gone, 1.0) << "and goes again";
    app.press("Escape");
    EXPECT_EQ(app.wait(30000), 0);
}

// Below scale 1 the lines are drawn over the picture brought up to the
// window, hidden by the depth of the smaller scene; their program is built
// at the first o, in a running session.
TEST_F(ControlsEndToEnd, OShowsTheOrbitLinesOverAScaledPictureAndTakesThemAway)
{
    Launch launch;
    launch.args = {"--render-scale", "0.85"};
    AppRun app(dir.path(), server->display(), {}, launch);
    const std::string window = app.waitForWindow();
    ASSERT_FALSE(window.empty()) << app.errors();
    ASSERT_TRUE(app.waitForMainLoop()) << app.errors();
    const Toggled seen = pausedAndPressedTwice(app, server->display(), window, dir, "o");

    ASSERT_EQ(seen.before.width, 800);
    // The start view looks along the planets' plane: their orbits are a
    // line across the middle, about two rows of the third's two hundred.
    EXPECT_GT(middleRowsDifferent(seen.before, seen.shown, 24), 0.004) << "the lines cross the middle";
    const double gone = middleRowsDifferent(seen.before, seen.after, 24);
    EXPECT_GE(gone, 0.0);
    EXPECT_LT(gone, 0.0005) << "and go again";
    app.press("Escape");
    EXPECT_EQ(app.wait(30000), 0);
}
} // namespace
