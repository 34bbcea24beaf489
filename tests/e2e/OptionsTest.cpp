// The real binary's command line: what it prints and how it ends without a
// window, and what each option changes in a running window under Xvfb.
#include "AppRun.h"
#include "VideoProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace
{
// The adjacent pieces join into one line, so the space that ends a piece keeps two options apart.
// Each rejected case in the table below ends with this text and a newline.
const std::string usageLine = "usage: velmora [--size WIDTHxHEIGHT] [--fullscreen] "
                              "[--render-scale S|auto] [--target-fps N] [--data DIR] [--date WHEN] "
                              "[--play FILE] [--render FILE --output FILE [--fps N] [--marks M] [--codec C] "
                              "[--audio FILE] [--stereo top-bottom[:SEPARATION]] [--supersample N] "
                              "[--projection flat|equirect|fisheye[:DEGREES]|dome[:DEGREES[:TILT]]] "
                              "[--frames A-B | "
                              "--shard I/N|auto | --jobs N|auto]] [--join OUTPUT.mp4 [PART...] [--audio FILE]] "
                              "[--where [WHEN]] [--help] [--version]";

// One command line with the exit code and the text expected on standard output and standard error.
struct PrintCase
{
    // Without the program's own path, which the test puts in front. At least one argument is
    // needed, since the test calls front() on the list.
    std::vector<std::string> args;
    int exitCode;
    std::string out; // exact, or the first line for --help
    std::string err; // exact
};

// The strings are built from usageLine at start-up, so this table has to stay below it in the same
// source file. The rejected command lines share one pattern: exit code 2, nothing on standard
// output, and "velmora: ", the reason, "; " and the usage on standard error. In the last row a
// good --size comes before the unknown option, and the program must still refuse to start.
const PrintCase printCases[] = {
    {{"--help"}, 0, usageLine + "\n", ""},
    {{"--version"}, 0, "velmora " VELMORA_VERSION "\n", ""},
    {{"--bogus"}, 2, "", "velmora: unknown option '--bogus'; " + usageLine + "\n"},
    {{"--size", "800"}, 2, "",
     "velmora: bad size '800' (WIDTHxHEIGHT, each 1 to 16384); " + usageLine + "\n"},
    {{"--size", "0x600"}, 2, "",
     "velmora: bad size '0x600' (WIDTHxHEIGHT, each 1 to 16384); " + usageLine + "\n"},
    {{"--size"}, 2, "", "velmora: option '--size' needs a value; " + usageLine + "\n"},
    {{"--data"}, 2, "", "velmora: option '--data' needs a value; " + usageLine + "\n"},
    {{"--fullscreen=1"}, 2, "",
     "velmora: option '--fullscreen' takes no value; " + usageLine + "\n"},
    {{"stray"}, 2, "", "velmora: unexpected argument 'stray'; " + usageLine + "\n"},
    {{"--render-scale", "0"}, 2, "",
     "velmora: bad render scale '0' (0.25 to 1, or auto); " + usageLine + "\n"},
    {{"--render-scale", "2"}, 2, "",
     "velmora: bad render scale '2' (0.25 to 1, or auto); " + usageLine + "\n"},
    {{"--render-scale", "fast"}, 2, "",
     "velmora: bad render scale 'fast' (0.25 to 1, or auto); " + usageLine + "\n"},
    {{"--render-scale="}, 2, "",
     "velmora: bad render scale '' (0.25 to 1, or auto); " + usageLine + "\n"},
    {{"--target-fps", "0"}, 2, "",
     "velmora: bad target frame rate '0' (1 to 1000 frames a second); " + usageLine + "\n"},
    {{"--where", "2027-13-01"}, 2, "",
     "velmora: bad date '2027-13-01': no month 13; " + usageLine + "\n"},
    {{"--where=2027-02-30"}, 2, "",
     "velmora: bad date '2027-02-30': no day 30 in February 2027; " + usageLine + "\n"},
    {{"--where", "2027-08-02T25:00Z"}, 2, "",
     "velmora: bad date '2027-08-02T25:00Z': no hour 25; " + usageLine + "\n"},
    {{"--where", "25:00"}, 2, "",
     "velmora: bad date '25:00': not a date: give YYYY-MM-DD, YYYY-MM-DDTHH:MMZ, "
     "YYYY-MM-DDTHH:MM:SSZ (UTC) or now; " + usageLine + "\n"},
    {{"--where", "tomorrow"}, 2, "",
     "velmora: bad date 'tomorrow': not a date: give YYYY-MM-DD, YYYY-MM-DDTHH:MMZ, "
     "YYYY-MM-DDTHH:MM:SSZ (UTC) or now; " + usageLine + "\n"},
    {{"--where", ""}, 2, "",
     "velmora: bad date '': not a date: give YYYY-MM-DD, YYYY-MM-DDTHH:MMZ, "
     "YYYY-MM-DDTHH:MM:SSZ (UTC) or now; " + usageLine + "\n"},
    {{"--where", "1700-01-01"}, 2, "",
     "velmora: bad date '1700-01-01': the sky is known from 1800 to 2200; " + usageLine + "\n"},
    {{"--size", "640x480", "--bogus"}, 2, "",
     "velmora: unknown option '--bogus'; " + usageLine + "\n"},
};

// Each case runs in a folder that has its assets, so a program that went on past its arguments
// could start and would give itself away by its log.
TEST(Options, PrintAndEndBeforeAnythingStarts)
{
    for (const PrintCase& c : printCases)
    {
        SCOPED_TRACE(c.args.front());
        // In a run folder, which would otherwise get its log.txt.
        TempDir dir;
        linkAssets(dir);
        std::vector<std::string> argv = {VELMORA_BINARY};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // DISPLAY is given empty, so a case cannot open a window on the screen of whoever runs the
        // tests.
        const ProcessResult result = runProcess(argv, dir.path(), {"DISPLAY="}, 20000);
        EXPECT_EQ(result.exitCode, c.exitCode);
        // Only the first line of the help is compared. If the output had no newline, find would
        // give npos, adding 1 would wrap to 0, and the empty string left would fail against the
        // usage.
        if (c.args.front() == "--help")
            EXPECT_EQ(result.out.substr(0, result.out.find('\n') + 1), c.out);
        else
            EXPECT_EQ(result.out, c.out);
        // For --help and --version this also checks that standard error stays empty.
        EXPECT_EQ(result.err, c.err);
        // Opening the log is part of starting, so the arguments have to be dealt with before it.
        EXPECT_FALSE(std::filesystem::exists(dir.file("log.txt")));
    }
}

// The screen is the one the base class sets up, as startServer is not called here with another
// size. The full-screen test counts on it being 1920x1200.
class OptionsInAWindow : public XvfbSuite
{
protected:
    // New and empty for each test, because the test library builds a new fixture every time. The
    // assets are linked by the tests that want them; the two tests with --data leave them out on
    // purpose.
    TempDir dir;
};

TEST_F(OptionsInAWindow, SizeWinsOverConfigFile)
{
    linkAssets(dir);
    // The file's size differs from both the 640x480 of the command line and the default 800x600,
    // so the window's size shows which source was used.
    writeFile(dir.file("config.txt"), "res_x=1024\r\nres_y=768\r\n");
    AppRun app(dir.path(), server->display(), {}, {VELMORA_BINARY, {"--size", "640x480"}, "", ""});
    const std::string window = app.waitForWindow();
    ASSERT_FALSE(window.empty()) << app.errors();
    const WindowGeometry g = app.geometry(window);
    EXPECT_EQ(g.width, 640);
    EXPECT_EQ(g.height, 480);
    ASSERT_TRUE(app.waitForMainLoop()) << app.errors();
    // Read only once the main loop is reached, when the start's lines have all been written. The
    // exact comparison means that overriding the file adds no line of its own.
    EXPECT_EQ(readFile(dir.file("log.txt")), normalStartLog);
}

TEST_F(OptionsInAWindow, FullscreenWhereTheModeCannotChangeIsAWindowOverTheScreen)
{
    // This server cannot change its screen mode, so game mode fails the way
    // the window library reports it; a full-screen window takes its place.
    linkAssets(dir);
    AppRun app(dir.path(), server->display(), {}, {VELMORA_BINARY, {"--fullscreen"}, "", ""});
    const std::string window = app.waitForWindow();
    ASSERT_FALSE(window.empty()) << app.errors();
    ASSERT_TRUE(app.waitForMainLoop()) << app.errors();
    // The failure has to have happened: without this check, a server that did change its mode
    // would pass for the fallback.
    EXPECT_NE(app.errors().find("failed to change screen settings"), std::string::npos)
        << app.errors();
    // The corner at 0, 0 together with the screen's whole size shows that the window covers the
    // screen and is not just a large one.
    const WindowGeometry g = app.geometry(window);
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, 1920);
    EXPECT_EQ(g.height, 1200);
    // The 800x600 in the log is the default size, as no config.txt is written here. The window
    // takes the screen's size instead of it.
    EXPECT_EQ(readFile(dir.file("log.txt")),
              "NORMAL  Application Start\n"
              "NORMAL  Default Config set\n"
              "NORMAL  Full screen at 800x600 cannot be set on this display; a full-screen "
              "window of 1920x1200 instead\n"
              "NORMAL  Ready for OpenGL 2.0\n"
              "NORMAL  Init Complete, entering main loop\n");
    app.xdotool("key Escape");
    EXPECT_EQ(app.wait(30000), 0);
}

