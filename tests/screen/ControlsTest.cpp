// The keys on top of flying: what each new key does, that every flying key
// acts as before, time rates that step the bodies exactly as single frames
// would (counter wraps included), pause, and the jump keys' camera.
#include "EngineLoop.h"
#include "Helper/Config.h"
#include "screen/Controls.h"
#include "gengine/engine/Engine.h"
#include "gengine/objects/Moon.h"
#include "gengine/objects/Planet.h"
#include "scale/RenderScale.h"
#include "gengine/objects/Rings.h"
#include "gengine/objects/SceneTable.h"
#include "gengine/engine/TimeControl.h"

#include "EngineReset.h"
#include "GlContext.h"
#include "TestFiles.h"
#include "flight/FlightFile.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The interface under test, heard by the one engine and acting on its clock.
std::unique_ptr<Controls> testControls;

// The controls are replaced by each resetAll, so fetch them through this call rather than keep a
// reference across a reset. It may only be called once SetUp has run, since the pointer is null
// until then.
Controls& controls()
{
    return *testControls;
}

// This is the same clock resetAll hands to the controls, so a key's effect on time can be read
// here directly.
TimeControl& sceneTime()
{
    return Engine::instance().getTime();
}

// A body at a fixed place, for the follow camera.
class FixedBody : public GE::Object
{
public:
    // The one number places the body off both axes, with z at minus twice x, so a camera that
    // mixed up the two coordinates would not match.
    explicit FixedBody(float x) : px(x) {}
    void draw() override {}
    void update() override {}
    void getPosition(float& x, float& y, float& z) override
    {
        x = px;
        y = 0.0f;
        z = -2.0f * px;
    }
    void init() override {}
    float px;
};

class ControlsTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        resetAll();
    }
    // The reset runs again after the base teardown, so the engine's observer is then a fresh
    // Controls without this test's rate, pause or overlay settings.
    void TearDown() override
    {
        EngineFixture::TearDown();
        resetAll();
    }
    // The engine reset, at scale 1, heard by fresh controls.
    static void resetAll()
    {
        resetEngine();
        Engine::instance().getScale().setFixed(1.0f);
        // The new controls are built first and the assignment then destroys the old ones, so
        // anything still pointing at the old object is dangling from here on.
        testControls = std::make_unique<Controls>(Engine::instance().getTime(),
                                                  Engine::instance().getScale(),
                                                  engineMarks());
        // This has to follow the assignment at once: no key or frame may reach the engine while
        // its observer could still be the destroyed controls.
        Engine::instance().setObserver(testControls.get());
    }
    static void frame()
    {
        Engine::instance().update(engineLoopNow);
        Engine::instance().renderScene();
    }
};

// A key as GLUT reports it. The flag is needed because the two code ranges overlap: GLUT_KEY_LEFT
// is 100, which is also the code of 'd'.
struct Key
{
    int code;
    bool special;
};

// Holds the key for exactly one update and then releases it, so a flying key moves the camera a
// single step, as 'w' does from z 150 to 149. Nothing is rendered, and the release keeps one press
// from leaking into the next.
void press(Key key)
{
    if (key.special)
    {
        onSpecialDown(key.code, 0, 0);
        Engine::instance().update(engineLoopNow);
        onSpecialUp(key.code, 0, 0);
    }
    else
    {
        onKeyDown(static_cast<unsigned char>(key.code), 0, 0);
        Engine::instance().update(engineLoopNow);
        onKeyUp(static_cast<unsigned char>(key.code), 0, 0);
    }
}

// Everything a key can change, after one frame with it held.
struct Outcome
{
    // The eye and the point looked at are both kept because flying moves them together: after 'w'
    // eyeZ is 149 and centerZ is -1, so the view direction is unchanged.
    float eyeX, eyeZ, centerZ, speed;
    bool following;
    // Index of the body the camera would follow. It starts at 1 even while the camera is free, so
    // it only says something about the view together with the flag above.
    int target;
    std::string time;
    bool status, help, shot;
};

