// AppRun: the built velmora binary on a private Xvfb display, as a user
// would run it, with its window found and driven through xdotool.
#pragma once

#include "TestFiles.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/types.h>
#include <vector>

struct WindowGeometry
{
    int x = -1, y = -1, width = -1, height = -1;
};

// A window's pixels, three bytes (red, green, blue) each, rows from the top.
struct WindowImage
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// Which program to start and where it writes log.txt; by default the
// built velmora with no arguments, logging in the folder it starts in.
struct Launch
{
    std::string binary = VELMORA_BINARY;
    std::vector<std::string> args;
    std::string logDir;
    // Where its standard output and error are kept; the run folder unless
    // that may not be writable.
    std::string outputDir;
};

class AppRun
{
public:
    // Starts the program in dir on display (":N") with extra environment.
    AppRun(const std::string& dir, const std::string& display,
           const std::vector<std::string>& env = {}, const Launch& launch = {});
    ~AppRun();

    // The X window id of the "Velmora" window, or empty after timeoutMs.
    // freeglut maps the window before the scene is built.
    std::string waitForWindow(int timeoutMs = 30000);
    // Waits until log.txt says the event loop is starting: from then on
    // key presses reach a running frame loop instead of queueing up behind
    // the scene's construction.
    bool waitForMainLoop(int timeoutMs = 60000);
    WindowGeometry geometry(const std::string& window) const;
    // The depth bits of the window's visual as the GL sees it; -1 when the
    // window or its visual cannot be asked.
    int depthBits(const std::string& window) const;
    // Holds a key down for holdMs through the XTEST extension. The program
    // samples held keys once per frame, so a press and release that both
    // land between two frames would go unseen.
    void press(const std::string& key, int holdMs = 1000) const;
    // Runs xdotool on the display with these arguments (a command chain).
    void xdotool(const std::string& arguments) const;
    // What the window shows of itself on the screen (a window reaching past
    // an edge gives the part on the screen); empty when nothing is shown.
    WindowImage grab(const std::string& window) const;
    // The brightest channel at the window's centre once it reaches level,
    // or the last one seen after timeoutMs: the start view has the Sun
    // there, from the first frame drawn.
    int waitForBrightCentre(const std::string& window, int level = 200, int timeoutMs = 20000) const;
    // Asks the window to close, as a window manager's close button does.
    void requestClose(const std::string& window) const;

    // Waits for the process to end: exit code, or -1 (signal or timeout,
    // after which it is killed).
    int wait(int timeoutMs);
    bool running();
    int signal() const { return endSignal; }
    pid_t processId() const { return pid; }
    std::string output() const;
    std::string errors() const;

    AppRun(const AppRun&) = delete;
    AppRun& operator=(const AppRun&) = delete;

private:
    std::string display;
    std::string logPath;
    std::string outPath, errPath;
    pid_t pid = -1;
    int exitCode = -1;
    int endSignal = 0;
    bool ended = false;
};

// log.txt after a normal start.
extern const char* const normalStartLog;

// A temporary run folder whose textures/, shaders/ and models/ link to the
// assets the build generated.
void linkAssets(const TempDir& dir);

// A suite of runs of the binary on one Xvfb of its own, started before the
// suite's first test and stopped after its last.
class XvfbSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { startServer(1920, 1200); }
    static void TearDownTestSuite();
    static void startServer(int width, int height);

    static Xvfb* server;
};
