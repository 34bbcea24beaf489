// Input and camera: the key table, speed steps, movement along the view,
// follow mode and its offsets, mouse look and the edge warp; taps shorter
// than a frame, releases judged by the keyboard, the special-key filter and
// the part of the window the pointer can reach.
#include "EngineLoop.h"
#include "Helper/Config.h"
#include "gengine/engine/Engine.h"
#include "gengine/engine/FrameObserver.h"
#include "gengine/engine/Input.h"
#include "platform/PhysicalKeys.h"

#include "EngineReset.h"
#include "GlContext.h"
#include "TestFiles.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

// After gtest, whose templates use names that Xlib defines as macros.
#include <GL/glx.h>
#include <X11/keysym.h>

#include <cmath>
#include <vector>

namespace
{
// A body at a place the test sets, for the follow camera; it moves by
// stepX along x with each step, if the test asks it to.
class FixedBody : public GE::Object
{
public:
    FixedBody(float x, float z) : px(x), pz(z) {}
    void draw() override {}
    void update() override
    {
        ++updates;
        px += stepX;
    }
    void getPosition(float& x, float& y, float& z) override
    {
        x = px;
        y = 99.0f; // never used by the camera
        z = pz;
    }
    void init() override {}

    float px, pz;
    float stepX = 0.0f;
    int updates = 0;
};

class Input : public EngineFixture
{
protected:
    // One frame's input step with key held.
    static void holdFor(unsigned char key, int frames)
    {
        onKeyDown(key, 0, 0);
        for (int i = 0; i < frames; ++i)
            Engine::instance().update(engineLoopNow);
        onKeyUp(key, 0, 0);
    }
};

TEST_F(Input, SpeedStepsUpAndDown)
{
    struct Case
    {
        unsigned char key;
        float start;
        std::vector<float> speeds; // after each held frame
    };
    const Case cases[] = {
        {'+', 1.0f, {2, 4, 6, 8, 10, 10, 10}},
        {'=', 0.1f, {0.5f, 1, 2, 4}},
        {'-', 1.0f, {0.5f, 0.1f, 0.1f}},
        {'-', 10.0f, {8, 6, 4, 2, 1, 0.5f, 0.1f}},
    };
    for (const Case& c : cases)
    {
        camera.moveSpeed = c.start;
        onKeyDown(c.key, 0, 0);
        for (std::size_t frame = 0; frame < c.speeds.size(); ++frame)
        {
            Engine::instance().update(engineLoopNow);
            EXPECT_FLOAT_EQ(camera.moveSpeed, c.speeds[frame])
                << "key " << c.key << " from " << c.start << ", frame " << frame + 1;
        }
        onKeyUp(c.key, 0, 0);
    }
}

TEST_F(Input, MovementFollowsThePreviousView)
{
    // Before the first frame the modelview is the identity: 'w' moves by (0, 0, -s).
    holdFor('w', 1);
    EXPECT_FLOAT_EQ(camera.eyeZ, 149.0f);
    EXPECT_FLOAT_EQ(camera.centerZ, -1.0f);

    // Looking along +x: 'w' goes +x, 'd' goes +z (to the right), 'a' back.
    resetInput();
    View alongX = Engine::instance().liveView();
    alongX.centre[0] = alongX.eye[0] + 1.0;
    alongX.centre[2] = alongX.eye[2];
    Engine::instance().renderScene(alongX);
    camera.moveSpeed = 2.0f;
    holdFor('w', 3);
    EXPECT_NEAR(camera.eyeX, 6.0f, 1e-5f);
    EXPECT_NEAR(camera.eyeZ, 150.0f, 1e-5f);
    holdFor('d', 1);
    EXPECT_NEAR(camera.eyeZ, 152.0f, 1e-5f);
    holdFor('a', 2);
    EXPECT_NEAR(camera.eyeZ, 148.0f, 1e-5f);
    holdFor('s', 1);
    EXPECT_NEAR(camera.eyeX, 4.0f, 1e-5f);
    EXPECT_NEAR(camera.centerX - camera.eyeX, 0.0f, 1e-5f) << "eye and centre move together";
}

TEST_F(Input, LeftArrowActsAsDAndEitherReleaseStopsIt)
{
    ASSERT_EQ(GLUT_KEY_LEFT, 'd');
    onSpecialDown(GLUT_KEY_LEFT, 0, 0);
    Engine::instance().update(engineLoopNow);
    EXPECT_FLOAT_EQ(camera.eyeX, 1.0f) << "identity view: right is +x";
    onKeyDown('d', 0, 0);
    onKeyUp('d', 0, 0);
    Engine::instance().update(engineLoopNow);
    EXPECT_FLOAT_EQ(camera.eyeX, 1.0f) << "releasing 'd' also stops the arrow";
    onSpecialUp(GLUT_KEY_LEFT, 0, 0);
}

TEST_F(Input, NextBodySequenceSkipsRingsAndWraps)
{
    const int expected[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 17, 2};
    for (int target : expected)
    {
        onKeyDown('n', 0, 0);
        onKeyUp('n', 0, 0);
        EXPECT_EQ(camera.targetIndex, target);
        EXPECT_TRUE(camera.following);
    }
    onKeyDown('f', 0, 0);
    EXPECT_FALSE(camera.following);
    EXPECT_EQ(camera.targetIndex, 2) << "'f' keeps the target";
}

TEST_F(Input, FollowOffsetsForEveryIndex)
{
    struct Case
    {
        int index;
        float dist, height, zOffset;
    };
    const Case cases[] = {
        {2, 3, 1, 6},    {3, 5, 2, 6},   {4, 3, 0, 0},     {5, 3, 1, 6},  {6, 5, 1, 6},
        {7, 3, 0, 0},    {8, 3, 0, 0},   {9, 3, 0, 0},     {10, 3, 0, 0}, {11, 30, 0, -50},
        {12, 40, 15, -40}, {14, 35, 1, -24}, {16, 35, 0, 0}, {17, 2, 0, 0}, {0, 15, 0, 0},
        {1, 15, 0, 0},   {13, 15, 0, 0}, {15, 15, 0, 0},   {18, 15, 0, 0},
    };
    std::vector<FixedBody> bodies;
    for (int i = 0; i < 19; ++i)
        bodies.emplace_back(0.0f, 0.0f);
    for (FixedBody& body : bodies)
        Engine::instance().objects.push_back(&body);

    for (const Case& c : cases)
    {
        for (float x : {250.0f, -1500.0f})
        {
            bodies[static_cast<std::size_t>(c.index)].px = x;
            bodies[static_cast<std::size_t>(c.index)].pz = -70.0f;
            Engine::instance().followTarget(c.index);
            const float dist = x < 0 ? -c.dist : c.dist;
            EXPECT_FLOAT_EQ(camera.eyeX, x - dist) << "index " << c.index << " x " << x;
            EXPECT_FLOAT_EQ(camera.eyeY, c.height) << "index " << c.index;
            EXPECT_FLOAT_EQ(camera.eyeZ, -70.0f + c.zOffset) << "index " << c.index;
            EXPECT_FLOAT_EQ(camera.centerX, x);
            EXPECT_FLOAT_EQ(camera.centerY, 0.0f);
            EXPECT_FLOAT_EQ(camera.centerZ, -70.0f);
        }
    }
}

TEST_F(Input, FollowPlacesTheCameraBeforeTheBodysLastStep)
{
    // At x1 the camera is placed from where the body was before its step;
    // at a faster rate from where it was before its last step of the
    // frame, so it stays as close beside the body as at x1.
    const struct
    {
        int faster; // presses of l from x1
        int steps;  // the body's steps in the frame
        float bodyX;
        float eyeX;
    } cases[] = {{0, 1, 1100.0f, 960.0f}, {1, 2, 1200.0f, 1060.0f}, {2, 5, 1500.0f, 1360.0f}};
    for (const auto& c : cases)
    {
        resetInput();
        Engine::instance().objects.clear();
        std::vector<FixedBody> bodies(19, FixedBody(0.0f, 0.0f));
        for (FixedBody& body : bodies)
            Engine::instance().objects.push_back(&body);
        bodies[12].px = 1000.0f;
        bodies[12].stepX = 100.0f;
        for (int i = 0; i < c.faster; ++i)
            Engine::instance().getTime().faster();
        camera.following = true;
        camera.targetIndex = 12;
        holdFor('w', 1); // movement keys have no visible effect while following
        EXPECT_FLOAT_EQ(bodies[12].px, c.bodyX) << "the body has stepped, x" << c.steps;
        EXPECT_FLOAT_EQ(camera.eyeX, c.eyeX) << "x" << c.steps;
        EXPECT_FLOAT_EQ(camera.centerX, c.eyeX + 40.0f) << "x" << c.steps;
        EXPECT_FLOAT_EQ(camera.eyeZ, -40.0f);
        for (const FixedBody& body : bodies)
            EXPECT_EQ(body.updates, c.steps) << "every object steps as often, x" << c.steps;
    }
}

TEST_F(Input, MouseLookTurnsInFixedSteps)
{
    camera.lastMouseX = 400;
    camera.lastMouseY = 300;
    onMouseMotion(420, 290); // right and up, far from every edge
    EXPECT_FLOAT_EQ(camera.yaw, 0.02f);
    EXPECT_FLOAT_EQ(camera.pitchSteps, 1.0f);
    EXPECT_FLOAT_EQ(camera.centerY, 0.02f);
    EXPECT_FLOAT_EQ(camera.centerX, camera.eyeX + std::sin(0.02f));
    EXPECT_FLOAT_EQ(camera.centerZ, camera.eyeZ - std::cos(0.02f));
    EXPECT_EQ(camera.lastMouseX, 420);
    EXPECT_EQ(camera.lastMouseY, 290);

    onMouseMotion(300, 400); // however far it moved: one step
    EXPECT_FLOAT_EQ(camera.yaw, 0.0f);
    EXPECT_FLOAT_EQ(camera.pitchSteps, 0.0f);

    camera.following = true;
    onMouseMotion(500, 200);
    EXPECT_FLOAT_EQ(camera.yaw, 0.0f) << "no mouse look while following";
}

TEST_F(Input, PointerNearAnEdgeWarpsToTheCentre)
{
    struct Case
    {
        int x, y;
        bool warps;
    };
    const Case cases[] = {{49, 300, true},  {751, 300, true}, {50, 300, false}, {750, 300, false},
                          {400, 49, true},  {400, 551, true}, {400, 50, false}, {400, 550, false}};
    for (const Case& c : cases)
    {
        camera.lastMouseX = c.x;
        camera.lastMouseY = c.y;
        onMouseMotion(c.x, c.y);
        if (c.warps)
        {
            EXPECT_EQ(camera.lastMouseX, 400) << c.x << "," << c.y;
            EXPECT_EQ(camera.lastMouseY, 300) << c.x << "," << c.y;
        }
        else
        {
            EXPECT_EQ(camera.lastMouseX, c.x) << c.x << "," << c.y;
            EXPECT_EQ(camera.lastMouseY, c.y) << c.x << "," << c.y;
        }
    }
}
// A press and release between two frames acts once, in the next frame.
TEST_F(Input, TapShorterThanAFrameActsOnce)
{
    struct Case
    {
        int key;
        bool special;
        float eyeX, eyeZ, speed; // after the frame that sees the tap
    };
    const Case cases[] = {
        {'w', false, 0, 149, 1},     {'s', false, 0, 151, 1},
        {'d', false, 1, 150, 1},     {'a', false, -1, 150, 1},
        {GLUT_KEY_LEFT, true, 1, 150, 1},
        {'+', false, 0, 150, 2},     {'=', false, 0, 150, 2},     {'-', false, 0, 150, 0.5f},
    };
    for (const Case& c : cases)
    {
        resetInput();
        if (c.special)
        {
            onSpecialDown(c.key, 0, 0);
            onSpecialUp(c.key, 0, 0);
        }
        else
        {
            onKeyDown(static_cast<unsigned char>(c.key), 0, 0);
            onKeyUp(static_cast<unsigned char>(c.key), 0, 0);
        }
        for (int frame = 0; frame < 2; ++frame)
        {
            Engine::instance().update(engineLoopNow);
            EXPECT_FLOAT_EQ(camera.eyeX, c.eyeX) << "key " << c.key << ", frame " << frame + 1;
            EXPECT_FLOAT_EQ(camera.eyeZ, c.eyeZ) << "key " << c.key << ", frame " << frame + 1;
            EXPECT_FLOAT_EQ(camera.moveSpeed, c.speed) << "key " << c.key << ", frame " << frame + 1;
        }
    }
}

// A held code is released once no key that makes it is down, whatever
// character its release arrived as (or if none arrived).
TEST_F(Input, HeldCodeIsReleasedWhenItsKeysAreUp)
{
    struct Case
    {
        const char* what;
        int code;
        bool special;
        std::vector<KeySym> down;
        bool held;
    };
    const Case cases[] = {
        {"w, every key up", 'w', false, {}, false},
        {"w, w still down", 'w', false, {XK_w}, true},
        {"w, only Shift down (released as 'W')", 'w', false, {XK_Shift_L}, false},
        {"W, w still down after Shift went up", 'W', false, {XK_w}, true},
        {"^W, w still down after Control went up", 23, false, {XK_w}, true},
        {"+, the '=' key still down after Shift went up", '+', false, {XK_equal}, true},
        {"+, the keypad's + down", '+', false, {XK_KP_Add}, true},
        {"=, only Shift down (released as '+')", '=', false, {XK_Shift_L}, false},
        {"-, the keypad's - down", '-', false, {XK_KP_Subtract}, true},
        {"s, only right Control down", 's', false, {XK_Control_R}, false},
        {"left arrow, down", GLUT_KEY_LEFT, true, {XK_Left}, true},
        {"left arrow, d down (the same code)", GLUT_KEY_LEFT, true, {XK_d}, true},
        {"left arrow, only the right arrow down", GLUT_KEY_LEFT, true, {XK_Right}, false},
        {"a character no key makes cannot be judged", 0xC8, false, {}, true},
    };
    Display* display = glXGetCurrentDisplay();
    ASSERT_NE(display, nullptr);
    PhysicalKeys keyboard(display);
    for (const Case& c : cases)
    {
        resetInput();
        if (c.special)
            onSpecialDown(c.code, 0, 0);
        else
            onKeyDown(static_cast<unsigned char>(c.code), 0, 0);
        Engine::instance().update(engineLoopNow); // the press has been seen
        std::vector<unsigned char> down;
        for (KeySym symbol : c.down)
            down.push_back(XKeysymToKeycode(display, symbol));
        keyboard.setDown(down);
        Engine::instance().getCamera().releaseKeysUp(keyboard);
        EXPECT_EQ(keyState[c.code], c.held) << c.what;
    }

    // A press no frame has seen acts in the next one even with its key up.
    resetInput();
    onKeyDown('w', 0, 0);
    keyboard.setDown({});
    Engine::instance().getCamera().releaseKeysUp(keyboard);
    Engine::instance().update(engineLoopNow);
    EXPECT_FLOAT_EQ(camera.eyeZ, 149.0f);
    EXPECT_FALSE(keyState['w']) << "released after that frame";
}

// Of the special keys only the left arrow reaches the held-key table: the
// others share codes with letters (right Control is 's', right Super 'w').
TEST_F(Input, OnlyTheLeftArrowReachesTheKeyTable)
{
    const int specials[] = {
        GLUT_KEY_F1,       GLUT_KEY_F2,       GLUT_KEY_F3,        GLUT_KEY_F4,
        GLUT_KEY_F5,       GLUT_KEY_F6,       GLUT_KEY_F7,        GLUT_KEY_F8,
        GLUT_KEY_F9,       GLUT_KEY_F10,      GLUT_KEY_F11,       GLUT_KEY_F12,
        GLUT_KEY_LEFT,     GLUT_KEY_UP,       GLUT_KEY_RIGHT,     GLUT_KEY_DOWN,
        GLUT_KEY_PAGE_UP,  GLUT_KEY_PAGE_DOWN, GLUT_KEY_HOME,     GLUT_KEY_END,
        GLUT_KEY_INSERT,   GLUT_KEY_NUM_LOCK, GLUT_KEY_BEGIN,     GLUT_KEY_DELETE,
        GLUT_KEY_SHIFT_L,  GLUT_KEY_SHIFT_R,  GLUT_KEY_CTRL_L,    GLUT_KEY_CTRL_R,
        GLUT_KEY_ALT_L,    GLUT_KEY_ALT_R,    GLUT_KEY_SUPER_L,   GLUT_KEY_SUPER_R,
    };
    for (int key : specials)
    {
        resetInput();
        onSpecialDown(key, 0, 0);
        Engine::instance().update(engineLoopNow);
        const bool left = key == GLUT_KEY_LEFT;
        EXPECT_FLOAT_EQ(camera.eyeX, left ? 1.0f : 0.0f) << "special key " << key;
        EXPECT_FLOAT_EQ(camera.eyeZ, 150.0f) << "special key " << key;
        onSpecialUp(key, 0, 0);

        // Nor does its release let go of a letter held with the same code.
        onKeyDown('s', 0, 0);
        onKeyDown('w', 0, 0);
        Engine::instance().update(engineLoopNow);
        onSpecialUp(key, 0, 0);
        EXPECT_TRUE(keyState['s'] && keyState['w']) << "special key " << key;
    }
}

TEST_F(Input, PointerAreaIsTheWindowOnTheScreen)
{
    struct Case
    {
        const char* what;
        int windowX, windowY, width, height;
        PointerArea area;
    };
    // On a 1920 x 1200 screen.
    const Case cases[] = {
        {"wholly on the screen", 10, 10, 800, 600, {0, 0, 800, 600}},
        {"off the left and top", -700, -500, 800, 600, {700, 500, 800, 600}},
        {"off the right and bottom", 1820, 1100, 800, 600, {0, 0, 100, 100}},
        {"larger than the screen", -100, -50, 4000, 3000, {100, 50, 2020, 1250}},
        {"wholly off the screen", 5000, 10, 800, 600, {0, 0, 800, 600}},
        {"no size", 10, 10, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const PointerArea a = reachableArea(c.windowX, c.windowY, c.width, c.height, 1920, 1200);
        EXPECT_EQ(a.left, c.area.left) << c.what;
        EXPECT_EQ(a.top, c.area.top) << c.what;
        EXPECT_EQ(a.right, c.area.right) << c.what;
        EXPECT_EQ(a.bottom, c.area.bottom) << c.what;
    }
}
} // namespace

namespace
{
// Counts what reaches the layer above the engine.
class HeardKeys : public FrameObserver
{
public:
    void keyDown(unsigned char key) override { ++downs[key]; }
    void keyUp(unsigned char) override {}
    void specialDown(int key) override { ++specialDowns[static_cast<unsigned char>(key)]; }
    void specialUp(int) override {}
    void frameDrawn(const FrameStatus&) override {}