TEST_F(ControlsTest, EachKeyActsAloneFromTheStart)
{
    // From the start: identity view, speed 1, free camera at z 150, ×1,
    // status line on, no help, no screenshot asked for.
    struct Case
    {
        const char* name;
        Key key;
        Outcome expected;
    };
    // A row reads eyeX, eyeZ, centerZ, speed, following, target, time text, status line, help,
    // screenshot. The row for "3" therefore expects an unmoved eye, following switched on and
    // target 5, the row of Earth.
    const Case cases[] = {
        // The flying keys, as they always were.
        {"w", {'w', false}, {0, 149, -1, 1, false, 1, "×1", true, false, false}},
        {"s", {'s', false}, {0, 151, 1, 1, false, 1, "×1", true, false, false}},
        {"d", {'d', false}, {1, 150, 0, 1, false, 1, "×1", true, false, false}},
        {"a", {'a', false}, {-1, 150, 0, 1, false, 1, "×1", true, false, false}},
        {"left arrow", {GLUT_KEY_LEFT, true}, {1, 150, 0, 1, false, 1, "×1", true, false, false}},
        {"+", {'+', false}, {0, 150, 0, 2, false, 1, "×1", true, false, false}},
        {"=", {'=', false}, {0, 150, 0, 2, false, 1, "×1", true, false, false}},
        {"-", {'-', false}, {0, 150, 0, 0.5f, false, 1, "×1", true, false, false}},
        {"n", {'n', false}, {0, 150, 0, 1, true, 2, "×1", true, false, false}},
        {"f", {'f', false}, {0, 150, 0, 1, false, 1, "×1", true, false, false}},
        // The new keys: none of them flies.
        {"Space", {' ', false}, {0, 150, 0, 1, false, 1, "paused", true, false, false}},
        {"j", {'j', false}, {0, 150, 0, 1, false, 1, "×½", true, false, false}},
        {"k", {'k', false}, {0, 150, 0, 1, false, 1, "×1", true, false, false}},
        {"l", {'l', false}, {0, 150, 0, 1, false, 1, "×2", true, false, false}},
        {"1", {'1', false}, {0, 150, 0, 1, true, 2, "×1", true, false, false}},
        {"3", {'3', false}, {0, 150, 0, 1, true, 5, "×1", true, false, false}},
        {"5", {'5', false}, {0, 150, 0, 1, true, 11, "×1", true, false, false}},
        {"9", {'9', false}, {0, 150, 0, 1, true, 17, "×1", true, false, false}},
        {"Tab", {'\t', false}, {0, 150, 0, 1, false, 1, "×1", false, false, false}},
        {"h", {'h', false}, {0, 150, 0, 1, false, 1, "×1", true, true, false}},
        {"F1", {GLUT_KEY_F1, true}, {0, 150, 0, 1, false, 1, "×1", true, true, false}},
        {"F12", {GLUT_KEY_F12, true}, {0, 150, 0, 1, false, 1, "×1", true, false, true}},
        // Keys nothing is bound to.
        {"0", {'0', false}, {0, 150, 0, 1, false, 1, "×1", true, false, false}},
        {"F2", {GLUT_KEY_F2, true}, {0, 150, 0, 1, false, 1, "×1", true, false, false}},
    };
    for (const Case& c : cases)
    {
        // Without a reset for each row the effects would add up: 's' would undo the step of 'w',
        // and the second of '+' and '=' would find the speed already at 2.
        resetAll();
        press(c.key);
        const Outcome& e = c.expected;
        EXPECT_FLOAT_EQ(camera.eyeX, e.eyeX) << c.name;
        EXPECT_FLOAT_EQ(camera.eyeZ, e.eyeZ) << c.name;
        EXPECT_FLOAT_EQ(camera.centerZ, e.centerZ) << c.name;
        EXPECT_FLOAT_EQ(camera.moveSpeed, e.speed) << c.name;
        EXPECT_EQ(camera.following, e.following) << c.name;
        EXPECT_EQ(camera.targetIndex, e.target) << c.name;
        EXPECT_EQ(sceneTime().describe(), e.time) << c.name;
        EXPECT_EQ(controls().overlay().showsStatus(), e.status) << c.name;
        EXPECT_EQ(controls().overlay().showsHelp(), e.help) << c.name;
        // The request can still be seen because press only updates; no frame has been handed to
        // frameDrawn, which is where a wanted screenshot gets taken.
        EXPECT_EQ(controls().screenshotWanted(), e.shot) << c.name;
    }
}

