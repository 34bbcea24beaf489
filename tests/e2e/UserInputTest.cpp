// What a user can give the real binary, sent through xdotool on its own
// Xvfb display: right clicks, keys under changing modifiers, special keys,
// quick taps, any configured window size and a window mostly off the
// screen. The program keeps running, no key stays held once all keys are
// up, only the keys meant to move the camera move it, every size draws the
// scene and mouse look keeps turning.
#include "AppRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
const int screenWidth = 1280;
const int screenHeight = 1024;

void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The share of pixels whose colour moved by more than a little between two
// pictures. At rest next to nothing changes (the Sun's surface churns
// slowly); a camera moving one unit a frame changes some tenths of a
// percent a second even at a few frames a second, and far more at full rate.
// The bottom eighth is left out: the status line's figures change there,
// and on a slow machine the advice to lower the render scale comes and goes.
double changedShare(const WindowImage& a, const WindowImage& b)
{
    if (a.rgb.empty() || a.rgb.size() != b.rgb.size())
        return 1.0;
    const std::size_t counted =
        static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height - a.height / 8) * 3;
    if (counted == 0)
        return 0.0;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < counted && i < a.rgb.size(); i += 3)
    {
        int most = 0;
        for (std::size_t k = 0; k < 3; ++k)
            most = std::max(most, std::abs(a.rgb[i + k] - b.rgb[i + k]));
        if (most > 48)
            ++changed;
    }
    return static_cast<double>(changed) / static_cast<double>(counted / 3);
}

const double restingShare = 0.001;

// Pixels as bright as the Sun's disc.
std::size_t sunPixels(const WindowImage& picture)
{
    std::size_t bright = 0;
    for (std::size_t i = 0; i < picture.rgb.size(); i += 3)
        if (picture.rgb[i] >= 200 && picture.rgb[i + 1] >= 150)
            ++bright;
    return bright;
}

// The brightest channel of any pixel: the sky is black, so a window that
// draws the scene has something well above it, the Sun in the middle of the
// start view even where an overlay's panel dims it.
int brightest(const WindowImage& picture)
{
    int most = 0;
    for (unsigned char channel : picture.rgb)
        most = std::max(most, static_cast<int>(channel));
    return most;
}

const int drawnBrightness = 64;

class UserInput : public XvfbSuite
{
protected:
    static void SetUpTestSuite() { startServer(screenWidth, screenHeight); }
    void SetUp() override { linkAssets(dir); }

    // The binary with this config.txt (none when empty), its window found
    // and its first frames shown: the Sun in the middle of the start view,
    // which even a single pixel, row or column of the window crosses.
    std::unique_ptr<AppRun> start(const std::string& config = "")
    {
        if (!config.empty())
            writeFile(dir.file("config.txt"), config);
        auto app = std::make_unique<AppRun>(dir.path(), server->display());
        window = app->waitForWindow();
        EXPECT_FALSE(window.empty()) << app->errors();
        EXPECT_TRUE(app->waitForMainLoop()) << app->errors();
        for (int i = 0; i < 100 && app->running() && brightest(app->grab(window)) < drawnBrightness;
             ++i)
            pause(100);
        pause(500); // the pointer's first event turns the view one step
        return app;
    }

    // As start, then until the start hint has faded, so that between two
    // pictures only the camera (and the status line's figures) can change.
    std::unique_ptr<AppRun> startForComparing()
    {
        std::unique_ptr<AppRun> app = start();
        pause(6000);
        return app;
    }

    // Two pictures a second apart, after actions and a moment to settle;
    // tapped (if any) is tapped once between them.
    double changeAfter(AppRun& app, const std::string& actions, const std::string& tapped = "")
    {
        app.xdotool(actions);
        pause(800);
        const WindowImage before = app.grab(window);
        if (!tapped.empty())
            app.xdotool("key --delay 0 " + tapped);
        pause(1000);
        return changedShare(before, app.grab(window));
    }

