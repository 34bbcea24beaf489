// Engine: initialisation, frame pacing, render targets across reshapes,
// the post-process's state contract and the scene it builds.
#include "EngineLoop.h"
#include "gengine/objects/Background.h"
#include "Helper/Config.h"
#include "gengine/engine/CameraDirector.h"
#include "gengine/engine/Engine.h"
#include "gengine/objects/Moon.h"
#include "gengine/objects/Planet.h"
#include "gengine/objects/Rings.h"
#include "gengine/objects/Ship.h"
#include "gengine/objects/Sun.h"

#include "FixtureAssets.h"
#include "GlContext.h"
#include "TestFiles.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Every asset file the program opens, in order, seen at the C library's
// open: the names the scene asks for, whichever reader asks.
namespace
{
// Guards the list of paths, since files may be opened from more than one thread.
std::mutex assetsOpenedLock;
// A local static is built on first use, so the list is ready even if a file is opened before this
// file's own globals are constructed.
std::vector<std::string>& assetsOpened()
{
    static std::vector<std::string> paths;
    return paths;
}
} // namespace

// Defining the function here makes calls bound to this symbol arrive here first. The call is
// forwarded with its arguments unchanged, so recording does not alter what the caller gets.
extern "C" int open(const char* path, int flags, ...)
{
    // The third argument exists only when a file may be created, and reading it otherwise is
    // undefined. O_TMPFILE consists of several bits, one shared with O_DIRECTORY, so the whole
    // mask is compared rather than tested for any bit.
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
    {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    using Open = int (*)(const char*, int, ...);
    // RTLD_NEXT finds the definition after this one in the search order; calling open by name
    // would recurse without end.
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
    // Only relative paths with the doubled slash count: "textures//sun.bmp" is recorded,
    // "textures/sun.bmp" is not. The expected names are spelled the same way.
    for (const char* folder : {"textures//", "shaders//", "models//"})
        if (std::strncmp(path, folder, std::strlen(folder)) == 0)
        {
            std::lock_guard<std::mutex> guard(assetsOpenedLock);
            assetsOpened().push_back(path);
        }
    return next(path, flags, mode);
}

// The window-library and fixed-state calls Engine::init makes, in order,
// seen on their way to the libraries while the fixture initialises.
namespace
{
// True only while the fixture runs initEngine, so calls made by the tests themselves do not
// lengthen the list.
bool tracingInit = false;
std::vector<std::string>& initCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Looks up the library's own function behind a wrapper of the same name. The caller supplies the
// exact pointer type, as the lookup returns an untyped address and cannot check it.
template <typename Function>
Function nextDefinition(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The wrappers report here whether or not tracing is on; outside initialisation this does nothing.
void traced(const std::string& call)
{
    if (tracingInit)
        initCalls().push_back(call);
}

// A capability without a name here is logged as its number, so an unexpected glEnable still
// appears in the list and breaks the comparison.
std::string capability(GLenum cap)
{
    switch (cap)
    {
    case GL_CULL_FACE:
        return "GL_CULL_FACE";
    case GL_DEPTH_TEST:
        return "GL_DEPTH_TEST";
    default:
        return std::to_string(cap);
    }
}
} // namespace

// Each passes its arguments on unchanged to the library's own definition.
using Plain = void (*)();
using Sized = void (*)(int, int);
using Wheel = void (*)(int, int, int, int);
using Key = void (*)(unsigned char, int, int);
using Special = void (*)(int, int, int);
// One expansion defines a wrapper under the library's name. The name is also turned into text,
// both for the log and for the lookup, so the two cannot drift apart. The static pointer is
// resolved on the first call and kept.
#define VELMORA_TRACED_CALLBACK(name, type)                                                   \
    extern "C" void name(type callback)                                                       \
    {                                                                                         \
        traced(#name);                                                                        \
        static const auto next = nextDefinition<void (*)(type)>(#name);                       \
        next(callback);                                                                       \
    }
VELMORA_TRACED_CALLBACK(glutDisplayFunc, Plain)
VELMORA_TRACED_CALLBACK(glutReshapeFunc, Sized)
VELMORA_TRACED_CALLBACK(glutIdleFunc, Plain)
VELMORA_TRACED_CALLBACK(glutMotionFunc, Sized)
VELMORA_TRACED_CALLBACK(glutPassiveMotionFunc, Sized)
VELMORA_TRACED_CALLBACK(glutMouseWheelFunc, Wheel)
VELMORA_TRACED_CALLBACK(glutKeyboardFunc, Key)
VELMORA_TRACED_CALLBACK(glutKeyboardUpFunc, Key)
VELMORA_TRACED_CALLBACK(glutSpecialFunc, Special)
VELMORA_TRACED_CALLBACK(glutSpecialUpFunc, Special)
#undef VELMORA_TRACED_CALLBACK

extern "C" void glutWarpPointer(int x, int y)
{
    // The coordinates are part of the entry so that the test can tell the centre from another
    // point: a 1024 x 768 window gives (512, 384).
    traced("glutWarpPointer(" + std::to_string(x) + ", " + std::to_string(y) + ")");
    static const auto next = nextDefinition<void (*)(int, int)>("glutWarpPointer");
    next(x, y);
}

extern "C" void glutSetCursor(int cursor)
{
    // The argument is spelled out only for the expected value. Another cursor is logged as the
    // bare name, which does not match the expected entry, and the same device serves the state
    // wrappers below.
    traced(cursor == GLUT_CURSOR_NONE ? "glutSetCursor(GLUT_CURSOR_NONE)" : "glutSetCursor");
    static const auto next = nextDefinition<void (*)(int)>("glutSetCursor");
    next(cursor);
}

extern "C" void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    // Exact comparison is right here, as 0 and 1 are exact floats. A transparent black, with alpha
    // 0, is logged as the bare name.
    traced(red == 0.0f && green == 0.0f && blue == 0.0f && alpha == 1.0f ? "glClearColor(black)"
                                                                         : "glClearColor");
    static const auto next = nextDefinition<void (*)(GLclampf, GLclampf, GLclampf, GLclampf)>("glClearColor");
    next(red, green, blue, alpha);
}

extern "C" void glShadeModel(GLenum mode)
{
    traced(mode == GL_SMOOTH ? "glShadeModel(GL_SMOOTH)" : "glShadeModel");
    static const auto next = nextDefinition<void (*)(GLenum)>("glShadeModel");
    next(mode);
}

extern "C" void glEnable(GLenum cap)
{
    traced("glEnable(" + capability(cap) + ")");
    static const auto next = nextDefinition<void (*)(GLenum)>("glEnable");
    next(cap);
}

extern "C" void glCullFace(GLenum mode)
{
    traced(mode == GL_BACK ? "glCullFace(GL_BACK)" : "glCullFace");
    static const auto next = nextDefinition<void (*)(GLenum)>("glCullFace");
    next(mode);
}

extern "C" void glDepthFunc(GLenum func)
{
    traced(func == GL_LEQUAL ? "glDepthFunc(GL_LEQUAL)" : "glDepthFunc");
    static const auto next = nextDefinition<void (*)(GLenum)>("glDepthFunc");
    next(func);
}

extern "C" void glHint(GLenum target, GLenum mode)
{
    traced(target == GL_PERSPECTIVE_CORRECTION_HINT && mode == GL_NICEST ? "glHint(perspective, GL_NICEST)"
                                                                          : "glHint");
    static const auto next = nextDefinition<void (*)(GLenum, GLenum)>("glHint");
    next(target, mode);
}

extern "C" void glClear(GLbitfield mask)
{
    // The mask has to equal the two bits. Clearing colour alone, or the stencil buffer as well,
    // gives the other entry, and the order test then misses its end marker.
    traced(mask == (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) ? "glClear(colour, depth)" : "glClear");
    static const auto next = nextDefinition<void (*)(GLbitfield)>("glClear");
    next(mask);
}

namespace
{
// Time moves on by 1 ms with each reading, so a test can tell a value read at the start of a frame
// from one read later in it.
int fakeNow = 0;
int fakeClock()
{
    return fakeNow++;
}

// One engine per process: it is initialised once, in a tiny run folder.
class EngineFixture : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The context must be current before the engine
    // creates GL objects, and the run folder must be filled before the engine looks for its files.
    static void SetUpTestSuite()
    {
        ensureGlContext(1024, 768);
        runDir = new TempDir();
        writeFixtureRunDir(runDir->path());
        writeFile(runDir->file("config.txt"), "res_x=1024\r\nres_y=768\r\n");
        // The recorded asset paths are relative, so initialisation has to happen inside the run
        // folder.
        ScopedChdir inRunDir(runDir->path());
        // Defaults go in before the file is loaded; the other way round they would overwrite the
        // sizes just read.
        setDefaults();
        Config::instance().load("config.txt");
        tracingInit = true;
        initEngine();
        tracingInit = false;
        // A copy is kept because the wrapper goes on appending whenever a later test causes an
        // asset to be opened.
        std::lock_guard<std::mutex> guard(assetsOpenedLock);
        openedByInit = assetsOpened();
    }
    static void TearDownTestSuite()
    {
        delete runDir;
        runDir = nullptr;
    }
    void SetUp() override
    {
        // OpenGL can hold more than one error flag and returns one per call, so the loop reads
        // until none is left. Without it an error left by one test would fail the final check of
        // the next.
        resetInput();
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }

    // Static because the engine is initialised once for the suite, while the fixture object is
    // built anew for every test.
    static TempDir* runDir;
    static std::vector<std::string> openedByInit;
};
TempDir* EngineFixture::runDir = nullptr;
std::vector<std::string> EngineFixture::openedByInit;

GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// The -1 tells a query that wrote nothing from a real size of zero. Texture 0 is bound afterwards
// on the active unit, so a caller must not rely on its own binding there surviving.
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
    EXPECT_EQ(engine.getScreenWidth(), 1024);
    EXPECT_EQ(engine.getScreenHeight(), 768);
    // Starts from the opposite of the expected values, so a query that writes nothing fails the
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
    // The scene target has the full window size and the bloom targets half of it, 768 / 2 = 384.
    // The scene's format is floating point, which can hold values above 1.
    EXPECT_EQ(textureSize(engine.getSceneTexture(), GL_TEXTURE_WIDTH), 1024);
    EXPECT_EQ(textureSize(engine.getBloomTextureA(), GL_TEXTURE_HEIGHT), 384);
    EXPECT_EQ(textureSize(engine.getSceneTexture(), GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA16F_ARB);
}

TEST_F(EngineFixture, InitWorksInItsFixedOrder)
{
    // The size is read first, the fixed GL state comes before the
    // callbacks, and the frame is cleared before the bloom and the scene
    // are made; what comes after the clear is the bloom's and the scene's.
    const std::vector<std::string> expected = {
        "glutWarpPointer(512, 384)",
        "glClearColor(black)",
        "glutSetCursor(GLUT_CURSOR_NONE)",
        "glShadeModel(GL_SMOOTH)",
        "glEnable(GL_CULL_FACE)",
        "glCullFace(GL_BACK)",
        "glEnable(GL_DEPTH_TEST)",
        "glDepthFunc(GL_LEQUAL)",
        "glHint(perspective, GL_NICEST)",
        "glutDisplayFunc",
        "glutReshapeFunc",
        "glutIdleFunc",
        "glutMotionFunc",
        "glutPassiveMotionFunc",
        "glutMouseWheelFunc",
        "glutKeyboardFunc",
        "glutKeyboardUpFunc",
        "glutSpecialFunc",
        "glutSpecialUpFunc",
        "glClear(colour, depth)",
    };
    // The list is compared from its beginning to the first full clear, so an extra, missing or
    // swapped call fails. The assertion has to stop the test when no clear is found, because clear
    // + 1 would then step past the end.
    const std::vector<std::string>& calls = initCalls();
    const auto clear = std::find(calls.begin(), calls.end(), "glClear(colour, depth)");
    ASSERT_NE(clear, calls.end()) << "init clears the frame";
    EXPECT_EQ(std::vector<std::string>(calls.begin(), clear + 1), expected);
}

// A director that runs the bodies at a rate of its own.
class RateDirector : public CameraDirector
{
public:
    // Declines to steer the camera, so the tests using this class directly look only at the rate
    // it reports.
    bool steer(int, CameraState&, double&) override { return false; }
    void handBack() override {}
    bool steering() const override { return flying; }
    // The rate is steps divided by frames: 5 and 1 mean five steps a frame, 1 and 4 mean one step
    // every fourth frame.
    void sceneRate(bool& isPaused, int& steps, int& frames) const override
    {
        isPaused = paused;
        steps = rateSteps;
        frames = rateFrames;
    }
    bool flying = true;
    bool paused = false;
    int rateSteps = 1;
    int rateFrames = 1;
};

TEST_F(EngineFixture, TheStatusTellsTheRateOfWhatSteersTheBodies)
{
    Engine& engine = Engine::instance();
    // The engine reads the director through a pointer, so changing the public fields below is
    // enough to present a new rate; it need not be set again.
    RateDirector director;
    engine.setDirector(&director);
    // A quarter has a sign of its own while a third is written out as a fraction. In the last row
    // the director is not flying, so neither its pause nor its factor of 5 may show.
    const struct
    {
        bool flying;
        bool paused;
        int steps;
        int frames;
        const char* rate;
        bool pausedShown;
    } rows[] = {
        {true, false, 5, 1, "×5", false},   {true, false, 1, 4, "×¼", false},
        {true, false, 1, 3, "×1/3", false}, {true, false, 7, 1, "×7", false},
        {true, true, 2, 1, "×2", true},     {false, true, 5, 1, "×1", false}, // handed back: the clock's
    };
    for (const auto& row : rows)
    {
        director.flying = row.flying;
        director.paused = row.paused;
        director.rateSteps = row.steps;
        director.rateFrames = row.frames;
        const FrameStatus status = engine.status();
        EXPECT_EQ(status.timeRate, row.rate) << row.steps << "/" << row.frames;
        EXPECT_EQ(status.paused, row.pausedShown) << row.steps << "/" << row.frames;
    }
    // The engine outlives this local director and must let go of it before the function returns,
    // or it would be left with a dangling pointer.
    engine.setDirector(nullptr);
}

// A director steering a course in the sky of a date.
class SkyDirector : public RateDirector
{
public:
    // Returning true says that a sky is being steered. The day matches the one the test shows, so
    // only the rate differs from row to row.
    bool steeredSky(double& days, double& rate) const override
    {
        days = 10000.0;
        rate = skyRate;
        return true;
    }
    double skyRate = 86400.0;
};

TEST_F(EngineFixture, TheStatusTellsTheSkysRateOfACourseInTheSkyOfADate)
{
    Engine& engine = Engine::instance();
    engine.getTime().showSky(Sky::SkyTime::fromTerrestrialDays(10000.0));
    SkyDirector director;
    engine.setDirector(&director);
    // Rates are sky seconds per real second, shown in the largest unit used here that fits: 86400
    // is one day, -3600 is one hour backwards, and 90 stays in seconds rather than becoming 1.5
    // minutes.
    const struct
    {
        bool flying;
        double rate;
        const char* shown;
    } rows[] = {{true, 86400.0, "1 day/s"}, {true, -3600.0, "-1 hour/s"}, {true, 90.0, "90 s/s"},
                {false, 86400.0, "real time"}}; // handed back: the clock's
    for (const auto& row : rows)
    {
        director.flying = row.flying;
        director.skyRate = row.rate;
        const FrameStatus status = engine.status();
        EXPECT_EQ(status.timeRate, row.shown) << row.rate;
        // Once control is handed back the status must tell 1, real time, and not the last rate the
        // director gave.
        EXPECT_EQ(status.skyRate, row.flying ? row.rate : 1.0) << row.rate;
    }
    engine.setDirector(nullptr);
    engine.resetInput();
}

// A director flying a course of the default scene beside Earth, asking
// where Earth stands as a playback does: from the engine's objects.
class BesideEarthDirector : public RateDirector
{
public:
    // Puts the eye 8 units from Earth along x and the centre on Earth itself. The position is
    // asked for during the steering, so it is only as recent as the last placing of the objects,
    // which is what the playback test depends on.
    bool steer(int, CameraState& camera, double& steps) override
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        Engine::instance().objects[earth]->getPosition(x, y, z);
        camera.following = false;
        camera.eyeX = x + 8.0f;
        camera.eyeY = y;
        camera.eyeZ = z;
        camera.centerX = x;
        camera.centerY = y;
        camera.centerZ = z;
        steps = 0.0;
        return true;
    }
    // A position in the engine's object list, where the Moon stands before Earth at 4. A change to
    // the list order has to be carried over here.
    static const std::size_t earth = 5;
};

// Unlike the fake clock above, reading this one does not advance it, so an update sees exactly the
// time the test set, however often it asks.
int clockMs = 0;
int testClock()
{
    return clockMs;
}

// In the sky the keys asked for (t) running a year a second, a playback of
// a course of the default scene is steered in the frame's own sky: the
// camera beside Earth looks at where Earth is drawn, not where it stood a
// frame before (a tenth of a second is 36 days, 90 units of its orbit).
TEST_F(EngineFixture, APlaybackInTheKeysSkyIsSteeredInTheFramesSky)
{
    Engine& engine = Engine::instance();
    engine.getTime().showSky(Sky::SkyTime::fromTerrestrialDays(10000.0));
    // The rate is 365.25 days of 86400 seconds. A step of 100 ms therefore moves the sky by
    // 3155760 seconds, about 36.5 days.
    engine.getTime().skyClock()->setRate(31557600.0);
    BesideEarthDirector director;
    engine.setDirector(&director);
    // The first pass gives the clock a starting point; the two after it each advance by 100 ms,
    // enough for a camera one frame behind to miss by far more than the tolerance.
    for (const int ms : {0, 100, 200})
    {
        clockMs = ms;
        engine.update(testClock);
        float x = 0.0f, y = 0.0f, z = 0.0f;
        // Read after the update, so this is the place Earth holds for the frame about to be drawn,
        // and the camera's centre has to agree with it.
        engine.objects[BesideEarthDirector::earth]->getPosition(x, y, z);
        const CameraState& camera = engine.getCamera().state();
        EXPECT_NEAR(camera.centerX, x, 1e-3) << ms;
        EXPECT_NEAR(camera.centerZ, z, 1e-3) << ms;
    }
    engine.setDirector(nullptr);
    engine.resetInput();
}

TEST_F(EngineFixture, PointerStartsAtTheWindowCentre)
{
    // The pointer is queried in screen coordinates, so the window's offset is subtracted before
    // comparing with half the window size.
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
    // The list order is not the order of construction: the Moon stands at 4 and Earth at 5,
    // although Earth is built first. Code that picks a body by its index relies on this order.
    const std::vector<GE::Object*>& objects = Engine::instance().objects;
    ASSERT_EQ(objects.size(), 19u);
    enum Kind { background, sun, planet, moon, rings, ship };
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
        // A mismatch does not stop the loop, so a shifted list reports all its wrong positions in
        // one run.
        EXPECT_TRUE(matches) << "object " << i;
    }
    // Every moon and ring system starts with its planet's counter, 1.
    for (std::size_t i : {4u, 7u, 8u, 9u, 10u})
        EXPECT_EQ(dynamic_cast<GE::Moon*>(objects[i])->getCount(), 1u) << i;
    for (std::size_t i : {13u, 15u})
        EXPECT_EQ(dynamic_cast<GE::Rings*>(objects[i])->getCount(), 1u) << i;
    for (std::size_t i : {2u, 3u, 5u, 6u, 11u, 12u, 14u, 16u, 17u})
        EXPECT_EQ(dynamic_cast<GE::Planet*>(objects[i])->getCount(), 1u) << i;
    EXPECT_EQ(dynamic_cast<GE::Sun*>(objects[1])->getCount(), 1u);
}

// The body catalogue as one table: every body's kind, size, orbit, speed,
// tilt and the files it asks for, in the order it asks for them.
enum class Kind
{
    background,
    sun,
    planet,
    moon,
    rings,
    ship,
};

struct Body
{
    // Used only to label failures; the comparison itself goes by position in the list.
    const char* name;
    Kind kind;
    float relativeSize;   // radius / 1.27 (planets and moons)
    // Signed: Venus has -108.9, and the sign is compared as well.
    float orbitDistance;  // the planet's, for a moon and a ring system
    float moonDistance;   // moons only
    float orbitSpeed;
    float axialTilt;      // planets and ring systems
    // The order matters, because these lists are joined and compared with the recorded openings
    // one by one.
    std::vector<std::string> files;
};

// The doubled slash is needed: it is how the engine's paths are spelled and what the recording
// wrapper looks for.
std::string tex(const char* name)
{
    return std::string("textures//") + name + ".bmp";
}

// The vertex shader is opened before the fragment shader, so the pair stands in that order.
std::vector<std::string> programFiles(const char* name)
{
    return {std::string("shaders//") + name + ".vert", std::string("shaders//") + name + ".frag"};
}

// Flattens the groups without sorting or dropping repeats, since a file opened twice must be
// expected twice.
std::vector<std::string> join(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A planet with one texture of its own plus the shared noise, and shaders named after it. The moon
// distance is filled with 0 and not compared for planets.
Body plainPlanet(const char* name, float size, float distance, float speed, float tilt)
{
    return {name, Kind::planet, size, distance, 0, speed, tilt,
            join({{tex(name), tex("noise")}, programFiles(name)})};
}

// Takes the planet's distance before the moon's own: Io has 800, the same as Jupiter, and then
// -25. The tilt of 0 is a filler that is not compared.
Body moonOf(const char* name, float size, float planetDistance, float moonDistance, float speed)
{
    return {name, Kind::moon, size, planetDistance, moonDistance, speed, 0,
            join({{tex(name), tex("noise")}, programFiles(name)})};
}

// The model is opened before the textures. For "saturn_rings" the list starts with
// models//saturn_rings.ms3d, then the texture of that name and saturn_rings_alpha. The size of 0
// is a filler, as rings are not checked for a radius.
Body ringsOf(const char* name, float distance, float speed, float tilt)
{
    const std::string base = name;
    return {name, Kind::rings, 0, distance, 0, speed, tilt,
            join({{"models//" + base + ".ms3d", tex(name), tex((base + "_alpha").c_str()),
                   tex("noise")},
                  programFiles(name)})};
}

// Adds two textures derived from the name, between the surface and the noise: "jupiter" also asks
// for jupiter_blur_mask and jupiter_spec.
Body gasGiant(const char* name, float size, float distance, float speed, float tilt)
{
    const std::string base = name;
    return {name, Kind::planet, size, distance, 0, speed, tilt,
            join({{tex(name), tex((base + "_blur_mask").c_str()), tex((base + "_spec").c_str()),
                   tex("noise")},
                  programFiles(name)})};
}

// In list order.
std::vector<Body> catalogue()
{
    // Bodies with a file set of their own are written out; the rest go through the helpers above.
    // The entries stand in list order, so the Moon comes before Earth here too.
    return {
        {"background", Kind::background, 0, 0, 0, 0, 0, {tex("stars")}},
        {"sun", Kind::sun, 0, 0, 0, 0, 0,
         join({{tex("sun"), tex("sun_spots"), tex("normal_noise")}, programFiles("sun"),
               programFiles("sun_corona")})},
        plainPlanet("mercury", 0.38f, 69.8f, 0.01f, 2.1f),
        {"venus", Kind::planet, 0.95f, -108.9f, 0, 0.01f, 177.3f,
         join({{tex("venus"), tex("venus_lava"), tex("perlin_noise"), tex("noise")},
               programFiles("venus")})},
        moonOf("moon", 0.27f, 152.0f, 3.0f, 0.01f),
        {"earth", Kind::planet, 1.0f, 152.0f, 0, 0.01f, 23.4f,
         join({{tex("earth"), tex("earth_night"), tex("earth_clouds"), tex("earth_spec"),
                tex("noise")},
               programFiles("earth")})},
        plainPlanet("mars", 0.53f, 249.2f, 0.01f, 25.19f),
        moonOf("io", 0.28f, 800.0f, -25.0f, 0.001f),
        moonOf("europa", 0.24f, 800.0f, 25.5f, 0.001f),
        moonOf("ganymede", 0.41f, 800.0f, -37.0f, 0.001f),
        moonOf("callisto", 0.37f, 800.0f, 37.8f, 0.001f),
        gasGiant("jupiter", 11.2f, 800.0f, 0.001f, 3.13f),
        gasGiant("saturn", 9.4f, -1500.0f, 0.001f, 3.13f),
        ringsOf("saturn_rings", -1500.0f, 0.001f, 3.13f),
        plainPlanet("uranus", 4.0f, 3000.0f, 0.001f, 90.77f),
        ringsOf("uranus_rings", 3000.0f, 0.001f, 90.77f),
        plainPlanet("neptune", 3.88f, -4500.0f, 0.001f, 28.32f),
        plainPlanet("pluto", 0.18f, 7375.0f, 0.001f, 119.6f),
        {"ship", Kind::ship, 0, 0, 0, 0, 0,
         join({{"models//ship.ms3d", tex("ship"), tex("ship_glow"), tex("ship_spec"),
                tex("noise")},
               programFiles("ship")})},
    };
}

// Radii are 1.27 times the relative size, both single-precision, the
// product formed in double and rounded to float.
float radiusOf(float relativeSize)
{
    // The product of two floats fits a double exactly (24 + 24 bits against 53), so the conversion
    // back is the only rounding. The radii are compared for equality, so the last bit counts.
    return static_cast<float>(static_cast<double>(1.27f) * static_cast<double>(relativeSize));
}

TEST_F(EngineFixture, CatalogueMatchesTheBodyTable)
{
    const std::vector<Body> bodies = catalogue();
    const std::vector<GE::Object*>& objects = Engine::instance().objects;
    // Has to stop the test on a difference, because the loop below indexes both lists with the
    // same counter.
    ASSERT_EQ(objects.size(), bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i)
    {
        const Body& body = bodies[i];
        GE::Object* object = objects[i];
        SCOPED_TRACE(std::to_string(i) + " " + body.name);
        switch (body.kind)
        {
        case Kind::background:
            EXPECT_NE(dynamic_cast<GE::Background*>(object), nullptr);
            break;
        case Kind::sun:
            EXPECT_NE(dynamic_cast<GE::Sun*>(object), nullptr);
            break;
        case Kind::ship:
            EXPECT_NE(dynamic_cast<GE::Ship*>(object), nullptr);
            break;
        case Kind::planet:
        {
            const GE::Planet* planet = dynamic_cast<GE::Planet*>(object);
            // Stops before the pointer is used, as the cast gives null for an object of another
            // kind.
            ASSERT_NE(planet, nullptr);
            EXPECT_EQ(planet->getRadius(), radiusOf(body.relativeSize));
            EXPECT_EQ(planet->getOrbitDistance(), body.orbitDistance);
            EXPECT_EQ(planet->getOrbitSpeed(), body.orbitSpeed);
            EXPECT_EQ(planet->getAxialTilt(), body.axialTilt);
            break;
        }
        case Kind::moon:
        {
            const GE::Moon* moon = dynamic_cast<GE::Moon*>(object);
            ASSERT_NE(moon, nullptr);
            EXPECT_EQ(moon->getRadius(), radiusOf(body.relativeSize));
            // A moon carries its planet's orbit distance besides its own, so the two must be
            // changed together if a planet is moved.
            EXPECT_EQ(moon->getPlanetDistance(), body.orbitDistance);
            EXPECT_EQ(moon->getMoonDistance(), body.moonDistance);
            EXPECT_EQ(moon->getOrbitSpeed(), body.orbitSpeed);
            break;
        }
        case Kind::rings:
        {
            const GE::Rings* rings = dynamic_cast<GE::Rings*>(object);
            ASSERT_NE(rings, nullptr);
            EXPECT_EQ(rings->getOrbitDistance(), body.orbitDistance);
            EXPECT_EQ(rings->getOrbitSpeed(), body.orbitSpeed);
            EXPECT_EQ(rings->getAxialTilt(), body.axialTilt);
            break;
        }
        }
    }

    // Files are asked for as the objects are built: Earth before the Moon,
    // Jupiter before its moons, each after the post-process programs (the
    // bloom, then the passes and upscaling of a smaller scene).
    const std::size_t buildOrder[] = {0, 1, 2, 3, 5, 4, 6, 11, 7, 8, 9, 10,
                                      12, 13, 14, 15, 16, 17, 18};
    // The expected list begins with the post-process programs, five pairs or ten files, before the
    // first file of a body.
    std::vector<std::string> expected = programFiles("bloom");
    for (const char* program : {"reduce", "blur", "combine", "upscale"})
    {
        const std::vector<std::string> pair = programFiles(program);
        expected.insert(expected.end(), pair.begin(), pair.end());
    }
    for (std::size_t i : buildOrder)
        expected.insert(expected.end(), bodies[i].files.begin(), bodies[i].files.end());
    // Compares the complete sequence, so an asset opened once too often fails as well. The noise
    // texture appears once for each body that asks for it.
    EXPECT_EQ(openedByInit, expected);
}

TEST_F(EngineFixture, FramesAreAtLeastSixteenMsApart)
{
    Engine& engine = Engine::instance();
    engineLoop().setClock(fakeClock);
    // The Sun's counter goes up by one per drawn frame, which makes it the measure of whether a
    // frame took place.
    GE::Sun* sun = dynamic_cast<GE::Sun*>(engine.objects[1]);
    const unsigned int before = sun->getCount();

    // 1015 - 1000 is 15 ms, one short of the gap. The refused frame must also leave the time of
    // the last one alone, or frequent calls would keep pushing the next frame away.
    engineLoop().lastFrameTime = 1000;
    fakeNow = 1015;
    display();
    EXPECT_EQ(sun->getCount(), before) << "15 ms after the last frame nothing is drawn";
    EXPECT_EQ(engineLoop().lastFrameTime, 1000);

    fakeNow = 1016;
    display(); // reads 1016 at the start, 1017 after the swap
    EXPECT_EQ(sun->getCount(), before + 1) << "16 ms after: one frame";
    EXPECT_EQ(engineLoop().lastFrameTime, 1017) << "taken after the swap, not the start time";
    EXPECT_EQ(engineLoop().currentTime, 1016);

    // 1032 - 1017 is 15, so no frame is due. Counted from the start of the previous frame, 1016,
    // it would be 16 and a frame would be drawn.
    fakeNow = 1032;
    display();
    EXPECT_EQ(sun->getCount(), before + 1) << "measured from the end of the previous frame";
    // The loop is shared by the whole process, so the fake clock is taken off before the next
    // test.
    engineLoop().setClock(nullptr);
}

TEST_F(EngineFixture, ReshapeKeepsSizeConfigAndTargetsInStep)
{
    Engine& engine = Engine::instance();
    struct Case
    {
        // Halves are rounded down but not below 1: 801 gives 400, while 1 gives 0 and is raised to
        // 1.
        int width, height, halfWidth, halfHeight;
    };
    // Targets never shrink below one texel: a zero-sized attachment would
    // leave the framebuffer incomplete.
    const Case cases[] = {{1024, 768, 512, 384}, {801, 601, 400, 300}, {1, 1, 1, 1}, {300, 0, 150, 1}};
    for (const Case& c : cases)
    {
        reshape(c.width, c.height);
        // Configuration and engine keep the size as it was given, so a height of 0 is stored as 0;
        // only the textures are raised to one texel.
        EXPECT_EQ(Config::instance().get("res_x"), std::to_string(c.width));
        EXPECT_EQ(Config::instance().get("res_y"), std::to_string(c.height));
        EXPECT_EQ(engine.getScreenWidth(), c.width);
        EXPECT_EQ(engine.getScreenHeight(), c.height);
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
    // Other tests count on 1024 x 768, for example when they read the pixel at the window's
    // centre, so the size is put back.
    reshape(1024, 768);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(EngineFixture, ARenderScaleShrinksTheTargetsButNotTheWindow)
{
    Engine& engine = Engine::instance();
    struct Case
    {
        // The scaled size is rounded to the nearest texel and the bloom size is half of that,
        // rounded down, both at least 1. For 801 at 0.5 this is 400.5, so 401, then 200; for 7 at
        // 0.25 it is 1.75, so 2, then 1.
        int width, height;
        float scale;
        int sceneWidth, sceneHeight, halfWidth, halfHeight;
    };
    const Case cases[] = {
        {1024, 768, 0.5f, 512, 384, 256, 192}, {801, 601, 0.5f, 401, 301, 200, 150},
        {800, 600, 0.6f, 480, 360, 240, 180},  {1, 1, 0.25f, 1, 1, 1, 1},
        {7, 3, 0.25f, 2, 1, 1, 1},             {1024, 768, 1.0f, 1024, 768, 512, 384},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                     std::to_string(c.scale));
        // The scale is set before the reshape so that the targets made there already have the
        // scaled size.
        engine.getScale().setFixed(c.scale);
        reshape(c.width, c.height);
        EXPECT_EQ(textureSize(engine.getSceneTexture(), GL_TEXTURE_WIDTH), c.sceneWidth);
        EXPECT_EQ(textureSize(engine.getSceneTexture(), GL_TEXTURE_HEIGHT), c.sceneHeight);
        for (GLuint bloom : {engine.getBloomTextureA(), engine.getBloomTextureB()})
        {
            EXPECT_EQ(textureSize(bloom, GL_TEXTURE_WIDTH), c.halfWidth);
            EXPECT_EQ(textureSize(bloom, GL_TEXTURE_HEIGHT), c.halfHeight);
        }
        // The scene is drawn into its smaller target and the frame still
        // ends with the whole window as the viewport.
        engine.update(engineLoopNow);
        engine.renderScene();
        engine.postProcess();
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], c.width);
        EXPECT_EQ(viewport[3], c.height);
    }

    // A step at run time remakes the targets before the next frame.
    engine.getScale().setFixed(1.0f);
    reshape(800, 600);
    // One step down from full scale gives 0.85: 800 becomes 680 and 600 becomes 510.
    engine.getScale().stepDown();
    engine.renderScene(); // the targets follow the scale at the frame's start
    EXPECT_EQ(textureSize(engine.getSceneTexture(), GL_TEXTURE_WIDTH), 680);
    EXPECT_EQ(textureSize(engine.getSceneTexture(), GL_TEXTURE_HEIGHT), 510);
    engine.getScale().setFixed(1.0f);
    engine.renderScene(); // the targets follow the scale at the frame's start
    EXPECT_EQ(textureSize(engine.getSceneTexture(), GL_TEXTURE_WIDTH), 800);
    reshape(1024, 768);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(EngineFixture, ReshapingReleasesThePreviousTargets)
{
    Engine& engine = Engine::instance();
    reshape(640, 480);
    // The names are noted before the next reshape, since the getters return the current targets
    // and the old ones could not be asked for afterwards.
    const GLuint oldTextures[3] = {engine.getSceneTexture(), engine.getBloomTextureA(),
                                   engine.getBloomTextureB()};
    const GLuint oldFramebuffers[3] = {engine.getSceneFramebuffer(), engine.getBloomFramebufferA(),
                                       engine.getBloomFramebufferB()};
    const GLuint oldDepth[3] = {engine.getBloom().getSceneDepthBuffer(), engine.getBloom().getBloomDepthBufferA(),
                                engine.getBloom().getBloomDepthBufferB()};
    for (int i = 0; i < 100; ++i)
        reshape(640 + (i % 7), 480 + (i % 5)); // the same size again also makes new ones
    // A name that has been deleted no longer counts as an object, so a target that was merely
    // replaced and not released would still be found here.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(glIsTexture(oldTextures[i]));
        EXPECT_FALSE(glIsFramebufferEXT(oldFramebuffers[i]));
        EXPECT_FALSE(glIsRenderbufferEXT(oldDepth[i]));
    }
    // The counterpart of the loop above: the targets in use must have survived the releasing.
    EXPECT_TRUE(glIsTexture(engine.getSceneTexture()));
    EXPECT_TRUE(glIsFramebufferEXT(engine.getSceneFramebuffer()));
    reshape(1024, 768);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(EngineFixture, HeightZeroDrawsWithoutDividingByZero)
{
    // The aspect ratio would be 300 / 0. An infinity from it would end up in the projection
    // matrix, whose elements are therefore checked one by one.
    reshape(300, 0);
    Engine::instance().renderScene();
    Engine::instance().postProcess();
    GLfloat projection[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    for (GLfloat element : projection)
        EXPECT_TRUE(std::isfinite(element));
    reshape(1024, 768);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(EngineFixture, AFrameLeavesThePostProcessState)
{
    Engine& engine = Engine::instance();
    // An odd size tells the window's viewport from one rebuilt out of the bloom targets: twice 400
    // x 300 would be 800 x 600, not 801 x 601.
    reshape(801, 601);
    engine.update(engineLoopNow);
    engine.renderScene();
    // Checked between the two calls, because the post-process goes on from this binding and gives
    // it up at its end.
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING_EXT), static_cast<GLint>(engine.getSceneFramebuffer()))
        << "the scene target stays bound for the post-process";
    engine.postProcess();

    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 801);
    EXPECT_EQ(viewport[3], 601);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
    // Unit 1 is left active, so the two checks that follow speak of unit 1. Unit 0 has to be
    // selected before its own binding can be read.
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
    // The three steps run in the order of a real frame: place the scene, draw it into the scene
    // target, then bring it to the window. There is no buffer swap, so the picture is still in the
    // back buffer.
    engine.update(engineLoopNow);
    engine.renderScene();
    engine.postProcess();
    unsigned char centre[3] = {};
    glReadBuffer(GL_BACK);
    // Half of 1024 x 768 in both directions, where the fixture's Sun is seen. The sum of the three
    // channels can reach 765, so 60 only rules out a black or nearly black pixel.
    glReadPixels(512, 384, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, centre);
    EXPECT_GT(centre[0] + centre[1] + centre[2], 60);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
} // namespace