TEST_F(ControlsTest, TogglesAndTheRateLadder)
{
    const Key space = {' ', false};
    press(space);
    press(space);
    EXPECT_FALSE(sceneTime().isPaused()) << "Space again resumes";
    press({'\t', false});
    press({'\t', false});
    EXPECT_TRUE(controls().overlay().showsStatus());
    press({'h', false});
    press({GLUT_KEY_F1, true});
    EXPECT_FALSE(controls().overlay().showsHelp()) << "h and F1 toggle the same help";

    // The last rate is listed twice on purpose: the seventh press finds the ladder at its top and
    // must stay at ×100 instead of wrapping round or going further.
    const char* const faster[] = {"×2", "×5", "×10", "×20", "×50", "×100", "×100"};
    for (const char* rate : faster)
    {
        press({'l', false});
        EXPECT_EQ(sceneTime().describe(), rate);
    }
    // From ×100 a single press returns to ×1, whatever the distance, and the slower rates below
    // are counted from there.
    press({'k', false});
    EXPECT_EQ(sceneTime().describe(), "×1");
    const char* const slower[] = {"×½", "×¼", "×¼"};
    for (const char* rate : slower)
    {
        press({'j', false});
        EXPECT_EQ(sceneTime().describe(), rate);
    }
    press(space);
    EXPECT_EQ(sceneTime().describe(), "paused");
    // The rate is ×¼ and the clock paused at this point, so a rate key that also resumed would
    // show up here.
    press({'l', false});
    EXPECT_TRUE(sceneTime().isPaused()) << "a rate change keeps the pause";
}