    TempDir dir;
    std::string window;
};

TEST_F(UserInput, RightButtonNeverEndsOrDisturbsTheProgram)
{
    struct Case
    {
        const char* what;
        const char* actions;
        bool viewStill; // a drag with the button held is mouse look
    };
    const Case cases[] = {
        {"a right click", "mousemove 410 310 click 3", true},
        {"a right click held and moved", "mousedown 3 mousemove 480 350 mousemove 500 380 mouseup 3",
         false},
        {"w released while the right button is down",
         "mousemove 410 310 keydown w mousedown 3 keyup w mouseup 3", true},
    };
    std::unique_ptr<AppRun> app = startForComparing();
    for (const Case& c : cases)
    {
        const double change = changeAfter(*app, c.actions);
        ASSERT_TRUE(app->running()) << c.what << " ended it: " << app->errors();
        if (c.viewStill)
        {
            EXPECT_LT(change, restingShare) << c.what;
        }
    }
    app->xdotool("key Escape");
    EXPECT_EQ(app->wait(30000), 0);
}

// Keys released under other modifiers than they were pressed with arrive
// as other characters; none of them may stay held.
TEST_F(UserInput, ModifierChangesLeaveNoKeyHeld)
{
    struct Case
    {
        const char* what;
        const char* actions;
        const char* tappedBetween; // a key whose one step shows the speed
    };
    const Case cases[] = {
        {"w, Shift down, w up as 'W'", "keydown w keydown Shift_L keyup w keyup Shift_L", ""},
        {"w, Caps Lock on, w up as 'W'", "keydown w key Caps_Lock keyup w key Caps_Lock", ""},
        {"w, Control down, w up as ^W", "keydown w keydown Control_L keyup w keyup Control_L", ""},
        {"a, Shift down, a up as 'A'", "keydown a keydown Shift_L keyup a keyup Shift_L", ""},
        // '+' held on would keep the speed at its top against '-', and one
        // step of w would go 10 units instead of 0.1, at any frame rate.
        {"Shift, '=' down as '+', Shift up, '=' up as '='",
         "keydown Shift_L keydown equal keyup Shift_L keyup equal keydown minus sleep 1 keyup minus",
         "w"},
    };
    std::unique_ptr<AppRun> app = startForComparing();
    for (const Case& c : cases)
    {
        const double change = changeAfter(*app, c.actions, c.tappedBetween);
        EXPECT_LT(change, restingShare) << c.what;
        std::printf("%s: %.5f of the pixels changed in a second\n", c.what, change);
    }
}

TEST_F(UserInput, OnlyTheLeftArrowAmongSpecialKeysMovesTheCamera)
{
    struct Case
    {
        const char* key;
        bool moves;
    };
    const Case cases[] = {
        {"Control_R", false}, {"Super_R", false}, {"Super_L", false},   {"Alt_R", false},
        {"Shift_R", false},   {"Up", false},      {"Right", false},     {"Down", false},
        {"Prior", false},     {"Next", false},    {"Home", false},      {"End", false},
        {"Insert", false},    {"Delete", false},  {"Left", true},
    };
    std::unique_ptr<AppRun> app = startForComparing();
    // At a higher speed a key taken for a movement key moves the camera
    // visibly even at a few frames a second.
    app->xdotool("keydown equal sleep 2 keyup equal");
    for (const Case& c : cases)
    {
        const WindowImage before = app->grab(window);
        app->xdotool(std::string("keydown ") + c.key + " sleep 1 keyup " + c.key);
        pause(800);
        const double change = changedShare(before, app->grab(window));
        std::printf("%s held for a second: %.5f of the pixels changed\n", c.key, change);
        if (c.moves)
        {
            EXPECT_GT(change, restingShare) << c.key;
        }
        else
        {
            EXPECT_LT(change, restingShare) << c.key;
        }
    }
}

