// Engine: initialisation, frame pacing, render targets across reshapes,
// the post-process's state contract and the scene it builds.
#include "Background.h"
#include "Config.h"
#include "Engine.h"
#include "Input.h"
#include "Moon.h"
#include "Planet.h"
#include "Rings.h"
#include "Ship.h"
#include "Sun.h"

#include "FixtureAssets.h"
#include "GlContext.h"
#include "TestFiles.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
// Time in ms as the engine sees it. Each reading moves it on by one, so a test can tell the
// reading at the start of a frame from the one after the swap.
int fakeNow = 0;
int fakeClock()
{
    return fakeNow++;
}

// One engine per process: it is initialised once, in a tiny run folder.
class EngineFixture : public ::testing::Test
{
protected:
    // The order matters: the GL context must exist before init makes its textures, and the fixture
    // files must be in place before the working directory moves there, because config.txt is
    // loaded by a relative name.
    static void SetUpTestSuite()
    {
        ensureGlContext(1024, 768);
        runDir = new TempDir();
        writeFixtureRunDir(runDir->path());
        writeFile(runDir->file("config.txt"), "res_x=1024\r\nres_y=768\r\n");
        ScopedChdir inRunDir(runDir->path());
        setDefaults();
        Config::instance().load("config.txt");
        Engine::instance().init();
    }
    static void TearDownTestSuite()
    {
        delete runDir;
        runDir = nullptr;
    }
    // glGetError hands back one recorded error a call, so the loop drains them all. Otherwise an
    // error left by one test would fail the next test that expects GL_NO_ERROR.
    void SetUp() override
    {
        resetInput();
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }

    // Static because the suite-wide set-up and tear-down are static and share it across all tests.
    static TempDir* runDir;
};
TempDir* EngineFixture::runDir = nullptr;

GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Reads any level 0 parameter, the internal format as well as a size. It starts at -1 so that a
// failed query can't pass for a real size. It leaves texture 0 bound on the active unit, so it
// must not be called between drawing and a check of the bindings.
GLint textureSize(GLuint texture, GLenum which)
{
    GLint value = -1;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, which, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

TEST_F(EngineFixture, InitSetsTheFixedStateAndTheFirstTargets)
{
    Engine& engine = Engine::instance();
    EXPECT_EQ(engine.screenWidth, 1024);
    EXPECT_EQ(engine.screenHeight, 768);
    // Starts as the opposite of what is expected, so a query that wrote nothing would fail both
    // checks below.
    GLfloat clear[4] = {1, 1, 1, 0};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0] + clear[1] + clear[2], 0.0f);
    EXPECT_EQ(clear[3], 1.0f);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(integer(GL_SHADE_MODEL), GL_SMOOTH);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(textureSize(engine.getSceneTexture(), GL_TEXTURE_WIDTH), 1024);
    // Bloom targets have half the window's size: 768 / 2 = 384.
    EXPECT_EQ(textureSize(engine.getBloomTextureA(), GL_TEXTURE_HEIGHT), 384);
    EXPECT_EQ(textureSize(engine.getSceneTexture(), GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA16F_ARB);
}

TEST_F(EngineFixture, PointerStartsAtTheWindowCentre)
{
    int rootX = 0;
    int rootY = 0;
    ASSERT_TRUE(queryPointer(rootX, rootY));
    // The window's client area starts at (10, 10) on a display without a
    // window manager.
    EXPECT_EQ(rootX - 10, 512);
    EXPECT_EQ(rootY - 10, 384);
}