TEST_F(ControlsTest, TBringsTheSkyOfThisMomentAndTheRatesBecomeReal)
{
    // A sphere in every row of the scene, so the sky has each to place.
    std::vector<std::unique_ptr<GE::Planet>> spheres;
    Engine& engine = Engine::instance();
    for (const GE::SceneBody& body : GE::SceneTable::bodies())
    {
        // Pushed in table order, so that a row's index in the scene table is also its index in the
        // engine's object list; earthAt and the placements below both rely on that.
        spheres.push_back(std::make_unique<GE::Planet>(1.0f, body.orbitDistance, 0.01f, 0.0f));
        engine.objects.push_back(spheres.back().get());
    }
    // Looks the body up afresh on each call, so it gives the position after the latest update. It
    // needs the object list to be filled, also after the reset near the end.
    const auto earthAt = [] {
        float p[3];
        Engine::instance().objects[static_cast<std::size_t>(GE::SceneTable::indexOf("earth"))]->getPosition(p[0], p[1], p[2]);
        return std::vector<float>{p[0], p[1], p[2]};
    };
    press({'t', false});
    ASSERT_TRUE(sceneTime().inSky());
    EXPECT_EQ(sceneTime().describe(), "real time");
    const Sky::SkyTime now = Sky::SkyTime::now();
    // The difference is in days, and 86400 makes it seconds. Five seconds leave room for the time
    // that passes between the key press and the reading of the real clock.
    EXPECT_LT(std::fabs(sceneTime().skyClock()->time().terrestrialDays() - now.terrestrialDays()) * 86400.0, 5.0);
    // Earth stands where the sky of the moment puts it, off the counter's
    // circle of radius 152 and out of its plane.
    std::vector<BodyPlacement> placements = Engine::instance().skyPlacements();
    const std::vector<float> earth = earthAt();
    const BodyPlacement& placed = placements[static_cast<std::size_t>(GE::SceneTable::indexOf("earth"))];
    ASSERT_TRUE(placed.placed);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(earth[static_cast<std::size_t>(k)], placed.centre[k]);
    // The distance in the x-z plane must lie within 4 units of the counter's radius of 152: the
    // real orbit is not a circle, so an exact value can't be asked for.
    EXPECT_GT(std::hypot(earth[0], earth[2]), 148.0);
    EXPECT_LT(std::hypot(earth[0], earth[2]), 156.0);

    // The presses start from real time, and the repeated last entry checks that the top rate
    // holds.
    const char* const faster[] = {"1 minute/s", "1 hour/s", "1 day/s", "1 week/s",
                                  "1 month/s",  "1 year/s", "1 year/s"};
    for (const char* rate : faster)
    {
        press({'l', false});
        EXPECT_EQ(sceneTime().describe(), rate);
    }
    press({'k', false});
    EXPECT_EQ(sceneTime().describe(), "real time");
    // Slowing down from real time goes straight to running backwards, with no standstill between;
    // stopping is left to the pause.
    const char* const slower[] = {"real time backwards", "-1 minute/s", "-1 hour/s", "-1 day/s"};
    for (const char* rate : slower)
    {
        press({'j', false});
        EXPECT_EQ(sceneTime().describe(), rate);
    }
    press({' ', false});
    EXPECT_EQ(sceneTime().describe(), "paused");
    // The pause hides the rate from describe but does not lose it, so the clock can go on at the
    // same rate when it resumes.
    EXPECT_EQ(sceneTime().rateText(), "-1 day/s");

    // Back to the start, the bodies keep to their counters again.
    resetAll();
    Engine::instance().update(engineLoopNow);
    EXPECT_FALSE(sceneTime().inSky());
    // On its counter the body circles in the plane y = 0 at the table's own distance, so a height
    // of zero and a radius of 152 tell the two ways of placing it apart.
    EXPECT_FLOAT_EQ(earthAt()[1], 0.0f);
    EXPECT_NEAR(std::hypot(earthAt()[0], earthAt()[2]), 152.0, 1e-3);
    engine.objects.clear();
}

TEST_F(ControlsTest, BracketsStepTheRenderScaleAndEndAuto)
{
    ScaleControl& scale = Engine::instance().getScale();
    // The keys act one after another without a reset: 1 goes down to 0.85 and 0.7, back up to 0.85
    // and 1, and the last press finds the upper end.
    const struct
    {
        char key;
        float expected;
    } steps[] = {{'[', 0.85f}, {'[', 0.7f}, {']', 0.85f}, {']', 1.0f}, {']', 1.0f}};
    for (const auto& step : steps)
    {
        press({step.key, false});
        EXPECT_FLOAT_EQ(scale.scale(), step.expected) << step.key;
        // The status line says so, and only below 1.
        const std::string status = Overlay::statusText(engineLoop().status());
        // Equal results from find and rfind mean the scale text stands in the line at most once.
        // At scale 1 the expected value is npos, so it must be missing altogether.
        EXPECT_EQ(status.find("  ·  scale "), step.expected < 1.0f ? status.rfind("  ·  scale ")
                                                                   : std::string::npos)
            << status;
        if (step.expected < 1.0f)
        {
            // Takes what follows the last space, such as "0.85", which also settles that the scale
            // is present and comes last. Text added behind it in the status line would break this
            // check.
            EXPECT_EQ(status.substr(status.rfind(' ') + 1), RenderScale::label(step.expected));
        }
    }
    // Twenty presses run well past the bottom of the ladder, so the surplus ones must leave the
    // scale where it is.
    for (int i = 0; i < 20; ++i)
        press({'[', false});
    EXPECT_FLOAT_EQ(scale.scale(), 0.25f) << "the lowest rung holds";

    for (char key : {'[', ']'})
    {
        // Set again for each key, because the first key has already ended the automatic scale by
        // the time the second is tried.
        scale.setAutomatic(30);
        press({key, false});
        EXPECT_FALSE(scale.automatic()) << key << " ends the automatic scale";
    }
    EXPECT_EQ(camera.moveSpeed, 1.0f) << "neither key flies";
}

