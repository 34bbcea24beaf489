// The overlay and the screenshot in a real GL context: drawing gives back
// every piece of state it borrowed, hidden it draws nothing, both fonts
// draw, and a screenshot is a PNG of exactly the window's pixels that never
// replaces an earlier one.
#include "gengine/engine/TimeControl.h"
#include "screen/Controls.h"
#include "scale/ScaleControl.h"
#include "marks/SceneMarks.h"
#include "screen/Overlay.h"
#include "screen/Screenshot.h"

#include "FixtureAssets.h"
#include "GlContext.h"
#include "GlState.h"
#include "TestFiles.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <png.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{
// The status of a frame of width x height drawn at ms.
FrameStatus statusAt(int width, int height, int ms)
{
    FrameStatus status;
    status.width = width;
    status.height = height;
    status.nowMs = ms;
    return status;
}

const int width = 800;
const int height = 600;

std::vector<unsigned char> windowPixels()
{
    return backBufferPixels(width, height);
}

// Window-sized quarters in four colours, so rows and columns can't be mixed up.
void paintQuarters(unsigned char shade)
{
    glEnable(GL_SCISSOR_TEST);
    const float colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    for (int q = 0; q < 4; ++q)
    {
        glScissor((q % 2) * width / 2, (q / 2) * height / 2, width / 2, height / 2);
        glClearColor(colours[q][0] * shade / 255.0f, colours[q][1], colours[q][2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
}

GLuint compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

class OverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureGlContext(width, height);
        glViewport(0, 0, width, height);
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }
};

TEST_F(OverlayTest, DrawingGivesBackEveryPieceOfState)
{
    // A state unlike the defaults, as a frame might leave it.
    const GLuint program = glCreateProgram();
    const GLuint vertex = compile(GL_VERTEX_SHADER, passThroughVertex);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, samplerFragment("texDiffuse0").c_str());
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    glUseProgram(program);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glColor4f(0.2f, 0.3f, 0.4f, 0.5f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 4.0 / 3.0, 1.0, 10000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 150, 0, 0, 0, 0, 1, 0);

    struct Case
    {
        const char* font;
        bool help;
    };
    const Case cases[] = {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", true},
                          {"/no/such/font.ttf", true},
                          {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", false}};
    for (const Case& c : cases)
    {
        const std::vector<std::vector<float>> before = captureBorrowedState();
        Overlay overlay({c.font});
        if (c.help)
            overlay.toggleHelp();
        overlay.showMessage("screenshot saved to /tmp/x.png", 0);
        overlay.draw(statusAt(width, height, 0)); // also makes the glyphs
        overlay.draw(statusAt(width, height, 100));
        const std::vector<std::vector<float>> after = captureBorrowedState();
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(before[i], after[i]) << c.font << ": " << borrowedStateName(i);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.font;
    }

    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDeleteTextures(2, textures);
    glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

TEST_F(OverlayTest, ShownItDrawsWithEitherFontAndHiddenNothing)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    struct Case
    {
        const char* font;
        bool fromFile;
    };
    const Case cases[] = {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", true},
                          {"/no/such/font.ttf", false}};
    for (const Case& c : cases)
    {
        Overlay overlay({"/no/such/first.ttf", c.font});
        paintQuarters(255);
        const std::vector<unsigned char> plain = windowPixels();
        overlay.draw(statusAt(width, height, 0)); // the status line and the start hint
        EXPECT_EQ(overlay.text().usesFontFile(), c.fromFile) << c.font;
        EXPECT_NE(windowPixels(), plain) << c.font << ": the status line shows";

        overlay.toggleStatus();
        const int afterHint = 60000;
        EXPECT_EQ(overlay.hintOpacity(afterHint), 0.0f);
        paintQuarters(255);
        overlay.draw(statusAt(width, height, afterHint));
        EXPECT_EQ(windowPixels(), plain) << c.font << ": all hidden, nothing drawn";
    }
}

// In a window too small for the help panel, one line says so instead of a
// panel cut by the window's edges: the window's top and bottom rows stay
// as the picture had them.
TEST_F(OverlayTest, AWindowTooSmallForTheHelpSaysSoInOneLine)
{
    const int small[2] = {100, 80};
    Overlay overlay;
    overlay.toggleStatus();
    overlay.toggleHelp();
    glViewport(0, 0, small[0], small[1]);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    overlay.draw(statusAt(small[0], small[1], 60000));
    std::vector<unsigned char> rgb(static_cast<std::size_t>(small[0] * small[1] * 3));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, small[0], small[1], GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    int touched = 0;
    int edgeTouched = 0;
    for (int y = 0; y < small[1]; ++y)
        for (int x = 0; x < small[0]; ++x)
        {
            const unsigned char* p = &rgb[static_cast<std::size_t>((y * small[0] + x) * 3)];
            const bool changed = p[0] != 127 && p[0] != 128;
            touched += changed;
            edgeTouched += changed && (y < 10 || y >= small[1] - 10);
        }
    EXPECT_GT(touched, 0) << "something is said";
    EXPECT_EQ(edgeTouched, 0) << "nothing runs into the window's top or bottom";
}

// The font file is read once, before the first frame: a resize makes the
// new size from the bytes already read, even when the file has gone since.
TEST_F(OverlayTest, TheFontIsReadOnceBeforeTheFirstFrame)
{
    TempDir dir;
    const std::string font = dir.file("font.ttf");
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", font);
    Overlay overlay({font});
    overlay.prepareText(height);
    EXPECT_TRUE(overlay.text().usesFontFile());
    std::filesystem::remove(font);
    overlay.draw(statusAt(width, height, 0));
    overlay.draw(statusAt(width, 2 * height, 0)); // a resize: another text size
    EXPECT_TRUE(overlay.text().usesFontFile()) << "the font was read again";
}

// Font paths holding what no font file is are passed over, quickly: the
// alarm ends the test process if one of them blocks the read.
TEST_F(OverlayTest, FontPathsThatAreNoFontFallThrough)
{
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("fifo.ttf").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder.ttf"));
    const std::vector<std::string> bad = {dir.file("fifo.ttf"), "/dev/zero", "/dev/urandom",
                                          dir.file("folder.ttf")};
    alarm(60);
    for (const bool goodLast : {false, true})
    {
        std::vector<std::string> fonts = bad;
        if (goodLast)
            fonts.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        TextRenderer text(fonts);
        text.prepare(16);
        EXPECT_EQ(text.usesFontFile(), goodLast);
        EXPECT_GT(text.width("Velmora"), 0);
    }
    alarm(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OverlayTest, TheHintFadesAfterAFewSeconds)
{
    Overlay overlay;
    EXPECT_EQ(overlay.hintOpacity(0), 1.0f) << "before the first frame";
    overlay.draw(statusAt(width, height, 1000)); // the hint's clock starts here
    const struct
    {
        int ms;
        float low, high;
    } cases[] = {{1000, 1, 1}, {4999, 1, 1}, {5000, 1, 1}, {5750, 0.4f, 0.6f}, {6499, 0, 0.01f}, {6500, 0, 0}};
    for (const auto& c : cases)
    {
        EXPECT_GE(overlay.hintOpacity(c.ms), c.low) << c.ms;
        EXPECT_LE(overlay.hintOpacity(c.ms), c.high) << c.ms;
    }
}

// The PNG's size and pixels, rows from the top; empty if it does not read.
std::vector<unsigned char> readPng(const std::string& path, int& pngWidth, int& pngHeight)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    pngWidth = static_cast<int>(image.width);
    pngHeight = static_cast<int>(image.height);
    return pixels;
}

std::vector<unsigned char> flipRows(const std::vector<unsigned char>& pixels)
{
    std::vector<unsigned char> flipped(pixels.size());
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.begin() + static_cast<long>(y * row), row,
                    flipped.begin() + static_cast<long>((height - 1 - y) * row));
    return flipped;
}

TEST_F(OverlayTest, AScreenshotIsAPngOfTheWindowAndNeverReplacesOne)
{
    TempDir dir;
    const std::time_t when = 1797411667; // one fixed second for both shots
    paintQuarters(200);
    const std::vector<unsigned char> first = windowPixels();
    std::string error;
    const std::string firstPath = Screenshot::save(dir.path(), width, height, when, error);
    ASSERT_EQ(firstPath, dir.file(Screenshot::fileName(when, 1))) << error;

    int w = 0;
    int h = 0;
    EXPECT_EQ(readPng(firstPath, w, h), flipRows(first));
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    const std::string firstBytes = readFile(firstPath);

    paintQuarters(90);
    const std::string secondPath = Screenshot::save(dir.path(), width, height, when, error);
    EXPECT_EQ(secondPath, dir.file(Screenshot::fileName(when, 2))) << error;
    EXPECT_EQ(readFile(firstPath), firstBytes) << "the first shot is untouched";
    EXPECT_EQ(readPng(secondPath, w, h), flipRows(windowPixels()));
    EXPECT_NE(readFile(secondPath), firstBytes);
}

TEST_F(OverlayTest, ScreenshotNamesAndAFolderThatCannotTakeThem)
{
    const std::time_t when = 1797411667;
    const std::string name = Screenshot::fileName(when, 1);
    EXPECT_EQ(name.rfind("velmora-", 0), 0u);
    EXPECT_EQ(name.size(), std::string("velmora-2026-12-16-08-41-07.png").size()) << name;
    EXPECT_EQ(Screenshot::fileName(when, 3), name.substr(0, name.size() - 4) + "-3.png");

    std::string error;
    EXPECT_EQ(Screenshot::save("/no/such/folder", width, height, when, error), "");
    EXPECT_NE(error.find("/no/such/folder"), std::string::npos) << error;

    TempDir dir;
    chmod(dir.path().c_str(), 0500);
    if (access(dir.path().c_str(), W_OK) != 0) // root writes anyway
    {
        EXPECT_EQ(Screenshot::save(dir.path(), width, height, when, error), "");
        EXPECT_FALSE(error.empty());
    }
    chmod(dir.path().c_str(), 0700);
}
// What a failed screenshot says: the system's reason (a full disk, not the
// encoder's "Write Error"), and the file's full path even once the folder
// the program runs in has gone.
TEST_F(OverlayTest, AFailedScreenshotGivesTheFullPathAndTheSystemsReason)
{
    // Noise, so that the file is far larger than one buffer of writes.
    std::vector<unsigned char> noise(256 * 256 * 3);
    unsigned int seed = 1;
    for (unsigned char& byte : noise)
        byte = static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 16);
    std::string error;
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    EXPECT_FALSE(Screenshot::writePng(full, 256, 256, noise, error));
    EXPECT_EQ(error, "No space left on device");

    const std::filesystem::path before = std::filesystem::current_path();
    TempDir gone;
    const std::string folder = std::filesystem::canonical(gone.path()).string();
    ASSERT_EQ(chdir(folder.c_str()), 0);
    TimeControl time;
    ScaleControl scale;
    SceneMarks marks;
    Controls controls(time, scale, marks, {});
    std::filesystem::remove_all(folder);
    controls.specialDown(GLUT_KEY_F12);
    controls.frameDrawn(statusAt(width, height, 0));
    const std::string shown = controls.overlay().lastMessage();
    EXPECT_EQ(shown.rfind("screenshot failed: " + folder + "/velmora-", 0), 0u) << shown;
    EXPECT_NE(shown.find(": No such file or directory"), std::string::npos) << shown;
    std::filesystem::current_path(before);
}
} // namespace