// A side below 1 or no number at all in config.txt takes that key's
// default, and the other side keeps its value.
TEST_F(OptionsInAWindow, AWindowSizeThatIsNoSizeTakesTheDefault)
{
    struct Case
    {
        const char* config;
        int width, height;
        const char* logged;
    };
    // Each row spoils one side and gives the other a value that is not its default, so a program
    // that dropped the whole file would be caught. With res_x=abc and res_y=500 the window must be
    // 800x500, not 800x600.
    const Case cases[] = {
        {"res_x=abc\r\nres_y=500\r\n", 800, 500, "NORMAL  res_x=abc is not a window size; 800 used\n"},
        {"res_x=640\r\nres_y=-300\r\n", 640, 600, "NORMAL  res_y=-300 is not a window size; 600 used\n"},
        {"res_x=0\r\nres_y=480\r\n", 800, 480, "NORMAL  res_x=0 is not a window size; 800 used\n"},
    };
    for (const Case& c : cases)
    {
        // A folder for each case, so that neither the config.txt nor the log.txt of one case
        // reaches the next.
        TempDir run;
        linkAssets(run);
        writeFile(run.file("config.txt"), c.config);
        AppRun app(run.path(), server->display());
        const std::string window = app.waitForWindow();
        ASSERT_FALSE(window.empty()) << c.config << app.errors();
        const WindowGeometry g = app.geometry(window);
        EXPECT_EQ(g.width, c.width) << c.config;
        EXPECT_EQ(g.height, c.height) << c.config;
        ASSERT_TRUE(app.waitForMainLoop()) << app.errors();
        // The line is searched for, not compared with the whole log, since the usual start lines
        // stand round it.
        EXPECT_NE(readFile(run.file("log.txt")).find(c.logged), std::string::npos)
            << readFile(run.file("log.txt"));
    }
}

