// Start-up of the real binary under Xvfb: the window, config.txt, log.txt,
// the OpenGL 2.0 check and the ways the process ends.
#include "AppRun.h"

#include <gtest/gtest.h>

namespace
{
class Startup : public XvfbSuite
{
protected:
    void SetUp() override { linkAssets(dir); }

    TempDir dir;
};

TEST_F(Startup, DefaultWindowAndLogThenCloseEndsWithZero)
{
    AppRun app(dir.path(), server->display());
    const std::string window = app.waitForWindow();
    ASSERT_FALSE(window.empty()) << app.errors();
    const WindowGeometry g = app.geometry(window);
    EXPECT_EQ(g.x, 10);
    EXPECT_EQ(g.y, 10);
    EXPECT_EQ(g.width, 800);
    EXPECT_EQ(g.height, 600);

    // The fourth line is written just before the event loop starts.
    for (int i = 0; i < 100 && readFile(dir.file("log.txt")) != normalStartLog; ++i)
        usleep(100000);
    EXPECT_EQ(readFile(dir.file("log.txt")), normalStartLog);

    app.requestClose(window);
    EXPECT_EQ(app.wait(20000), 0);
    EXPECT_EQ(readFile(dir.file("log.txt")), normalStartLog) << "no line after closing";
}

// The video libraries, with the hundred and more they bring, are opened
// only when a video is made: a session in the window maps none of them.
TEST_F(Startup, AWindowSessionLoadsNoVideoLibrary)
{
    AppRun app(dir.path(), server->display());
    const std::string window = app.waitForWindow();
    ASSERT_FALSE(window.empty()) << app.errors();
    ASSERT_TRUE(app.waitForMainLoop()) << app.errors();
    EXPECT_GE(app.waitForBrightCentre(window), 200);
    const std::string maps = readFile("/proc/" + std::to_string(app.processId()) + "/maps");
    ASSERT_FALSE(maps.empty());
    for (const char* library : {"libavcodec", "libavformat", "libavutil", "libswscale"})
        EXPECT_EQ(maps.find(library), std::string::npos) << library;
    app.requestClose(window);
    EXPECT_EQ(app.wait(20000), 0);
}

// Whatever the window library gives unasked, the window and full-screen
// mode both ask for a depth buffer.
TEST_F(Startup, EveryWindowModeHasADepthBuffer)
{
    for (const char* mode : {"Window", "Full"})
    {
        SCOPED_TRACE(mode);
        writeFile(dir.file("config.txt"),
                  std::string("res_x=640\r\nres_y=480\r\nwinmode=") + mode + "\r\n");
        AppRun app(dir.path(), server->display());
        const std::string window = app.waitForWindow();
        ASSERT_FALSE(window.empty()) << app.errors();
        EXPECT_GT(app.depthBits(window), 0);
        app.requestClose(window);
        EXPECT_EQ(app.wait(20000), 0);
    }
}

TEST_F(Startup, ConfigFileSetsTheWindowSize)
{
    writeFile(dir.file("config.txt"), "res_x=1024\r\nres_y=768\r\n");
    AppRun app(dir.path(), server->display());
    const std::string window = app.waitForWindow();
    ASSERT_FALSE(window.empty()) << app.errors();
    const WindowGeometry g = app.geometry(window);
    EXPECT_EQ(g.width, 1024);
    EXPECT_EQ(g.height, 768);
}

TEST_F(Startup, LowercaseFullModeStillOpensAWindow)
{
    writeFile(dir.file("config.txt"), "res_x=640\r\nres_y=480\r\nwinmode=full\r\n");
    AppRun app(dir.path(), server->display());
    const std::string window = app.waitForWindow();
    ASSERT_FALSE(window.empty()) << app.errors();
    const WindowGeometry g = app.geometry(window);
    EXPECT_EQ(g.x, 10);
    EXPECT_EQ(g.width, 640);
    EXPECT_EQ(g.height, 480);
}

TEST_F(Startup, WithoutOpenGl2ItLogsThreeLinesAndEndsWithOne)
{
    AppRun app(dir.path(), server->display(), {"MESA_GL_VERSION_OVERRIDE=1.5"});
    EXPECT_EQ(app.wait(30000), 1);
    EXPECT_EQ(readFile(dir.file("log.txt")), "NORMAL  Application Start\n"
                                             "NORMAL  Default Config set\n"
                                             "NORMAL  OpenGL 2.0 not supported\n");
}

// A driver that offers OpenGL 2.0 and GLSL 1.10, nothing newer: every
// shader source builds without a report, and the Sun stands bright in the
// middle of the start view. Mesa's shader cache stays out of it, since it
// hands back earlier compiles without their reports.
TEST_F(Startup, OnAStrictOpenGl2DriverTheShadersBuildAndTheSunIsDrawn)
{
    AppRun app(dir.path(), server->display(),
               {"MESA_GL_VERSION_OVERRIDE=2.0", "MESA_GLSL_VERSION_OVERRIDE=110", "MESA_SHADER_CACHE_DISABLE=true"});
    const std::string window = app.waitForWindow();
    ASSERT_FALSE(window.empty()) << app.errors();
    ASSERT_TRUE(app.waitForMainLoop()) << app.errors();
    EXPECT_GE(app.waitForBrightCentre(window), 200) << "the Sun at the centre of the start view";
    EXPECT_EQ(app.output(), "") << "no shader, link or validation report";
    app.requestClose(window);
    EXPECT_EQ(app.wait(20000), 0);
}

TEST_F(Startup, EscapeEndsTheProcessWithZero)
{
    AppRun app(dir.path(), server->display());
    ASSERT_FALSE(app.waitForWindow().empty()) << app.errors();
    ASSERT_TRUE(app.waitForMainLoop()) << app.errors();
    app.press("Escape");
    EXPECT_EQ(app.wait(30000), 0);
    EXPECT_EQ(app.signal(), 0);
}
} // namespace