TEST_F(EngineFixture, SceneHoldsTheCatalogueInAppendOrder)
{
    const std::vector<GE::Object*>& objects = Engine::instance().objects;
    // A fatal check, since the loop and the fixed indices below would read past the end of a
    // shorter list.
    ASSERT_EQ(objects.size(), 19u);
    enum Kind { background, sun, planet, moon, rings, ship };
    // The position in this table is the position in the list: the moon at 4 comes before its
    // planet at 5, and the four moons at 7 to 10 come before theirs at 11.
    const Kind kinds[19] = {background, sun,  planet, planet, moon,   planet, planet,
                            moon,       moon, moon,   moon,   planet, planet, rings,
                            planet,     rings, planet, planet, ship};
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        GE::Object* object = objects[i];
        bool matches = false;
        switch (kinds[i])
        {
        case background: matches = dynamic_cast<GE::Background*>(object) != nullptr; break;
        case sun: matches = dynamic_cast<GE::Sun*>(object) != nullptr; break;
        case planet: matches = dynamic_cast<GE::Planet*>(object) != nullptr; break;
        case moon: matches = dynamic_cast<GE::Moon*>(object) != nullptr; break;
        case rings: matches = dynamic_cast<GE::Rings*>(object) != nullptr; break;
        case ship: matches = dynamic_cast<GE::Ship*>(object) != nullptr; break;
        }
        EXPECT_TRUE(matches) << "object " << i;
    }
    // Every moon and ring system starts with its planet's counter, 1.
    for (std::size_t i : {4u, 7u, 8u, 9u, 10u})
        EXPECT_EQ(dynamic_cast<GE::Moon*>(objects[i])->getCount(), 1u) << i;
    for (std::size_t i : {13u, 15u})
        EXPECT_EQ(dynamic_cast<GE::Rings*>(objects[i])->getCount(), 1u) << i;
    for (std::size_t i : {2u, 3u, 5u, 6u, 11u, 12u, 14u, 16u, 17u})
        EXPECT_EQ(dynamic_cast<GE::Planet*>(objects[i])->getCount(), 1u) << i;
    // The Sun's counter rises with each drawn frame, as the pacing test below shows, so this test
    // has to run before any that draws.
    EXPECT_EQ(dynamic_cast<GE::Sun*>(objects[1])->getCount(), 1u);
}

TEST_F(EngineFixture, FramesAreAtLeastSixteenMsApart)
{
    Engine& engine = Engine::instance();
    engine.setClock(fakeClock);
    GE::Sun* sun = dynamic_cast<GE::Sun*>(engine.objects[1]);
    // Compared as a difference, because the engine is shared and earlier tests may have drawn
    // frames.
    const unsigned int before = sun->getCount();

    engine.lastFrameTime = 1000;
    // 1015 - 1000 = 15, one short of the 16 ms needed.
    fakeNow = 1015;
    display();
    EXPECT_EQ(sun->getCount(), before) << "15 ms after the last frame nothing is drawn";
    EXPECT_EQ(engine.lastFrameTime, 1000);

    // Set again because the refused call has already moved the fake clock on.
    fakeNow = 1016;
    display(); // reads 1016 at the start, 1017 after the swap
    EXPECT_EQ(sun->getCount(), before + 1) << "16 ms after: one frame";
    EXPECT_EQ(engine.lastFrameTime, 1017) << "taken after the swap, not the start time";
    EXPECT_EQ(engine.currentTime, 1016);

    // 1032 is 16 ms after the last frame's start at 1016 but only 15 after its end at 1017, so
    // this call tells the two ways of measuring apart.
    fakeNow = 1032;
    display();
    EXPECT_EQ(sun->getCount(), before + 1) << "measured from the end of the previous frame";
    // The engine outlives this test, so the fake clock must not stay installed for the ones that
    // follow.
    engine.setClock(nullptr);
}