// Drivers that lack a piece of what the program draws with, each as Mesa
// leaves it out, and the keys that reach the piece; then the same driver
// rendering a flight. Without framebuffer objects there is nowhere to draw
// the scene: it ends as a driver without OpenGL 2.0 does, and says which
// extension is missing (a virtual display would not help, so none is
// suggested). Every other gap is done without, with one line, and the
// picture is not black, in the window or in the frames.
struct DriverGap
{
    // Names the case in the trace of a failure and has no part in the run itself.
    const char* name;
    // The value for MESA_EXTENSION_OVERRIDE, in which a minus before a name takes that extension
    // away. The first row removes two, so that neither form of framebuffer object is left.
    const char* extensions; // taken away
    std::vector<const char*> keys;
    int exitCode; // -1: still running
    // For a gap that ends the program this is only the beginning of the log: it stops inside the
    // last line, before the driver's own version. For the others it is the whole log.
    std::string log; // exact, up to the end of its last line
    int renderExit;
    // A piece of standard error that must appear when the same driver renders without a window.
    const char* renderSays;
};

const DriverGap driverGaps[] = {
    {"no framebuffer objects", "-GL_EXT_framebuffer_object -GL_ARB_framebuffer_object", {}, 1,
     "NORMAL  Application Start\n"
     "NORMAL  Default Config set\n"
     "NORMAL  OpenGL 2.0 not supported\n"
     "NORMAL  Missing: GL_EXT_framebuffer_object, on OpenGL ",
     1, " lacks GL_EXT_framebuffer_object)\n"},
    {"no colour clamping switch: the far points at o and p", "-GL_ARB_color_buffer_float", {"o", "p", "o"}, -1,
     "NORMAL  Application Start\n"
     "NORMAL  Default Config set\n"
     "NORMAL  Ready for OpenGL 2.0\n"
     "NORMAL  No GL_ARB_color_buffer_float: the far bodies' points are drawn no brighter than white\n"
     "NORMAL  Init Complete, entering main loop\n",
     0, "velmora: No GL_ARB_color_buffer_float: the far bodies' points are drawn no brighter than white\n"},
    {"no float textures: the scene in fixed point", "-GL_ARB_texture_float", {"o", "p"}, -1,
     "NORMAL  Application Start\n"
     "NORMAL  Default Config set\n"
     "NORMAL  Ready for OpenGL 2.0\n"
     "NORMAL  No framebuffer with 16-bit float colour (GL_ARB_texture_float): the scene is drawn in "
     "16-bit fixed-point colour, its brightest light no brighter than white\n"
     "NORMAL  Init Complete, entering main loop\n",
     0, "velmora: No framebuffer with 16-bit float colour (GL_ARB_texture_float): the scene is drawn in "
        "16-bit fixed-point colour, its brightest light no brighter than white\n"},
};

