// The progress line, the stop request and the context without a display:
// the three things around an offline render that are not the render.
#include "offline/HeadlessContext.h"
#include "offline/RenderProgress.h"
#include "offline/StopRequest.h"

#include "TestFiles.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using Flight::HeadlessContext;
using Flight::RenderProgress;
using Flight::StopRequest;

TEST(RenderProgress, SaysFramesRateAndTimeLeft)
{
    // 780 frames left at 24 a second are 32.5 s, shown as 0:33.
    EXPECT_EQ(RenderProgress::line(120, 900, 5.0), "frame 120/900  24.0 fps  0:33 left");
    // With no frame done and no time passed there is no rate to divide by, so the time left is
    // dashes.
    EXPECT_EQ(RenderProgress::line(0, 900, 0.0), "frame 0/900  0.0 fps  --:-- left");
    // 99990 s left at one frame a second: 27 hours, 46 minutes and 30 seconds. The hours appear
    // only when there are some.
    EXPECT_EQ(RenderProgress::line(10, 100000, 10.0), "frame 10/100000  1.0 fps  27:46:30 left");
    // Seconds are rounded before they are split into minutes, otherwise this would read 0:60.
    EXPECT_EQ(RenderProgress::duration(59.6), "1:00");
    EXPECT_EQ(RenderProgress::duration(3600.0), "1:00:00");
}

TEST(RenderProgress, OffATerminalALinePerThousandFrames)
{
    std::FILE* log = std::tmpfile();
    RenderProgress progress(log, false, 2500);
    for (std::size_t done = 1; done <= 2500; ++done)
        progress.frameDone(done, static_cast<double>(done) / 50.0);
    progress.finish();
    // At frame 1000 the 1500 left take 30 s at 50 a second, at frame 2000 the 500 left take 10 s.
    // The end at 2500 adds no line of its own, and a log gets no carriage returns or escape codes.
    EXPECT_EQ(streamText(log), "frame 1000/2500  50.0 fps  0:30 left\n"
                            "frame 2000/2500  50.0 fps  0:10 left\n");
    std::fclose(log);
}

TEST(RenderProgress, OnATerminalOneLineRewrittenAFewTimesASecond)
{
    std::FILE* screen = std::tmpfile();
    RenderProgress progress(screen, true, 100);
    for (std::size_t done = 1; done <= 100; ++done)
        progress.frameDone(done, static_cast<double>(done) / 100.0); // one second
    progress.finish();
    const std::string text = streamText(screen);
    // Each redraw starts with one carriage return, so counting them counts redraws. The range
    // leaves room for the first and last lines beside the timed ones, while a redraw for every
    // frame would give 100.
    std::size_t redraws = 0;
    for (const char c : text)
        redraws += c == '\r';
    EXPECT_GE(redraws, 5u);
    EXPECT_LE(redraws, 7u);
    // The only newline is the very last character, so the line stays in place until finish ends
    // it.
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    // The escape code clears the rest of the row, so nothing of a longer earlier line stays behind
    // the new one.
    EXPECT_NE(text.find("\rframe 100/100  100.0 fps  0:00 left\033[K\n"), std::string::npos);
    std::fclose(screen);
}

TEST(StopRequest, CtrlCIsTakenAsARequestNotAnEnd)
{
    {
        StopRequest stop;
        EXPECT_FALSE(stop.asked());
        kill(getpid(), SIGINT);
        EXPECT_TRUE(stop.asked());
        EXPECT_EQ(stop.signal(), SIGINT);
        // A second one, after the question, does not end the process when
        // the request goes away.
        kill(getpid(), SIGTERM);
    }
    // Getting here is the check: the default action of SIGTERM would have ended the process.
    SUCCEED();
}

TEST(HeadlessContext, DrawsWithNoDisplayAtAll)
{
    // Done before the context opens, and it stays unset for whatever runs later in this process.
    unsetenv("DISPLAY");
    HeadlessContext context;
    std::string error;
    // The test never initialises GLEW itself, so open must also have loaded its entry points: the
    // framebuffer calls below go through pointers that are null until then.
    ASSERT_TRUE(context.open(error)) << error;

    GLuint texture = 0;
    GLuint framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // No pixels are passed in, so the colour read back can only come from the clear.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4000, 3000, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffersEXT(1, &framebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture,
                              0);
    EXPECT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), GLenum(GL_FRAMEBUFFER_COMPLETE_EXT));
    glViewport(0, 0, 4000, 3000);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[3] = {};
    // The far corner of the target, which shows that the clear reached its full 4000 x 3000.
    glReadPixels(3999, 2999, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
    // The clear colour falls on whole bytes, 0.2 * 255 = 51, 0.4 * 255 = 102 and 0.6 * 255 = 153,
    // so exact comparison works.
    EXPECT_EQ(pixel[0], 51);
    EXPECT_EQ(pixel[1], 102);
    EXPECT_EQ(pixel[2], 153);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glDeleteFramebuffersEXT(1, &framebuffer);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
}