TEST_F(ControlsTest, ASlowPictureAtFullScaleSaysOnceHowToMakeItFluid)
{
    // Hands made-up frames straight to the controls, one for each 100 ms of pretended time, both
    // ends included. The engine does not run and nothing waits, so twenty seconds of slow picture
    // cost next to nothing.
    const auto feed = [](int fps, float scale, bool automatic, int fromMs, int toMs) {
        for (int now = fromMs; now <= toMs; now += 100)
        {
            FrameStatus status;
            status.width = 800;
            status.height = 600;
            status.nowMs = now;
            status.fps = fps;
            status.renderScale = scale;
            status.automaticScale = automatic;
            controls().frameDrawn(status);
        }
    };
    struct Case
    {
        const char* name;
        int fps;
        float scale;
        bool automatic;
        int forMs;
        bool said;
    };
    // Together the rows pin the rule down: the rate must be known and below 15, the scale full and
    // fixed by hand, and the slowness must last longer than 4 seconds but need not last beyond 6.
    const Case cases[] = {
        {"slow for long enough", 10, 1.0f, false, 6000, true},
        {"slow, but not for long", 10, 1.0f, false, 4000, false},
        {"fast enough", 15, 1.0f, false, 20000, false},
        {"no rate yet", -1, 1.0f, false, 20000, false},
        {"already scaled down", 10, 0.5f, false, 20000, false},
        {"automatic", 10, 1.0f, true, 20000, false},
    };
    for (const Case& c : cases)
    {
        // Fresh controls for each row are essential, since the hint is given once per Controls and
        // a row that got it would silence the later ones.
        resetAll();
        feed(c.fps, c.scale, c.automatic, 1000, 1000 + c.forMs);
        EXPECT_EQ(controls().overlay().lastMessage() == Controls::slowHint, c.said) << c.name;
    }

    // A moment of speed starts the count again; once said, never again.
    resetAll();
    // The slow stretch up to 4000 is broken by one fast frame at 4100. Counted from 4200, the next
    // stretch has lasted 3800 ms at 8000, so nothing is said, though 8 seconds have passed in all.
    // By 10000 it has lasted 5800 ms and the hint appears.
    feed(10, 1.0f, false, 0, 4000);
    feed(20, 1.0f, false, 4100, 4100);
    feed(10, 1.0f, false, 4200, 8000);
    EXPECT_EQ(controls().overlay().lastMessage(), "");
    feed(10, 1.0f, false, 8100, 10000);
    EXPECT_EQ(controls().overlay().lastMessage(), Controls::slowHint);
    // Another message covers the hint, so if the hint came a second time in the twenty slow
    // seconds that follow, it would replace "other" and be noticed.
    controls().overlay().showMessage("other", 10000);
    feed(10, 1.0f, false, 10100, 30000);
    EXPECT_EQ(controls().overlay().lastMessage(), "other");
}

// Two copies of a small scene whose counters start near a full turn: a
// planet, a moon and a ring system of the catalogue's kinds.
struct Scene
{
    // The moon and the rings take their starting counters directly; the planet is given none and
    // has to be stepped there.
    Scene(unsigned int moonStart, unsigned int ringsStart)
        : planet(1.27f, 152.0f, 0.01f, 23.4f),
          moon(0.3429f, 152.0f, 3.0f, 0.01f, moonStart),
          rings(3.13f, -1500.0f, 0.01f, "models//none.ms3d", ringsStart)
    {
        // The planet is brought near its own wrap the way frames would.
        for (int i = 0; i < 35990; ++i)
        {
            planet.update();
            planet.wrapCount();
        }
    }
    // The order matters: the moon is at index 1, which the follow camera test uses as its target.
    // The pointers lead into this Scene, so the list must not be used after it is gone.
    std::vector<GE::Object*> list() { return {&planet, &moon, &rings}; }