// Each gap is tried twice in one folder, first rendering frames without a display and then in a
// window, as both must cope with the same driver. A failed ASSERT leaves the whole test, so the
// gaps after it are not tried.
TEST_F(OptionsInAWindow, ADriverGapIsNamedAndDoneWithoutOrTheEnd)
{
    for (const DriverGap& gap : driverGaps)
    {
        SCOPED_TRACE(gap.name);
        TempDir run;
        linkAssets(run);
        // Made once and used for both runs: as an argument to env for the render and in the
        // environment of the window's program.
        const std::string override = std::string("MESA_EXTENSION_OVERRIDE=") + gap.extensions;

        // Looking at the Sun from straight above its pole.
        writeFile(run.file("still.flight"), "velmora-flight 1\nsize 96 54\n"
                                            "0 0 0 150 0 0 0 free 1 1 0\n500 0 0 150 0 0 0 free 1 1 30\n");
        const ProcessResult render =
            runProcess({"env", "-u", "DISPLAY", override, VELMORA_BINARY, "--render", run.file("still.flight"),
                        "--output", run.file("frames"), "--fps", "2"},
                       run.path(), {}, 120000);
        EXPECT_EQ(render.exitCode, gap.renderExit) << render.err;
        EXPECT_NE(render.err.find(gap.renderSays), std::string::npos) << render.err;
        EXPECT_EQ(render.err.find("xvfb-run"), std::string::npos) << render.err;
        if (gap.renderExit == 0)
        {
            const Picture frame = readPngFile(run.file("frames/frame-000001.png"));
            ASSERT_EQ(frame.width, 96);
            // The index of the middle pixel's red byte, at three bytes a pixel. For 96 by 54 it is
            // (27 * 96 + 48) * 3 = 7920. The width is checked first, so a picture of another width
            // is not indexed here.
            const std::size_t centre = (static_cast<std::size_t>(frame.height / 2 * frame.width + frame.width / 2)) * 3;
            // The brightest of the three channels counts, so the Sun's tint does not matter.
            EXPECT_GE(*std::max_element(frame.rgb.begin() + static_cast<long>(centre),
                                        frame.rgb.begin() + static_cast<long>(centre) + 3),
                      200)
                << "a black frame";
        }

        // The render ran in this folder too, yet the log checks below allow only the lines of this
        // window session.
        AppRun app(run.path(), server->display(), {override});
        if (gap.exitCode >= 0)
        {
            // The program has to end by itself here, as no key is sent to it.
            EXPECT_EQ(app.wait(30000), gap.exitCode) << app.errors();
            // No signal means that it exited in an orderly way and did not crash.
            EXPECT_EQ(app.signal(), 0);
            const std::string log = readFile(run.file("log.txt"));
            EXPECT_EQ(log.substr(0, gap.log.size()), gap.log) << log;
            // The expected text stops inside its last line, so the real log has exactly one
            // newline more: 4 against 3 in the first row. A further line after the missing
            // extension would make it 5 and fail.
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), std::count(gap.log.begin(), gap.log.end(), '\n') + 1)
                << log;
            // A program that has ended has no window, so the checks below are not for this case.
            continue;
        }
        const std::string window = app.waitForWindow();
        ASSERT_FALSE(window.empty()) << app.errors();
        ASSERT_TRUE(app.waitForMainLoop()) << app.errors();
        // The keys come before the look at the picture, so that what they switch on is drawn with
        // the gap too. In the second row o is pressed again to switch its lines off.
        for (const char* key : gap.keys)
            app.press(key, 300);
        // The Sun stands at the centre of the start view.
        EXPECT_GE(app.waitForBrightCentre(window), 200) << "a black picture";
        // The wait and the signal in the message are evaluated only when the check fails, so a
        // running program is not waited for here.
        ASSERT_TRUE(app.running()) << "ended with status " << app.wait(0) << ", signal " << app.signal() << "\n"
                                   << app.errors();
        // Compared after the keys, so a piece found missing only when a key needs it may not add a
        // second line.
        EXPECT_EQ(readFile(run.file("log.txt")), gap.log);
        app.xdotool("key Escape");
        EXPECT_EQ(app.wait(30000), 0) << app.errors();
    }
}