    int downs[256] = {};
    int specialDowns[256] = {};
};

// A key held past the repeat delay comes as a release and a press while it
// stays down: the interface hears it once per real press, the camera at
// every press ('n' keeps stepping, as held keys keep acting).
TEST_F(Input, AHeldKeyReachesTheInterfaceOncePerPress)
{
    struct Case
    {
        const char* name; // as xdotool names it
        bool special;
        int code;
    };
    const Case cases[] = {
        {"space", false, ' '}, {"h", false, 'h'},           {"Tab", false, 9},
        {"F12", true, GLUT_KEY_F12}, {"F1", true, GLUT_KEY_F1},
    };
    const std::string display = ensureGlContext();
    auto& input = Engine::instance().getInput();
    for (const Case& c : cases)
    {
        HeardKeys heard;
        const auto down = [&]() {
            if (c.special)
                input.specialDown(c.code, &heard);
            else
                input.keyDown(static_cast<unsigned char>(c.code), &heard);
        };
        const auto up = [&]() {
            if (c.special)
                input.specialUp(c.code, &heard);
            else
                input.keyUp(static_cast<unsigned char>(c.code), &heard);
        };
        const auto heardDowns = [&]() {
            return c.special ? heard.specialDowns[c.code] : heard.downs[c.code];
        };
        shellOutput("DISPLAY=" + display + " xdotool keydown " + c.name);
        down();
        for (int repeat = 0; repeat < 3; ++repeat)
        {
            up();
            down();
        }
        EXPECT_EQ(heardDowns(), 1) << c.name << " held";
        shellOutput("DISPLAY=" + display + " xdotool keyup " + c.name);
        up();
        down(); // pressed again
        up();
        EXPECT_EQ(heardDowns(), 2) << c.name << " pressed a second time";
    }

    resetInput();
    shellOutput("DISPLAY=" + display + " xdotool keydown n");
    input.keyDown('n', nullptr);
    for (int repeat = 0; repeat < 3; ++repeat)
    {
        input.keyUp('n', nullptr);
        input.keyDown('n', nullptr);
    }
    shellOutput("DISPLAY=" + display + " xdotool keyup n");
    input.keyUp('n', nullptr);
    EXPECT_EQ(camera.targetIndex, 5) << "'n' steps at every repeat";
}
} // namespace

namespace
{
// With the server sending repeats as presses alone, a press of a key not
// released since is a repeat, whenever it is read; a release under other
// modifiers still ends the press, and so does a release a grab took, once
// the keyboard says the key is up and no key event waits to be read.
TEST_F(Input, WithRepeatsAsPressesAKeyReachesTheInterfaceOncePerPress)
{
    struct Case
    {
        const char* what;
        // d: r goes down (or repeats), read; u: r up, read; U: r up, read as
        // 'R'; l: r up, its release lost; q: r up, its release waiting
        // unread; f: a frame's release step
        std::string steps;
        int heard;
    };
    const Case cases[] = {
        {"held: presses alone", "dddd", 1},
        {"held, released, pressed again", "ddddud", 2},
        {"released as 'R' under Shift, pressed again", "dUd", 2},
        {"a frame while it is held", "ddfd", 1},
        {"its release taken by a grab: a frame finds the key up", "dlfd", 2},
        {"up, with its release and repeats still to be read", "dqfdu", 1},
    };
    const std::string display = ensureGlContext();
    Display* connection = glXGetCurrentDisplay();
    ASSERT_NE(connection, nullptr);
    const auto keyboard = [&](const char* change) {
        shellOutput("DISPLAY=" + display + " xdotool " + change + " r");
    };
    // Key events the window was sent, taken out of its queue unread.
    const auto dropKeyEvents = [&]() {
        XSync(connection, False);
        XEvent unread;
        while (XCheckTypedEvent(connection, KeyPress, &unread) ||
               XCheckTypedEvent(connection, KeyRelease, &unread))
        {
        }
    };
    for (const Case& c : cases)
    {
        dropKeyEvents();
        resetInput();
        ::Input input(Engine::instance().getCamera());
        input.askForRepeatsAsPresses();
        HeardKeys heard;
        bool down = false;
        for (char step : c.steps)
        {
            if (step == 'd')
            {
                if (!down)
                    keyboard("keydown");
                down = true;
                input.keyDown('r', &heard);
                continue;
            }
            if (step == 'f')
            {
                XSync(connection, False);
                input.releaseKeysUp();
                continue;
            }
            keyboard("keyup");
            down = false;
            if (step == 'l')
                dropKeyEvents();
            if (step == 'u')
                input.keyUp('r', &heard);
            else if (step == 'U')
                input.keyUp('R', &heard);
            else if (step == 'q')
            {
                XEvent release = {};
                release.type = KeyRelease;
                release.xkey.display = connection;
                release.xkey.keycode = XKeysymToKeycode(connection, XK_r);
                XPutBackEvent(connection, &release);
            }
        }
        if (down)
            keyboard("keyup");
        dropKeyEvents();
        EXPECT_EQ(heard.downs['r'], c.heard) << c.what;
    }
}
} // namespace

namespace
{
// Where the window stands is asked when it moves or changes size, never
// per pointer event: a motion away from the edges sends the X server
// nothing.
TEST_F(Input, PointerMotionAsksTheServerNothing)
{
    ensureGlContext();
    Display* display = glXGetCurrentDisplay();
    ASSERT_NE(display, nullptr);
    camera.lastMouseX = 400;
    camera.lastMouseY = 300;
    const unsigned long before = XNextRequest(display);
    onMouseMotion(410, 295);
    onMouseMotion(420, 290);
    EXPECT_EQ(XNextRequest(display), before);
    EXPECT_FLOAT_EQ(camera.yaw, 0.04f) << "the motions turned the view";
}
} // namespace
