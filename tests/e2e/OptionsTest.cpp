// The real binary's command line: what it prints and how it ends without a
// window, and what each option changes in a running window under Xvfb.
#include "AppRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{
const std::string usageLine = "usage: velmora [--size WIDTHxHEIGHT] [--fullscreen] [--data DIR] "
                              "[--help] [--version]";

struct PrintCase
{
    std::vector<std::string> args;
    int exitCode;
    std::string out; // exact, or the first line for --help
    std::string err; // exact
};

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
    {{"--size", "640x480", "--bogus"}, 2, "",
     "velmora: unknown option '--bogus'; " + usageLine + "\n"},
};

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
        const ProcessResult result = runProcess(argv, dir.path(), {"DISPLAY="}, 20000);
        EXPECT_EQ(result.exitCode, c.exitCode);
        if (c.args.front() == "--help")
            EXPECT_EQ(result.out.substr(0, result.out.find('\n') + 1), c.out);
        else
            EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_FALSE(std::filesystem::exists(dir.file("log.txt")));
    }
}

class OptionsInAWindow : public XvfbSuite
{
protected:
    TempDir dir;
};

TEST_F(OptionsInAWindow, SizeWinsOverConfigFile)
{
    linkAssets(dir);
    writeFile(dir.file("config.txt"), "res_x=1024\r\nres_y=768\r\n");
    AppRun app(dir.path(), server->display(), {}, {VELMORA_BINARY, {"--size", "640x480"}, "", ""});
    const std::string window = app.waitForWindow();
    ASSERT_FALSE(window.empty()) << app.errors();
    const WindowGeometry g = app.geometry(window);
    EXPECT_EQ(g.width, 640);
    EXPECT_EQ(g.height, 480);
    ASSERT_TRUE(app.waitForMainLoop()) << app.errors();
    EXPECT_EQ(readFile(dir.file("log.txt")), normalStartLog);
}

TEST_F(OptionsInAWindow, FullscreenAsksForGameMode)
{
    // This server cannot change its screen mode, so game mode fails the way
    // the window library reports it, and no window means no OpenGL 2.0.
    linkAssets(dir);
    AppRun app(dir.path(), server->display(), {}, {VELMORA_BINARY, {"--fullscreen"}, "", ""});
    EXPECT_EQ(app.wait(30000), 1);
    EXPECT_NE(app.errors().find("failed to change screen settings"), std::string::npos)
        << app.errors();
    EXPECT_EQ(readFile(dir.file("log.txt")), "NORMAL  Application Start\n"
                                             "NORMAL  Default Config set\n"
                                             "NORMAL  OpenGL 2.0 not supported\n");
}

TEST_F(OptionsInAWindow, DataFromAnotherFolderAndTheWindowSystemsDisplayOption)
{
    // DISPLAY points nowhere: only -display, passed on to the window
    // library, can find the server.
    TempDir home;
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
    app.requestClose(window);
    EXPECT_EQ(app.wait(20000), 0);
}
} // namespace