// The working folder is left empty, so the assets can come only from --data, and the log has to go
// to the user's folder and to neither of the other two.
TEST_F(OptionsInAWindow, DataFromAnotherFolderAndTheWindowSystemsDisplayOption)
{
    // DISPLAY points nowhere: only -display, passed on to the window
    // library, can find the server.
    TempDir home;
    // With XDG_DATA_HOME empty, the program falls back on .local/share under HOME, which is a
    // temporary folder here, so the real user's files are not touched.
    const std::string userFolder = home.file(".local/share/velmora");
    AppRun app(dir.path(), server->display(),
               {"HOME=" + home.path(), "XDG_DATA_HOME=", "DISPLAY=:99999"},
               {VELMORA_BINARY,
                {"--data", VELMORA_BINARY_DIR "/run", "-display", server->display()},
                userFolder, ""});
    const std::string window = app.waitForWindow();
    ASSERT_FALSE(window.empty()) << app.errors();
    ASSERT_TRUE(app.waitForMainLoop()) << app.errors();
    EXPECT_EQ(readFile(userFolder + "/log.txt"), normalStartLog);
    EXPECT_FALSE(std::filesystem::exists(dir.file("log.txt")));
    // Ends the program through the window's close request where the other tests press Escape; this
    // too must give exit code 0.
    app.requestClose(window);
    EXPECT_EQ(app.wait(20000), 0);
}
// Without a folder of its own (a HOME where nothing can be made) the
// program runs from the data it was given, writing nothing there and not
// reading a config.txt there: the log goes to standard error only, and a
// screenshot is kept in a temporary folder that the log names.
TEST_F(OptionsInAWindow, WithoutAFolderOfItsOwnItRunsFromTheData)
{
    TempDir data;
    linkAssets(data);
    // A width of 640 here against the default 800 tells below whether the file was read.
    writeFile(data.file("config.txt"), "res_x=640\r\nres_y=480\r\n");
    // /proc takes no new folders, not even from root, so making the program's own folder fails
    // whoever runs the test.
    AppRun app(dir.path(), server->display(), {"HOME=/proc/velmora-none", "XDG_DATA_HOME="},
               {VELMORA_BINARY, {"--data", data.path()}, "", ""});
    const std::string window = app.waitForWindow();
    ASSERT_FALSE(window.empty()) << app.errors();
    // The log goes to standard error alone here, so that is what is polled, up to 600 times with
    // 100 ms between. Running out of tries shows in the checks that follow.
    for (int i = 0; i < 600 && app.errors().find("entering main loop") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string log = app.errors();
    // The text stops before the system's reason for the failure, whose wording is not this
    // program's.
    EXPECT_NE(log.find("NORMAL  No folder of its own (cannot make the folder /proc/velmora-none/.local/share/"
                       "velmora: "),
              std::string::npos)
        << log;
    EXPECT_EQ(app.geometry(window).width, 800) << "the data's config.txt is left unread";
    // The words that stand just before the folder's name in the log; the name runs from there to
    // the end of the line.
    const std::string named = " with the default settings, screenshots in ";
    const std::size_t at = log.find(named);
    ASSERT_NE(at, std::string::npos) << log;
    // The length is the newline's position less the start of the name, which is at plus the length
    // of the words before it. The search for the newline begins at those words, so an earlier
    // line's end is not taken.
    const std::string shots = log.substr(at + named.size(), log.find('\n', at) - at - named.size());
    EXPECT_EQ(shots.rfind("/tmp/velmora-", 0), 0u) << shots;

    app.press("F12", 200);
    bool saved = false;
    // Saving takes a moment after the key, so the folder is looked at up to 100 times, 100 ms
    // apart.
    for (int i = 0; i < 100 && !saved; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::error_code error;
        // On an error is_empty returns false, which alone would read as a saved file. Checking the
        // error as well keeps a folder that cannot be read from passing.
        saved = !std::filesystem::is_empty(shots, error) && !error;
    }
    EXPECT_TRUE(saved) << "a screenshot in " << shots;
    app.requestClose(window);
    EXPECT_EQ(app.wait(20000), 0);
    // Neither the data's folder nor the working folder may get a log, checked after the end so
    // that lines written while closing count too.
    EXPECT_FALSE(std::filesystem::exists(data.file("log.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("log.txt")));
    std::error_code error;
    // The prefix is tested again because the EXPECT above does not stop the test: a wrongly read
    // name must not have its whole tree removed. With the error argument a failed removal does not
    // throw.
    if (shots.rfind("/tmp/velmora-", 0) == 0)
        std::filesystem::remove_all(shots, error);
}
} // namespace