    GE::Planet planet;
    GE::Moon moon;
    GE::Rings rings;
};

// Counters and places are compared exactly, without a tolerance, because both scenes must have
// gone through the same whole steps. The rings are compared by counter alone.
void expectSameBodies(Scene& a, Scene& b, const std::string& where)
{
    EXPECT_EQ(a.planet.getCount(), b.planet.getCount()) << where;
    EXPECT_EQ(a.moon.getCount(), b.moon.getCount()) << where;
    EXPECT_EQ(a.rings.getCount(), b.rings.getCount()) << where;
    float ax = 0, ay = 0, az = 0, bx = 0, by = 0, bz = 0;
    a.planet.getPosition(ax, ay, az);
    b.planet.getPosition(bx, by, bz);
    EXPECT_EQ(ax, bx) << where;
    EXPECT_EQ(az, bz) << where;
    a.moon.getPosition(ax, ay, az);
    b.moon.getPosition(bx, by, bz);
    EXPECT_EQ(ax, bx) << where;
    EXPECT_EQ(az, bz) << where;
}

TEST_F(ControlsTest, ARateStepsTheBodiesAsThatManySingleFrames)
{
    struct Case
    {
        const char* keys; // pressed from ×1
        int frames;       // at that rate
        // Must equal frames times the rate, or the two runs cover different times: 8 frames at ×5
        // are 40 steps, and 60 frames at ×¼ are 15.
        int singleFrames; // the same time at ×1
        unsigned int moonStart, ringsStart;
    };
    // Each run crosses the wrap at 36000 of every body at 0.01 per step.
    const Case cases[] = {
        {"ll", 8, 40, 35985, 35991},    // ×5
        {"llllll", 2, 200, 35950, 35801}, // ×100
        {"l", 9, 18, 35995, 35990},     // ×2
        {"j", 40, 20, 35995, 35990},    // ×½
        {"jj", 60, 15, 35995, 35990},   // ×¼
    };
    Engine& engine = Engine::instance();
    for (const Case& c : cases)
    {
        Scene single(c.moonStart, c.ringsStart);
        Scene fast(c.moonStart, c.ringsStart);

        resetAll();
        engine.objects = single.list();
        for (int i = 0; i < c.singleFrames; ++i)
            frame();

        resetAll();
        // The keys go straight to the controls and not through press, which would run an update
        // for each key and spoil the count of frames.
        for (const char* key = c.keys; *key != '\0'; ++key)
            controls().keyDown(static_cast<unsigned char>(*key));
        engine.objects = fast.list();
        for (int i = 0; i < c.frames; ++i)
            frame();
        // The engine holds bare pointers to two scenes that end with this pass of the loop, so the
        // list is emptied first.
        engine.objects.clear();
        expectSameBodies(single, fast, c.keys);
        // Guards the case table itself. A moon starting at 35985 would reach 36025 after 40 steps;
        // only a counter that has wrapped can be below 1000, and without a wrap the comparison
        // would prove less.
        EXPECT_LT(single.moon.getCount(), 1000u) << c.keys << ": the run crossed the wrap";
    }
}

TEST_F(ControlsTest, PauseHoldsTheBodiesWhileTheCameraFlies)
{
    Scene scene(35995, 35995);
    Engine& engine = Engine::instance();
    engine.objects = scene.list();
    frame();
    // Stands for the scene after its one running frame: the same start and one step for each body,
    // made by hand without the engine.
    Scene reference(35995, 35995);
    reference.planet.update();
    reference.moon.update();
    reference.rings.update();

    controls().keyDown(' ');
    onKeyDown('w', 0, 0);
    for (int i = 0; i < 20; ++i)
        frame();
    onKeyUp('w', 0, 0);
    expectSameBodies(scene, reference, "paused");
    // At speed 1, twenty frames with 'w' held bring the eye from 150 to 130, which is below the
    // bound of 131.
    EXPECT_LT(camera.eyeZ, 150.0f - 19.0f) << "the camera still flies";

    controls().keyDown(' ');
    frame();
    // Exactly one step more: the twenty paused frames are not made up for after resuming.
    EXPECT_EQ(scene.moon.getCount(), reference.moon.getCount() + 1) << "running again";
}

