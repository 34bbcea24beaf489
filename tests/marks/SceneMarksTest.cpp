// The scene's marks on the real engine (a tiny run folder): off, they make
// no GL call and leave the picture byte for byte as it was, also after
// being switched on and off again; on, far from the Sun, every planet and
// the Sun are points.
#include "EngineLoop.h"
#include "Helper/Config.h"
#include "marks/BodySight.h"
#include "gengine/engine/Engine.h"
#include "marks/FarPoints.h"
#include "gengine/engine/FrameStatus.h"

#include "FixtureAssets.h"
#include "GlContext.h"
#include "GlState.h"
#include "TestFiles.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <set>
#include <vector>

// Calls of the fixed-function entry points every piece of drawing starts
// with, counted on their way to the driver.
namespace
{
long glCalls = 0;

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" void glBegin(GLenum mode)
{
    static const auto real = next<void (*)(GLenum)>("glBegin");
    ++glCalls;
    real(mode);
}

extern "C" void glPushAttrib(GLbitfield mask)
{
    static const auto real = next<void (*)(GLbitfield)>("glPushAttrib");
    ++glCalls;
    real(mask);
}

extern "C" void glGetIntegerv(GLenum name, GLint* values)
{
    static const auto real = next<void (*)(GLenum, GLint*)>("glGetIntegerv");
    ++glCalls;
    real(name, values);
}

namespace
{
const int width = 800;
const int height = 600;

class SceneMarksTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ensureGlContext(width, height);
        runDir = new TempDir();
        writeFixtureRunDir(runDir->path());
        writeFile(runDir->file("config.txt"), "res_x=800\r\nres_y=600\r\n");
        ScopedChdir inRunDir(runDir->path());
        setDefaults();
        Config::instance().load("config.txt");
        initEngine();
        reshape(width, height);
    }
    static void TearDownTestSuite()
    {
        delete runDir;
        runDir = nullptr;
    }

    static TempDir* runDir;
};
TempDir* SceneMarksTest::runDir = nullptr;

std::vector<unsigned char> windowPixels()
{
    return backBufferPixels(width, height);
}

// One frame as the window's, counting the calls of its scene and of the
// step after the bloom where the orbit lines go.
struct Frame
{
    long sceneCalls;
    long afterBloomCalls;
    std::vector<unsigned char> pixels;
};

Frame frame()
{
    Engine& engine = Engine::instance();
    engine.update(engineLoopNow);
    glCalls = 0;
    engine.renderScene();
    const long scene = glCalls;
    engine.postProcess();
    glCalls = 0;
    engine.drawOverPicture();
    const long afterBloom = glCalls;
    glFinish();
    return {scene, afterBloom, windowPixels()};
}

TEST_F(SceneMarksTest, OffTheyMakeNoCallAndLeaveThePictureAsItWas)
{
    // Where the program runs: the lines' shaders are read when first shown.
    ScopedChdir inRunDir(runDir->path());
    Engine& engine = Engine::instance();
    engine.resetInput();
    frame(); // the bodies in their places
    engine.getTime().togglePause(); // the same picture frame after frame
    frame();
    frame();
    const Frame before = frame();
    EXPECT_EQ(before.afterBloomCalls, 0);

    SceneMarks& marks = engineMarks();
    marks.toggleOrbits();
    marks.toggleNames();
    frame();
    const Frame on = frame();
    EXPECT_GT(on.sceneCalls, before.sceneCalls) << "the far points";
    EXPECT_GT(on.afterBloomCalls, 0) << "the orbit lines";
    EXPECT_NE(on.pixels, before.pixels);
    EXPECT_FALSE(marks.sights().empty()) << "the bodies as the names see them";

    marks.toggleOrbits();
    marks.toggleNames();
    frame();
    const Frame after = frame();
    EXPECT_EQ(after.sceneCalls, before.sceneCalls);
    EXPECT_EQ(after.afterBloomCalls, 0);
    EXPECT_TRUE(after.pixels == before.pixels) << "byte for byte the picture of before";
    EXPECT_FALSE(marks.namesShown());
}

TEST_F(SceneMarksTest, FarBeyondNeptuneEveryPlanetAndTheSunAreStillPoints)
{
    Engine& engine = Engine::instance();
    engine.resetInput();
    engine.update(engineLoopNow);
    // Far out above the plane, looking back at the Sun, which stands
    // beyond the far plane, with Jupiter and the moons.
    const GE::ViewFrustum view = {{{0.0f, 3000.0f, 9800.0f}, {0.0f, 0.0f, 0.0f}},
                                  45.0f, 1.0f, 10000.0f, width, height};
    std::set<int> points;
    const std::vector<GE::BodySight> sights = GE::BodySight::of(engine.objects, view);
    for (const GE::BodySight& sight : sights)
        for (const GE::FarPoints::Point& point : GE::FarPoints::choose({sight}, view))
        {
            points.insert(sight.index);
            if (sight.kind == GE::BodyKind::Sun)
            {
                EXPECT_GT(point.colour[0], 1.0f) << "the Sun at more than full brightness";
            }
        }
    for (int ordinal = 1; ordinal <= 9; ++ordinal)
        EXPECT_EQ(points.count(GE::SceneTable::planetIndex(ordinal)), 1u)
            << GE::SceneTable::bodyName(GE::SceneTable::planetIndex(ordinal));
    EXPECT_EQ(points.count(GE::SceneTable::indexOf("sun")), 1u);
}

// A run folder without the lines' shaders: the program cannot be built,
// so o shows no line, and nothing else goes wrong.
TEST_F(SceneMarksTest, WithoutTheirShadersNoLineIsDrawn)
{
    Engine& engine = Engine::instance();
    const GE::ViewFrustum view = {{{152.0f, 60.0f, 30.0f}, {152.0f, 0.0f, 0.0f}},
                                  45.0f, 1.0f, 10000.0f, width, height};
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / height, 1.0, 10000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(152.0, 60.0, 30.0, 152.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::vector<unsigned char> before = windowPixels();

    TempDir empty;
    ScopedChdir inEmptyDir(empty.path());
    SceneMarks marks;
    marks.toggleOrbits();
    marks.drawOrbitLines(engine.objects, view, engine.getSceneFramebuffer(), width, height);
    EXPECT_TRUE(windowPixels() == before);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
} // namespace
