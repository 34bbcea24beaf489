// Soak: the real scene, driven frame by frame in this process, for 10,000
// frames while the follow camera tours every body it can follow. The
// harness reads glGetError after every frame and the heap's blocks in use;
// both must stay clean and flat. The resident set is reported beside them.
//
// VELMORA_SOAK_REAL_ASSETS=1 runs it over the generated assets of this
// build (build/run) instead of the tiny fixture folder, for a hand run.
#include "EngineLoop.h"
#include "Helper/Config.h"
#include "gengine/engine/Engine.h"

#include "AppRun.h"
#include "FixtureAssets.h"
#include "GlContext.h"
#include "ProcessMemory.h"
#include "TestFiles.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// The bodies the camera follows: 2 to 17 but the two ring systems.
const int followedBodies = 14;
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build draws some ten times slower; it tours every body in
// a shorter run, since what it looks for shows at once, not by repetition.
const int frames = 3000;
const int framesPerBody = 100;
#else
const int frames = 10000;
const int framesPerBody = 300;
#endif
// Memory is watched from the end of the first full tour: a body seen for
// the first time close up brings its textures' pages in.
const int warmUpFrames = followedBodies * framesPerBody;
const int width = 320;
const int height = 240;

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer holds freed blocks back in a quarantine of up to 256 MB,
// so the resident set of that build grows with any allocation at all; it
// is reported there, not judged.
const bool judgeMemory = false;
#else
const bool judgeMemory = true;
#endif
// What is judged is the heap's blocks in use, the allocator's own count
// and so the same for a block that is resident or not: the resident set
// also moves with pages the allocator gives back and touches again, and
// with the driver's and LLVM's code pages, by up to 2.7 MB over a run
// without any leak. The driver's batches in flight still make the blocks
// in use swing from frame to frame, so the floor is compared: the least
// over the first and over the last thousand frames after warm-up. A leak
// of some 500 bytes a frame lifts it past this bound.
const long allowedGrowthKb = 2048;

// Pixels of the window's back buffer that are not black.
int litPixels()
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int lit = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        lit += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0 ? 1 : 0;
    return lit;
}

bool useRealAssets()
{
    const char* value = std::getenv("VELMORA_SOAK_REAL_ASSETS");
    return value != nullptr && std::string(value) == "1";
}

TEST(Soak, TenThousandFramesTouringEveryBody)
{
    ensureGlContext(width, height);
    TempDir runDir;
    if (useRealAssets())
        linkAssets(runDir);
    else
        writeFixtureRunDir(runDir.path());
    writeFile(runDir.file("config.txt"),
              "res_x=" + toString(width) + "\r\nres_y=" + toString(height) + "\r\n");
    ScopedChdir inRunDir(runDir.path());
    setDefaults();
    Config::instance().load("config.txt");
    Engine& engine = Engine::instance();
    initEngine();
    ASSERT_EQ(engine.objects.size(), 19u);
    while (glGetError() != GL_NO_ERROR)
    {
    }

    resetInput();
    camera.following = true;
    camera.targetIndex = nextTargetIndex(1); // 2, the first body the camera follows
    int bodiesVisited = 1;
    int errorFrames = 0;
    int firstErrorFrame = -1;
    GLenum firstError = GL_NO_ERROR;
    long warmResidentKb = 0;
    long peakResidentKb = 0;
    long earlyFloorKb = -1;
    long lateFloorKb = -1;
    long earlyHeapFloorKb = -1;
    long lateHeapFloorKb = -1;
    int lastPicture = 0;
    const auto lower = [](long floor, long value) { return floor < 0 ? value : std::min(floor, value); };

    for (int frame = 1; frame <= frames; ++frame)
    {
        if (frame % framesPerBody == 0)
        {
            camera.targetIndex = nextTargetIndex(camera.targetIndex);
            ++bodiesVisited;
        }
        engine.update(engineLoopNow);
        engine.renderScene();
        engine.postProcess();
        if (frame == frames)
            lastPicture = litPixels();
        glFlush();
        glutSwapBuffers();

        const GLenum error = glGetError();
        if (error != GL_NO_ERROR)
        {
            if (firstErrorFrame < 0)
            {
                firstErrorFrame = frame;
                firstError = error;
            }
            ++errorFrames;
            while (glGetError() != GL_NO_ERROR)
            {
            }
        }
        if (frame == warmUpFrames)
            warmResidentKb = statusKiB("VmRSS:");
        if (frame > warmUpFrames && frame % 50 == 0)
        {
            const long resident = statusKiB("VmRSS:");
            const long inUse = static_cast<long>(heapInUseBytes() / 1024);
            peakResidentKb = std::max(peakResidentKb, resident);
            if (frame <= warmUpFrames + 1000)
            {
                earlyFloorKb = lower(earlyFloorKb, resident);
                earlyHeapFloorKb = lower(earlyHeapFloorKb, inUse);
            }
            if (frame > frames - 1000)
            {
                lateFloorKb = lower(lateFloorKb, resident);
                lateHeapFloorKb = lower(lateHeapFloorKb, inUse);
            }
        }
    }
    const long endResidentKb = statusKiB("VmRSS:");

    std::printf("soak: %d frames at %dx%d over %s assets, %d bodies followed\n", frames, width,
                height, useRealAssets() ? "generated" : "fixture", bodiesVisited);
    std::printf("soak: resident %ld kB after warm-up (frame %d), %ld kB at the end, "
                "peak %ld kB: growth %+ld kB; least over the first and the last 1000 frames "
                "after warm-up %ld and %ld kB: floor growth %+ld kB\n",
                warmResidentKb, warmUpFrames, endResidentKb, peakResidentKb,
                endResidentKb - warmResidentKb, earlyFloorKb, lateFloorKb,
                lateFloorKb - earlyFloorKb);
    std::printf("soak: heap in use, least over the same frames, %ld and %ld kB: growth %+ld kB\n",
                earlyHeapFloorKb, lateHeapFloorKb, lateHeapFloorKb - earlyHeapFloorKb);
    RecordProperty("residentGrowthKb", std::to_string(endResidentKb - warmResidentKb));
    RecordProperty("residentFloorGrowthKb", std::to_string(lateFloorKb - earlyFloorKb));
    RecordProperty("heapFloorGrowthKb", std::to_string(lateHeapFloorKb - earlyHeapFloorKb));

    EXPECT_EQ(errorFrames, 0) << "first OpenGL error 0x" << std::hex << firstError
                              << std::dec << " after frame " << firstErrorFrame;
    EXPECT_GE(bodiesVisited, 2 * followedBodies) << "two full tours";
    if (judgeMemory)
    {
        EXPECT_LE(lateHeapFloorKb - earlyHeapFloorKb, allowedGrowthKb);
    }
    // The last frame reached the window: the fixture's star sphere is one
    // flat colour that fills what the bodies leave; the generated one is
    // mostly black sky.
    EXPECT_GT(lastPicture, useRealAssets() ? 0 : width * height / 2);
}
} // namespace
