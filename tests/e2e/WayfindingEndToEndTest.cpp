// The real binary under Xvfb, driven with xdotool: a jump key's flight
// ends in exactly the picture that following the same body with n gives,
// paused or not; a movement key, f or another jump takes over during the
// flight; and flown out to Pluto and turned to the Sun, with the orbit
// lines on, the Sun is a point of full brightness.
#include "AppRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{
class WayfindingEndToEnd : public XvfbSuite
{
protected:
    static void SetUpTestSuite() { startServer(1024, 768); }
    void SetUp() override { linkAssets(dir); }

    TempDir dir;
};

// A tap: keys that act from the callback must not repeat.
const int tapMs = 60;

void wait(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Longer than the longest flight and a few frames on a loaded machine.
void flightOver()
{
    wait(3000);
}

// Over the picture above its bottom eighth, where a message (such as the
// hint that frames are slow) may come and go between two pictures.
double meanDifference(const WindowImage& a, const WindowImage& b)
{
    if (a.width != b.width || a.height != b.height || a.rgb.empty())
        return -1.0;
    const std::size_t end = static_cast<std::size_t>(a.width) * (a.height - a.height / 8) * 3;
    double total = 0.0;
    for (std::size_t i = 0; i < end; ++i)
        total += std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i]));
    return total / static_cast<double>(end);
}

// Started, paused (the bodies hold still, a flight still runs on the wall
// clock), the status line off (its frame rate would differ between
// pictures) and the start-up hint gone.
void startPaused(AppRun& app, std::string& window)
{
    window = app.waitForWindow();
    ASSERT_FALSE(window.empty()) << app.errors();
    ASSERT_TRUE(app.waitForMainLoop()) << app.errors();
    app.press("space", tapMs);
    app.press("Tab", tapMs);
    wait(6000);
}

TEST_F(WayfindingEndToEnd, AFlightEndsInTheViewNGivesAndAnyKeyTakesOver)
{
    AppRun app(dir.path(), server->display());
    std::string window;
    startPaused(app, window);

    app.press("5", tapMs);
    flightOver();
    const WindowImage flown = app.grab(window);

    // Jupiter again by n, from the free camera: Saturn, Uranus, Neptune,
    // Pluto, then round from Mercury to Callisto and Jupiter.
    app.press("f", tapMs);
    for (int i = 0; i < 14; ++i)
        app.press("n", tapMs);
    wait(1500);
    const WindowImage byN = app.grab(window);
    ASSERT_EQ(flown.width, 800);
    EXPECT_EQ(meanDifference(flown, byN), 0.0) << "the flight ends exactly in the n view";

    // Flown on to Pluto and back: the same picture again.
    app.press("9", tapMs);
    flightOver();
    const WindowImage atPluto = app.grab(window);
    EXPECT_GT(meanDifference(atPluto, flown), 5.0);

    // Each key during a flight to Jupiter leaves the view short of it: a
    // movement key and f stop where the flight had got to, 9 turns back
    // to Pluto.
    struct Case
    {
        const char* key;
        bool backAtPluto;
    };
    const Case cases[] = {{"w", false}, {"f", false}, {"9", true}};
    for (const Case& c : cases)
    {
        app.press("5", tapMs);
        wait(250);
        app.press(c.key, tapMs);
        flightOver();
        const WindowImage taken = app.grab(window);
        EXPECT_GT(meanDifference(taken, flown), 5.0) << c.key << " stopped the flight to Jupiter";
        if (c.backAtPluto)
        {
            EXPECT_EQ(meanDifference(taken, atPluto), 0.0) << c.key << " flies back to Pluto";
        }
        else
        {
            EXPECT_GT(meanDifference(taken, atPluto), 1.0) << c.key << " once it had left Pluto";
        }
        app.press("9", tapMs);
        flightOver();
    }
    app.press("Escape");
    EXPECT_EQ(app.wait(30000), 0);
}

TEST_F(WayfindingEndToEnd, FromPlutoTheSunIsAPointOfFullBrightness)
{
    AppRun app(dir.path(), server->display());
    std::string window;
    startPaused(app, window);

    app.press("9", tapMs);
    flightOver();
    app.press("f", tapMs);
    // Each pointer step to the left turns the view 0.02 radians: 78 steps
    // turn it from looking out along +x to looking back along -x at the Sun.
    std::string steps;
    for (int i = 1; i <= 78; ++i)
        steps += " mousemove --window " + window + " " + std::to_string(400 - 4 * i) + " 300";
    app.xdotool(steps);
    app.press("o", tapMs);
    wait(1500);
    const WindowImage picture = app.grab(window);
    ASSERT_EQ(picture.width, 800);

    // The brightest pixel about the middle of the picture is the Sun's.
    int brightest = 0;
    int least = 0;
    for (int y = 300 - 60; y < 300 + 60; ++y)
        for (int x = 400 - 60; x < 400 + 60; ++x)
        {
            const unsigned char* p = &picture.rgb[(static_cast<std::size_t>(y) * 800 + x) * 3];
            const int sum = p[0] + p[1] + p[2];
            if (sum > brightest)
            {
                brightest = sum;
                least = std::min({p[0], p[1], p[2]});
            }
        }
    EXPECT_GE(least, 250) << "a white point at full brightness";
    app.press("Escape");
    EXPECT_EQ(app.wait(30000), 0);
}
} // namespace