TEST_F(UserInput, AnyConfiguredSizeGivesAWindowThatDrawsTheScene)
{
    struct Case
    {
        int width, height;
    };
    const Case cases[] = {
        {1, 1},         {1, 600},         {800, 1},           {screenWidth, screenHeight},
        {1281, 1025},   {65535, 600},     {65536, 65536},     {2147483647, 2147483647},
    };
    for (const Case& c : cases)
    {
        const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
        std::unique_ptr<AppRun> app = start("res_x=" + std::to_string(c.width) + "\r\nres_y=" +
                                            std::to_string(c.height) + "\r\n");
        ASSERT_FALSE(window.empty()) << size;
        const WindowGeometry g = app->geometry(window);
        EXPECT_EQ(g.width, std::min(c.width, screenWidth)) << size;
        EXPECT_EQ(g.height, std::min(c.height, screenHeight)) << size;
        const bool fitted = c.width > screenWidth || c.height > screenHeight;
        EXPECT_EQ(readFile(dir.file("log.txt")).find("reduced to") != std::string::npos, fitted)
            << size;

        EXPECT_GE(brightest(app->grab(window)), drawnBrightness) << size << " draws no Sun";
        ASSERT_TRUE(app->running()) << size << ": " << app->errors();
        app->xdotool("key Escape");
        EXPECT_EQ(app->wait(30000), 0) << size << ": " << app->errors();
    }
}

// Partly off the screen or larger than it, the window's centre or edges
// are out of the pointer's reach: the warp must bring the pointer back where
// it can still move, or the view stops turning.
TEST_F(UserInput, MouseLookKeepsTurningWhereverTheWindowStands)
{
    struct Case
    {
        const char* what;
        const char* placement; // xdotool commands, {w} for the window
        int pointerX, pointerY; // on the screen, inside the window
        int step;               // pixels per pointer move, along x
    };
    const Case cases[] = {
        {"mostly off the screen (100 x 100 on it)", "windowmove {w} -700 -500", 50, 50, -20},
        {"larger than the screen", "windowsize {w} 2000 1500", 1000, 700, 20},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<AppRun> app = start();
        const std::size_t sunAtStart = sunPixels(app->grab(window));
        ASSERT_GT(sunAtStart, 1000u) << c.what;
        const auto onWindow = [this](std::string commands) {
            for (std::size_t at = commands.find("{w}"); at != std::string::npos;
                 at = commands.find("{w}"))
                commands.replace(at, 3, window);
            return commands;
        };
        app->xdotool(onWindow(c.placement));
        pause(500);
        app->xdotool("mousemove " + std::to_string(c.pointerX) + " " + std::to_string(c.pointerY));
        for (int move = 0; move < 50; ++move)
        {
            app->xdotool("mousemove_relative -- " + std::to_string(c.step) + " 0");
            pause(40);
        }
        app->xdotool(onWindow("windowsize {w} 800 600 windowmove {w} 10 10"));
        pause(1000);
        // Fifty steps of 0.02 radians put the Sun outside the view.
        const std::size_t sunAfter = sunPixels(app->grab(window));
        std::printf("%s: Sun pixels before turning %zu, after %zu\n", c.what, sunAtStart, sunAfter);
        EXPECT_LT(sunAfter, sunAtStart / 10) << c.what << ": the view stopped turning";
        EXPECT_TRUE(app->running()) << c.what << ": " << app->errors();
        app->xdotool("key --delay 0 Escape");
        EXPECT_EQ(app->wait(30000), 0) << c.what;
    }
}

// In a window under 100 pixels every point was near an edge: each warp's
// own motion event warped again and the frame loop never ran.
TEST_F(UserInput, PointerInASmallWindowLeavesTheFrameLoopRunning)
{
    std::unique_ptr<AppRun> app = start("res_x=60\r\nres_y=60\r\n");
    app->xdotool("mousemove --window " + window + " 30 30 mousemove --window " + window + " 33 31");
    pause(1000);
    app->xdotool("key --delay 0 Escape");
    EXPECT_EQ(app->wait(20000), 0) << "no frame saw the Escape: " << app->errors();
}