TEST_F(ControlsTest, TheFollowCameraAtAnyRateStaysBesideTheBodyAsAtOne)
{
    // The camera comes from the followed body's place before its last step
    // of the frame, at every rate (at x1 its one step), and also in frames
    // that step nothing.
    const char* const rates[] = {"", "l", "llllll", "jj", " "};
    for (const char* keys : rates)
    {
        Scene scene(35995, 35995);
        Scene reference(35995, 35995);
        resetAll();
        for (const char* key = keys; *key != '\0'; ++key)
            controls().keyDown(static_cast<unsigned char>(*key));
        Engine::instance().objects = scene.list();
        camera.following = true;
        camera.targetIndex = 1; // the moon
        // Both moons take the same first step by hand, so the frame begins from a place the
        // reference shares.
        scene.moon.update();
        reference.moon.update();
        const double before = Engine::instance().getTime().sceneSteps();
        frame();
        Engine::instance().objects.clear();
        // The steps the frame took, each closed by its wrap as frames do,
        // all but the last.
        const int steps = static_cast<int>(Engine::instance().getTime().sceneSteps() - before);
        // Stops one step short, since the camera shows the place before the last step. At ×1, and
        // in a frame that steps nothing, the loop does not run and the reference stays put; at
        // ×100 it runs 99 times and passes the wrap at 36000, which is why wrapCount is needed.
        for (int step = 1; step < steps; ++step)
        {
            reference.moon.wrapCount();
            reference.moon.update();
        }
        float x = 0, y = 0, z = 0;
        reference.moon.getPosition(x, y, z);
        EXPECT_FLOAT_EQ(camera.centerX, x) << "rate keys '" << keys << "', " << steps << " steps";
        EXPECT_FLOAT_EQ(camera.centerZ, z) << "rate keys '" << keys << "', " << steps << " steps";
    }
}

// A clock the test moves by hand, for the jump keys' flights.
int flightClockMs = 0;
// A plain function over a global, as setClock is given a function. Time stands still between the
// moments the test moves it on.
int flightClock()
{
    return flightClockMs;
}