TEST_F(EngineFixture, ReshapeKeepsSizeConfigAndTargetsInStep)
{
    Engine& engine = Engine::instance();
    struct Case
    {
        // The window size asked for and the bloom size expected: halves are rounded down and then
        // raised to at least 1, so 801 gives 400, 1 gives 1 and 0 gives 1.
        int width, height, halfWidth, halfHeight;
    };
    // Targets never shrink below one texel: a zero-sized attachment would
    // leave the framebuffer incomplete.
    const Case cases[] = {{1024, 768, 512, 384}, {801, 601, 400, 300}, {1, 1, 1, 1}, {300, 0, 150, 1}};
    for (const Case& c : cases)
    {
        reshape(c.width, c.height);
        EXPECT_EQ(Config::instance().get("res_x"), std::to_string(c.width));
        // Config and the screen size keep the height as given, 0 included; only the textures are
        // raised to 1.
        EXPECT_EQ(Config::instance().get("res_y"), std::to_string(c.height));
        EXPECT_EQ(engine.screenWidth, c.width);
        EXPECT_EQ(engine.screenHeight, c.height);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], c.width);
        EXPECT_EQ(viewport[3], c.height);
        EXPECT_EQ(textureSize(engine.getSceneTexture(), GL_TEXTURE_WIDTH), c.width);
        EXPECT_EQ(textureSize(engine.getSceneTexture(), GL_TEXTURE_HEIGHT), std::max(c.height, 1));
        for (GLuint bloom : {engine.getBloomTextureA(), engine.getBloomTextureB()})
        {
            EXPECT_EQ(textureSize(bloom, GL_TEXTURE_WIDTH), c.halfWidth) << c.width;
            EXPECT_EQ(textureSize(bloom, GL_TEXTURE_HEIGHT), c.halfHeight) << c.height;
        }
    }
    // Puts back the size the fixture began with, which other tests count on, such as the one that
    // reads the pixel at (512, 384).
    reshape(1024, 768);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(EngineFixture, ReshapingReleasesThePreviousTargets)
{
    Engine& engine = Engine::instance();
    reshape(640, 480);
    // The names are copied now because the getters return the new objects once the window is
    // reshaped.
    const GLuint oldTextures[3] = {engine.getSceneTexture(), engine.getBloomTextureA(),
                                   engine.getBloomTextureB()};
    const GLuint oldFramebuffers[3] = {engine.getSceneFramebuffer(), engine.getBloomFramebufferA(),
                                       engine.getBloomFramebufferB()};
    const GLuint oldDepth[3] = {engine.getSceneDepthBuffer(), engine.getBloomDepthBufferA(),
                                engine.getBloomDepthBufferB()};
    // The first pass repeats 640x480 exactly; after that the width cycles through 7 values and the
    // height through 5.
    for (int i = 0; i < 100; ++i)
        reshape(640 + (i % 7), 480 + (i % 5)); // the same size again also makes new ones
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(glIsTexture(oldTextures[i]));
        EXPECT_FALSE(glIsFramebufferEXT(oldFramebuffers[i]));
        EXPECT_FALSE(glIsRenderbufferEXT(oldDepth[i]));
    }
    // The current targets must still exist, so a reshape that deleted everything would fail here.
    EXPECT_TRUE(glIsTexture(engine.getSceneTexture()));
    EXPECT_TRUE(glIsFramebufferEXT(engine.getSceneFramebuffer()));
    reshape(1024, 768);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(EngineFixture, HeightZeroDrawsWithoutDividingByZero)
{
    reshape(300, 0);
    Engine::instance().renderScene();
    Engine::instance().postProcess();
    GLfloat projection[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // An aspect ratio of 300 / 0 would put an infinity or a NaN in the matrix, and either one
    // fails isfinite.
    for (GLfloat element : projection)
        EXPECT_TRUE(std::isfinite(element));
    reshape(1024, 768);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(EngineFixture, AFrameLeavesThePostProcessState)
{
    Engine& engine = Engine::instance();
    // An odd size that differs from the start-up one, so a viewport left at the bloom size,
    // 400x300, or at 1024x768 would be noticed.
    reshape(801, 601);
    engine.update();
    engine.renderScene();
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING_EXT), static_cast<GLint>(engine.getSceneFramebuffer()))
        << "the scene target stays bound for the post-process";
    engine.postProcess();

    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 801);
    EXPECT_EQ(viewport[3], 601);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
    // The texture enable and binding queries answer for the active unit only. Unit 1 is checked
    // first because the frame ends on it; unit 0 is then made active and its binding checked as
    // well.
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    reshape(1024, 768);
}

TEST_F(EngineFixture, TheFrameReachesTheWindowThroughBloom)
{
    // The fixture's bloom shows the scene unchanged in pass 6, and the
    // fixture Sun paints its first texture: the window centre is not black.
    Engine& engine = Engine::instance();
    engine.update();
    engine.renderScene();
    engine.postProcess();
    unsigned char centre[3] = {};
    // Nothing has swapped the buffers since postProcess, so the finished frame is still in the
    // back buffer.
    glReadBuffer(GL_BACK);
    glReadPixels(512, 384, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, centre);
    // The three channels sum to at most 765; anything above 60 counts as not black.
    EXPECT_GT(centre[0] + centre[1] + centre[2], 60);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
} // namespace