// The frames of a recorded flight: wall-clock ms and whether time was paused.
struct RecordedFrame
{
    long ms;
    bool paused;
};

std::vector<std::string> flightFiles(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".flight")
            found.push_back(entry.path().string());
    return found;
}

std::vector<RecordedFrame> recordedFrames(const std::string& path)
{
    std::vector<RecordedFrame> frames;
    std::istringstream in(readFile(path));
    std::string line;
    for (int skip = 0; skip < 2 && std::getline(in, line); ++skip)
    {
    }
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        if (words.size() >= 11) // the time first, the rate tenth
            frames.push_back({std::stol(words[0]), words[9] == "paused"});
    }
    return frames;
}

// A toggle held past the auto-repeat delay acts once, however slowly the
// frame loop reads its events: at a few frames a second the repeats'
// events wait in the queue until long after the key is up. Judged late, a
// repeat's release and press toggle once more each, which a frame shows
// only when their number is odd, so each row holds its key several times:
// r held six times records three flights, each from one hold to the next;
// Space held five times while recording pauses and resumes at five frames
// and ends paused.
TEST_F(UserInput, AHeldToggleActsOncePerPressAtAFewFramesASecond)
{
    const char* const holdR = "keydown r sleep 1.5 keyup r sleep 1.5 ";
    const char* const holdSpace = "keydown space sleep 1.5 keyup space sleep 1.5 ";
    const char* const tapR = "keydown r sleep 0.1 keyup r sleep 1.5 ";
    struct Case
    {
        const char* what;
        std::string actions; // xdotool, with sleeps
        std::size_t flights;
        int pauseChanges; // between recorded frames of the first flight
    };
    std::string sixHolds;
    std::string fiveHolds = tapR;
    for (int i = 0; i < 6; ++i)
        sixHolds += holdR;
    for (int i = 0; i < 5; ++i)
        fiveHolds += holdSpace;
    fiveHolds += tapR;
    const Case cases[] = {
        {"r held six times", sixHolds, 3, 0},
        {"Space held five times while recording", fiveHolds, 1, 5},
    };
    for (const Case& c : cases)
    {
        TempDir run;
        linkAssets(run);
        // One rendering thread in a window as large as the screen: a few
        // frames a second.
        Launch launch;
        launch.args = {"--size", std::to_string(screenWidth) + "x" + std::to_string(screenHeight)};
        AppRun app(run.path(), server->display(), {"LP_NUM_THREADS=1"}, launch);
        ASSERT_FALSE(app.waitForWindow().empty()) << app.errors();
        ASSERT_TRUE(app.waitForMainLoop()) << app.errors();
        pause(2000);
        app.xdotool(c.actions);
        app.xdotool("keydown Escape sleep 0.5 keyup Escape");
        EXPECT_EQ(app.wait(60000), 0) << c.what << ": " << app.errors();

        const std::vector<std::string> flights = flightFiles(run.path());
        ASSERT_EQ(flights.size(), c.flights) << c.what;
        for (const std::string& flight : flights)
        {
            const std::vector<RecordedFrame> frames = recordedFrames(flight);
            ASSERT_FALSE(frames.empty()) << c.what;
            // Three seconds from one press to the next, in frames at most a
            // few a second (fewer on a loaded machine).
            const double seconds = static_cast<double>(frames.back().ms - frames.front().ms) / 1000.0;
            const double fps = seconds > 0.0 ? static_cast<double>(frames.size() - 1) / seconds : 0.0;
            EXPECT_LT(fps, 10.0) << c.what << ": the frame loop ran too fast to show the fault";
            if (flight != flights.front())
                continue;
            int changes = 0;
            for (std::size_t i = 1; i < frames.size(); ++i)
                changes += frames[i].paused != frames[i - 1].paused ? 1 : 0;
            EXPECT_EQ(changes, c.pauseChanges) << c.what << ", at " << fps << " frames a second";
        }
    }
}