TEST_F(ControlsTest, JumpKeysGiveTheCameraOfReachingThePlanetWithN)
{
    engineLoop().setClock(flightClock);
    std::vector<std::unique_ptr<FixedBody>> bodies;
    // Each index gets its own place, with the side alternating (index 2 at x 200, index 3 at
    // -300), so following a wrong body can't give the right camera by chance.
    for (int i = 0; i < 19; ++i)
        bodies.push_back(std::make_unique<FixedBody>(static_cast<float>(i % 2 == 0 ? 100 * i : -100 * i)));
    for (auto& body : bodies)
        Engine::instance().objects.push_back(body.get());

    const char* const names[] = {"Mercury", "Venus",  "Earth",   "Mars", "Jupiter",
                                 "Saturn",  "Uranus", "Neptune", "Pluto"};
    for (int digit = 1; digit <= 9; ++digit)
    {
        resetAll();
        press({'n', false});
        while (GE::SceneTable::bodyName(camera.targetIndex) != std::string(names[digit - 1]))
            press({'n', false});
        // A copy, because the reset that follows returns the global camera to its start.
        const CameraState byN = camera;

        resetAll();
        press({'0' + digit, false});
        // The flight there ends in the same camera.
        EXPECT_TRUE(Engine::instance().getCamera().flying()) << digit;
        // Enough time for the flight to be over at the next update, which must then put the camera
        // exactly where 'n' had put it.
        flightClockMs += 1500;
        Engine::instance().update(engineLoopNow);
        EXPECT_FALSE(Engine::instance().getCamera().flying()) << digit;
        EXPECT_EQ(camera.targetIndex, byN.targetIndex) << digit;
        EXPECT_TRUE(camera.following);
        EXPECT_FLOAT_EQ(camera.eyeX, byN.eyeX) << digit;
        EXPECT_FLOAT_EQ(camera.eyeY, byN.eyeY) << digit;
        EXPECT_FLOAT_EQ(camera.eyeZ, byN.eyeZ) << digit;
        EXPECT_FLOAT_EQ(camera.centerX, byN.centerX) << digit;
        EXPECT_FLOAT_EQ(camera.centerZ, byN.centerZ) << digit;
        // An rfind limited to position 0 asks whether the line begins with the planet's name.
        EXPECT_EQ(Overlay::statusText(engineLoop().status()).rfind(names[digit - 1], 0), 0u)
            << Overlay::statusText(engineLoop().status());

        // 'n' carries on from the planet jumped to.
        press({'n', false});
        EXPECT_EQ(camera.targetIndex, nextTargetIndex(byN.targetIndex)) << digit;
    }
    press({'f', false});
    EXPECT_EQ(Overlay::statusText(engineLoop().status()).rfind("free camera", 0), 0u);
    // The hand-moved clock stands still outside this test, so it must not remain with the loop.
    engineLoop().setClock(nullptr);
}
} // namespace

// r starts a flight at the next frame and the frames go into it; ending the
// process (Escape) closes it with every frame, also those of the last second,
// and with the orbit lines and names each frame showed.
TEST_F(ControlsTest, RRecordsTheFramesUntilTheEnd)
{
    TempDir dir;
    // The flight file goes to the screenshot folder too, which keeps it inside the temporary
    // directory.
    controls().setScreenshotFolder(dir.path());
    controls().keyDown('r');
    FrameStatus status = engineLoop().status();
    status.width = 800;
    status.height = 600;
    for (int i = 0; i < 10; ++i)
    {
        // The clock starts at 5000 to show that the record counts from its own first frame: the
        // last one, at 5900, is read back as 900 ms.
        status.nowMs = 5000 + 100 * i;
        status.eye[2] = 150.0f - static_cast<float>(i);
        status.sceneSteps = 40.0 + i;
        // The key comes before the frame is handed over, so frame 3 is the first with orbit lines
        // and frame 8 the first without them again.
        if (i == 3 || i == 8)
            controls().keyDown('o');
        if (i == 6)
            controls().keyDown('p');
        controls().frameDrawn(status);
        EXPECT_TRUE(controls().recording());
    }
    // Turns the names off after the last frame. Frame 9 must still be recorded with names, so a
    // record that took the marks at closing time and not at drawing time would fail.
    controls().keyDown('p');
    controls().ending();
    EXPECT_FALSE(controls().recording());

    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files.push_back(entry.path().string());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].find(dir.path() + "/velmora-flight-"), 0u);
    Flight::FlightRecord record;
    std::string error;
    // Reading the file back through the flight reader checks that ending left a complete record,
    // not merely a file with the right name.
    ASSERT_TRUE(Flight::FlightFile::read(files[0], record, error)) << error;
    EXPECT_EQ(record.width, 800);
    ASSERT_EQ(record.frames.size(), 10u);
    EXPECT_EQ(record.frames.back().ms, 900);
    EXPECT_EQ(record.frames.back().eye.z, 141.0f);
    EXPECT_EQ(record.frames.back().steps, 49.0);
    for (std::size_t i = 0; i < record.frames.size(); ++i)
    {
        // Follows from the keys above: orbit lines in frames 3 to 7, names from frame 6 to the
        // end.
        EXPECT_EQ(record.frames[i].orbits, i >= 3 && i < 8) << "frame " << i;
        EXPECT_EQ(record.frames[i].names, i >= 6) << "frame " << i;
    }
}
