// Fuzz target: the input of a running window. The bytes decode into a
// sequence of key, special-key, mouse motion, wheel and reshape events
// with frames between them, sent through the callbacks the window library
// calls and drawn by the real frame on a real context (llvmpipe on a
// private Xvfb), the clock advanced by hand. After every event and frame
// the camera must hold finite numbers and OpenGL must report no error.
#include "EngineLoop.h"
#include "Helper/Config.h"
#include "screen/Controls.h"
#include "gengine/engine/Engine.h"

#include "FixtureAssets.h"
#include "GlContext.h"
#include "TestFiles.h"

#include <GL/freeglut.h>
#include <GL/glew.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>

namespace
{
// The largest window the fuzzed sizes reach. Larger ones only make every
// frame slower on a software renderer (the resize storm test covers them).
const int maxWidth = 320;
const int maxHeight = 240;
// Escape ends the process by design.
const unsigned char keyEscape = 27;
// The special keys the window library delivers.
const int specialKeys[] = {
    GLUT_KEY_F1,        GLUT_KEY_F2,       GLUT_KEY_F3,        GLUT_KEY_F4,       GLUT_KEY_F5,
    GLUT_KEY_F6,        GLUT_KEY_F7,       GLUT_KEY_F8,        GLUT_KEY_F9,       GLUT_KEY_F10,
    GLUT_KEY_F11,       GLUT_KEY_F12,      GLUT_KEY_LEFT,      GLUT_KEY_UP,       GLUT_KEY_RIGHT,
    GLUT_KEY_DOWN,      GLUT_KEY_PAGE_UP,  GLUT_KEY_PAGE_DOWN, GLUT_KEY_HOME,     GLUT_KEY_END,
    GLUT_KEY_INSERT,    GLUT_KEY_NUM_LOCK, GLUT_KEY_BEGIN,     GLUT_KEY_DELETE,   GLUT_KEY_SHIFT_L,
    GLUT_KEY_SHIFT_R,   GLUT_KEY_CTRL_L,   GLUT_KEY_CTRL_R,    GLUT_KEY_ALT_L,    GLUT_KEY_ALT_R,
};

int fakeNow = 0;
int fakeClock()
{
    return fakeNow;
}

TempDir* screenshots = nullptr;

// Reads the input front to back; past its end every value is 0.
class Bytes
{
public:
    Bytes(const std::uint8_t* data, std::size_t size) : at(data), left(size) {}
    bool empty() const { return left == 0; }
    unsigned int byte()
    {
        if (left == 0)
            return 0;
        --left;
        return *at++;
    }
    unsigned int unsigned16()
    {
        const unsigned int low = byte();
        return low | (byte() << 8);
    }
    int signed16() { return static_cast<std::int16_t>(unsigned16()); }

private:
    const std::uint8_t* at;
    std::size_t left;
};

void check(bool condition, const char* what, const char* after)
{
    if (!condition)
    {
        std::fprintf(stderr, "fuzz_input: %s after %s\n", what, after);
        std::abort();
    }
}

void checkState(const char* after)
{
    const CameraState& c = camera;
    const float values[] = {c.eyeX,  c.eyeY,      c.eyeZ,       c.centerX,   c.centerY,
                            c.centerZ, c.moveSpeed, c.pitchSteps, c.yaw,       c.fieldOfView};
    for (float value : values)
        check(std::isfinite(value), "the camera left the finite numbers", after);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        std::fprintf(stderr, "fuzz_input: OpenGL error 0x%X\n", error);
    check(error == GL_NO_ERROR, "OpenGL reported an error", after);
}

void frame(unsigned int milliseconds)
{
    fakeNow += static_cast<int>(milliseconds);
    display();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ensureGlContext(maxWidth, maxHeight);
    // The run folder lives as long as the process: the engine is built once.
    static TempDir runDir;
    writeFixtureRunDir(runDir.path());
    screenshots = new TempDir();
    ScopedChdir inRunDir(runDir.path());
    setDefaults();
    Engine& engine = Engine::instance();
    engineLoop().setClock(fakeClock);
    // The interface lives as long as the process, as main's does.
    static Controls controls(engine.getTime(), engine.getScale(), engineMarks());
    controls.setScreenshotFolder(screenshots->path());
    engine.setObserver(&controls);
    initEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Every input starts from the same window, camera and clock.
    std::filesystem::remove_all(screenshots->path());
    std::filesystem::create_directory(screenshots->path());
    resetInput();
    reshape(maxWidth, maxHeight);
    fakeNow += 1000;
    checkState("the start");

    static const char* const events[] = {"key down",    "key up", "special down", "special up",
                                         "mouse motion", "wheel", "reshape",      "frame"};
    Bytes bytes(data, size);
    while (!bytes.empty())
    {
        const unsigned int event = bytes.byte() % 8;
        switch (event)
        {
        case 0:
        {
            const unsigned char key = static_cast<unsigned char>(bytes.byte());
            if (key != keyEscape)
                onKeyDown(key, 0, 0);
            break;
        }
        case 1:
        {
            const unsigned char key = static_cast<unsigned char>(bytes.byte());
            if (key != keyEscape)
                onKeyUp(key, 0, 0);
            break;
        }
        case 2:
            onSpecialDown(specialKeys[bytes.byte() % std::size(specialKeys)], 0, 0);
            break;
        case 3:
            onSpecialUp(specialKeys[bytes.byte() % std::size(specialKeys)], 0, 0);
            break;
        case 4:
        {
            const int x = bytes.signed16();
            const int y = bytes.signed16();
            onMouseMotion(x, y);
            break;
        }
        case 5:
        {
            const int wheel = static_cast<int>(bytes.byte() % 3);
            const int direction = bytes.byte() % 2 == 0 ? 1 : -1;
            const int x = bytes.signed16();
            const int y = bytes.signed16();
            onMouseWheel(wheel, direction, x, y);
            break;
        }
        case 6:
        {
            const int width = static_cast<int>(bytes.unsigned16() % (maxWidth + 1));
            const int height = static_cast<int>(bytes.unsigned16() % (maxHeight + 1));
            reshape(width, height);
            break;
        }
        default:
            // From under the frame gap (nothing drawn) to a long stall.
            frame(bytes.byte());
            break;
        }
        checkState(events[event]);
    }
    frame(16);
    checkState("the last frame");
    return 0;
}