namespace
{
TEST(OverlayStatus, TheFollowedBodysDistanceStandsBesideItsName)
{
    struct Case
    {
        const char* body;
        double distance;
        const char* starts;
    };
    const Case cases[] = {
        {"free camera", -1.0, "free camera  ·  speed 1"},
        {"Jupiter", 58.34, "Jupiter 58.3 units away  ·  speed 1"},
        {"Earth", 3.0, "Earth 3.0 units away  ·  "},
        {"Neptune", 4512.6, "Neptune 4513 units away  ·  "},
    };
    for (const Case& c : cases)
    {
        FrameStatus status;
        status.body = c.body;
        status.followedDistance = c.distance;
        EXPECT_EQ(Overlay::statusText(status).rfind(c.starts, 0), 0u) << Overlay::statusText(status);
    }
}

// A body seen at (x, y) with a disc of 3 pixels, in front of the eye.
GE::BodySight seenAt(int index, double x, double y)
{
    GE::BodySight sight;
    sight.index = index;
    sight.seen.x = x;
    sight.seen.y = y;
    sight.seen.inFront = true;
    sight.seen.depth = 100.0;
    sight.distance = 100.0;
    sight.radius = 1.0f;
    sight.discRadius = 3.0;
    return sight;
}

TEST_F(OverlayTest, NamesStandBesideTheirBodiesFadeInAndGiveTheStateBack)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    Overlay overlay({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
    overlay.toggleStatus();
    FrameStatus status = statusAt(width, height, 60000);
    overlay.draw(status); // the hint's clock starts long before
    status.nowMs = 120000;
    std::vector<GE::BodySight> sights = {seenAt(5, 200, 300), seenAt(11, 500, 150)};
    sights.push_back(seenAt(16, 500, 450));
    sights.back().hidden = true;

    paintQuarters(0);
    const std::vector<unsigned char> plain = windowPixels();
    const std::vector<std::vector<float>> before = captureBorrowedState();
    overlay.draw(status, &sights); // the names start from nothing
    EXPECT_EQ(windowPixels(), plain) << "a name fades in";
    status.nowMs += 1000;
    overlay.draw(status, &sights);
    EXPECT_EQ(captureBorrowedState(), before);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const std::vector<unsigned char> named = windowPixels();
    // Whether anything was drawn in a band right of a point, where its name goes.
    const auto drawnRightOf = [&](int x, int y) {
        for (int row = y - 6; row <= y + 6; ++row)
            for (int column = x + 5; column < x + 40; ++column)
                for (int c = 0; c < 3; ++c)
                {
                    const std::size_t i = (static_cast<std::size_t>(row) * width + column) * 3 + c;
                    if (named[i] != plain[i])
                        return true;
                }
        return false;
    };
    EXPECT_TRUE(drawnRightOf(200, 300)) << "Earth";
    EXPECT_TRUE(drawnRightOf(500, 150)) << "Jupiter";
    EXPECT_FALSE(drawnRightOf(500, 450)) << "Neptune is hidden";
}
} // namespace