TEST_F(UserInput, EscapeTappedShorterThanAFrameEndsWithZero)
{
    std::unique_ptr<AppRun> app = start();
    // Press and release back to back: both reach the program between frames.
    app->xdotool("key --delay 0 Escape");
    EXPECT_EQ(app->wait(30000), 0);
    EXPECT_EQ(app->signal(), 0);
}

// The brightest channel of the mean of the 9 x 9 pixels in the middle of
// the window, where the camera flies to.
int middleBrightness(const WindowImage& picture)
{
    if (picture.width < 9 || picture.height < 9)
        return 0;
    int sums[3] = {0, 0, 0};
    for (int y = picture.height / 2 - 4; y <= picture.height / 2 + 4; ++y)
        for (int x = picture.width / 2 - 4; x <= picture.width / 2 + 4; ++x)
            for (int k = 0; k < 3; ++k)
                sums[k] += picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3 + k];
    return std::max(sums[0], std::max(sums[1], sums[2])) / 81;
}

// Held at a body at the top speed, w slows the camera and stops it just
// above the surface: the body fills the middle of the window all the way
// in and at rest, where before the camera passed into it (the sphere
// vanished from inside, or the near plane cut a hole in it) and out into
// the black beyond.
TEST_F(UserInput, HoldingWAtABodyStopsAboveItsSurface)
{
    struct Case
    {
        const char* body;
        // A camera path the window plays first, ending in a level view at
        // the body's lit side, where w flies straight at it; none for the
        // start view, which looks at the Sun.
        const char* path;
    };
    const Case cases[] = {
        {"the Sun, from the start view", ""},
        {"Earth, from its day side",
         "velmora-path 1\nsize 800 600\n0 beside earth 14 -1 0 0 paused\n1 beside earth 14 -1 0 0 paused\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        std::unique_ptr<AppRun> app;
        if (*c.path == '\0')
        {
            app = startForComparing();
        }
        else
        {
            writeFile(dir.file("approach.path"), c.path);
            Launch launch;
            launch.args = {"--play", dir.file("approach.path")};
            app = std::make_unique<AppRun>(dir.path(), server->display(), std::vector<std::string>{},
                                           launch);
            window = app->waitForWindow();
            ASSERT_FALSE(window.empty()) << app->errors();
            ASSERT_TRUE(app->waitForMainLoop()) << app->errors();
            // The path is over and the start hint gone; Space holds the
            // planets where they are, so the body stays ahead.
            pause(7000);
            app->xdotool("key --delay 0 space");
        }
        app->xdotool("keydown equal sleep 2 keyup equal");
        pause(500);
        int least = 255;
        app->xdotool("keydown w");
        // Held until the picture stands still: the camera has stopped (or,
        // beyond the body, sees only the stars, which stand round the eye).
        WindowImage last = app->grab(window);
        for (int second = 0; second < 40; ++second)
        {
            WindowImage now;
            for (int sample = 0; sample < 4; ++sample)
            {
                pause(250);
                now = app->grab(window);
                least = std::min(least, middleBrightness(now));
            }
            const bool still = changedShare(last, now) < restingShare;
            last = now;
            if (still && second >= 3)
                break;
        }
        app->xdotool("keyup w");
        const int atRest = middleBrightness(app->grab(window));
        std::printf("%s: the middle at its darkest %d, at rest %d\n", c.body, least, atRest);
        EXPECT_GE(least, drawnBrightness) << "the middle of the window went dark";
        EXPECT_GE(atRest, drawnBrightness);
        EXPECT_TRUE(app->running()) << app->errors();
        app->xdotool("key --delay 0 Escape");
        EXPECT_EQ(app->wait(30000), 0);
    }
}
} // namespace
