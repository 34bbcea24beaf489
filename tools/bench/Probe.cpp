// velmora_bench_probe: one measured process, started by velmora_bench in a
// prepared run folder on its display. It goes through the same start-up as
// the renderer (log, configuration, window, GLEW, Engine::init, the first
// reshape) and prints "@ key value" lines for the driver.
//
//   velmora_bench_probe startup SPAWN_NS
//       start-up phases from the driver's spawn time to the first frame,
//       model loads, Engine::update alone, peak resident memory
//   velmora_bench_probe frames WIDTH HEIGHT FRAMES SETTLE [objects]
//       frame production time in the start view and following Earth,
//       Jupiter and Saturn, with its scene / post-process split, and with
//       "objects" each object's draw on its own
//   velmora_bench_probe overlay WIDTH HEIGHT FRAMES
//       the start view's frame without the overlay, with it hidden, with
//       the status line, and with the status line and the help, in turn
//       frame by frame; and the overlay's drawing alone in each
//   velmora_bench_probe fluid WIDTH HEIGHT SCALE SECONDS
//       presented frames a second of the paced loop at a render scale (or
//       auto, or autoN holding N frames a second), in the start view and
//       following Earth and Saturn
#include "EngineLoop.h"
#include "LoadWraps.h"

#include "app/CommandLine.h"
#include "scale/RenderScale.h"

#include "Helper/Config.h"
#include "gengine/engine/Engine.h"
#include "platform/FreshMemory.h"
#include "Helper/Log.h"
#include "Measure.h"
#include "ProcessMemory.h"
#include "screen/Overlay.h"
#include "gengine/geometry/MilkshapeModel.h"
#include "gengine/objects/SceneTable.h"
#include "TimedObject.h"
#include "Views.h"
#include "platform/WindowStart.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <ace/Init_ACE.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const std::int64_t nsPerMs = 1000000;

double toMs(std::int64_t ns)
{
    return static_cast<double>(ns) / static_cast<double>(nsPerMs);
}

void report(const std::string& key, double value)
{
    std::printf("@ %s %.4f\n", key.c_str(), value);
}

void reportText(const std::string& key, const char* text)
{
    std::printf("@ %s %s\n", key.c_str(), text != nullptr ? text : "?");
}

// Lockstep with a second probe: with VELMORA_BENCH_TURN_FDS="READY,GO" the
// probe says it is ready on READY and waits for a byte on GO before every
// frame, so the driver can let two probes take turns frame by frame and the
// machine's other load falls on both alike.
void takeTurn()
{
    static int readyFd = -2;
    static int goFd = -1;
    if (readyFd == -2)
    {
        readyFd = -1;
        const char* fds = std::getenv("VELMORA_BENCH_TURN_FDS");
        if (fds == nullptr || std::sscanf(fds, "%d,%d", &readyFd, &goFd) != 2)
            readyFd = -1;
    }
    if (readyFd < 0)
        return;
    const char ready = 'r';
    char go = 0;
    if (write(readyFd, &ready, 1) != 1 || read(goFd, &go, 1) != 1)
        readyFd = -1; // the driver has gone: run on alone
}

// VmHWM, in MiB.
double peakResidentMiB()
{
    return static_cast<double>(statusKiB("VmHWM:")) / 1024.0;
}

// The renderer's own start-up up to the engine: log, configuration, the
// window at the configured size (or the one asked for), the extension
// loader.
bool openWindow(int argc, char** argv, int forcedWidth = 0, int forcedHeight = 0)
{
    Log::write("NORMAL", "Application Start", __LINE__, __FILE__);
    setDefaults();
    Config::instance().load("config.txt");
    if (forcedWidth > 0 && forcedHeight > 0)
    {
        Config::instance().update("res_x", toString(forcedWidth));
        Config::instance().update("res_y", toString(forcedHeight));
    }
    int width = 0;
    Config::instance().getValue("res_x", width);
    int height = 0;
    Config::instance().getValue("res_y", height);

    // The same start-up memory handling as the renderer's main.
    FreshMemory::begin();
    FreshMemory::prepare(FreshMemory::windowBytes);
    WindowStart window;
    window.width = width;
    window.height = height;
    window.x = 0;
    window.y = 0;
    return window.open(argc, argv);
}

// One turn's frame, update to post-process, finished but not swapped;
// returns the clock when it started.
std::int64_t finishedFrame()
{
    takeTurn();
    const std::int64_t start = monotonicNs();
    engineLoop().frame(FrameLoop::Present::Keep);
    glFinish();
    return start;
}

// One frame as display() makes it, without the 16 ms gap.
void presentFrame()
{
    takeTurn();
    engineLoop().frame(FrameLoop::Present::Swap);
    glFinish();
}

int startup(int argc, char** argv, std::int64_t spawnNs)
{
    const std::int64_t mainNs = monotonicNs();
    if (!openWindow(argc, argv))
        return 1;
    const std::int64_t windowNs = monotonicNs();

    Engine& engine = Engine::instance();
    initEngine();
    FreshMemory::end(FreshMemory::firstFrameBytes);
    const std::int64_t initNs = monotonicNs();
    const LoadTotals loads = loadTotals();

    // GLUT delivers the real window size before the first display.
    reshape(engine.getScreenWidth(), engine.getScreenHeight());
    const std::int64_t reshapeNs = monotonicNs();
    presentFrame();
    const std::int64_t firstFrameNs = monotonicNs();
    presentFrame();
    const std::int64_t secondFrameNs = monotonicNs();

    report("startup.exec_to_main_ms", toMs(mainNs - spawnNs));
    report("startup.window_and_glew_ms", toMs(windowNs - mainNs));
    report("startup.engine_init_ms", toMs(initNs - windowNs));
    report("startup.textures_read_ms", toMs(loads.bitmapNs));
    report("startup.textures_mipmaps_ms", toMs(loads.mipmapNs));
    report("startup.textures_upload_ms", toMs(loads.uploadNs));
    report("startup.texture_files", loads.bitmapCalls);
    report("startup.shader_programs_ms", toMs(loads.shaderNs));
    report("startup.shader_programs", loads.shaderCalls);
    report("startup.init_rest_ms",
           toMs(initNs - windowNs - loads.bitmapNs - loads.mipmapNs - loads.uploadNs -
                loads.shaderNs));
    report("startup.render_targets_ms", toMs(reshapeNs - initNs));
    report("startup.first_frame_ms", toMs(firstFrameNs - reshapeNs));
    report("startup.second_frame_ms", toMs(secondFrameNs - firstFrameNs));
    report("startup.spawn_to_first_frame_ms", toMs(firstFrameNs - spawnNs));

    // The three meshes again, as the rings and the ship load them: the
    // loader is reached through a virtual call, which wrapping cannot see.
    const std::int64_t modelsStart = monotonicNs();
    for (const std::string& name : GE::SceneTable::modelFiles())
    {
        GE::MilkshapeModel model;
        model.load(GE::SceneTable::modelPath(name).c_str());
    }
    report("startup.models_ms", toMs(monotonicNs() - modelsStart));

    // Engine::update alone: camera step and 19 object updates, in batches
    // so that the clock's own cost vanishes.
    const int batches = 41;
    const int perBatch = 250;
    std::vector<double> perCallUs;
    for (int batch = 0; batch < batches; ++batch)
    {
        const std::int64_t start = monotonicNs();
        for (int i = 0; i < perBatch; ++i)
            engine.update(engineLoopNow);
        perCallUs.push_back(static_cast<double>(monotonicNs() - start) / 1000.0 / perBatch);
    }
    report("update.free_us", median(perCallUs));
    engine.getCamera().follow(GE::SceneTable::indexOf("earth"));
    perCallUs.clear();
    for (int batch = 0; batch < batches; ++batch)
    {
        const std::int64_t start = monotonicNs();
        for (int i = 0; i < perBatch; ++i)
            engine.update(engineLoopNow);
        perCallUs.push_back(static_cast<double>(monotonicNs() - start) / 1000.0 / perBatch);
    }
    report("update.follow_us", median(perCallUs));

    reportText("gl.renderer", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    reportText("gl.version", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    report("memory.startup_probe_peak_mib", peakResidentMiB());
    return 0;
}


// Each object's draw on its own, through stand-ins in the engine's list;
// the list is given back as it was.
void reportObjectDraws(const std::string& key, int frameCount)
{
    Engine& engine = Engine::instance();
    std::vector<GE::Object*> originals = engine.objects;
    std::vector<TimedObject> timed;
    timed.reserve(originals.size());
    for (std::size_t i = 0; i < originals.size(); ++i)
    {
        timed.emplace_back(originals[i]);
        engine.objects[i] = &timed.back();
    }
    for (int i = 0; i < frameCount; ++i)
    {
        takeTurn();
        engine.update(engineLoopNow);
        engine.renderScene();
        engine.postProcess();
        glFinish();
    }
    engine.objects = originals;
    for (std::size_t i = 0; i < timed.size(); ++i)
        report(key + ".object" + std::to_string(i) + "_ms", median(timed[i].drawTimes()));
}

// The window and the targets at the measured size, the scene built and
// its first frames drawn, which compile the pipeline's shader variants.
bool sceneAtSize(int argc, char** argv, int width, int height)
{
    if (!openWindow(argc, argv, width, height))
        return false;
    initEngine();
    FreshMemory::end(FreshMemory::firstFrameBytes);
    reshape(width, height);
    for (int i = 0; i < 3; ++i)
        presentFrame();
    return true;
}

int frames(int argc, char** argv, int width, int height, int frameCount, int settle,
           bool breakdown)
{
    if (!sceneAtSize(argc, argv, width, height))
        return 1;
    Engine& engine = Engine::instance();

    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    for (const BenchView& view : benchViews())
    {
        resetInput();
        if (view.follow >= 0)
            engine.getCamera().follow(view.follow);
        for (int i = 0; i < settle; ++i)
            presentFrame();

        std::vector<double> whole;
        for (int i = 0; i < frameCount; ++i)
        {
            const std::int64_t start = finishedFrame();
            whole.push_back(toMs(monotonicNs() - start));
        }
        // The same frames split at the end of the scene: with a finish
        // between them the two halves cannot overlap.
        std::vector<double> scene;
        std::vector<double> post;
        for (int i = 0; i < std::max(frameCount / 2, 3); ++i)
        {
            takeTurn();
            const std::int64_t start = monotonicNs();
            engine.update(engineLoopNow);
            engine.renderScene();
            glFinish();
            const std::int64_t middle = monotonicNs();
            engine.postProcess();
            glFinish();
            scene.push_back(toMs(middle - start));
            post.push_back(toMs(monotonicNs() - middle));
        }
        const std::string key = "frame." + size + "." + view.name;
        report(key + ".ms", median(whole));
        report(key + ".scene_ms", median(scene));
        report(key + ".post_ms", median(post));
        if (breakdown)
            reportObjectDraws(key, std::max(frameCount / 3, 3));
    }
    report("memory.frames_" + size + "_peak_mib", peakResidentMiB());
    return 0;
}

// The paced loop as the window runs it (display() as the idle callback,
// the 16 ms gap, the swap) at a render scale, "auto" included: per view,
// a few seconds to settle (the automatic scale finds its rung), then the
// presented frames a second over the next seconds and the scale in effect.
int fluid(int argc, char** argv, int width, int height, const std::string& scaleText,
          double seconds)
{
    Engine& engine = Engine::instance();
    float scale = 1.0f;
    bool automatic = false;
    // "auto24" is auto holding 24 frames a second instead of the default.
    const bool ownTarget = scaleText.size() > 4 && scaleText.compare(0, 4, "auto") == 0;
    const int targetFps = ownTarget ? std::atoi(scaleText.c_str() + 4) : CommandLine::defaultTargetFps;
    if (!RenderScale::parse(ownTarget ? "auto" : scaleText, scale, automatic) || targetFps <= 0)
        return 2;
    if (automatic)
        engine.getScale().setAutomatic(targetFps);
    else
        engine.getScale().setFixed(scale);
    if (!sceneAtSize(argc, argv, width, height))
        return 1;
    FrameLoop& loop = engineLoop();
    const auto runFor = [&loop](double span) {
        int frames = 0;
        const int end = loop.now() + static_cast<int>(span * 1000.0);
        while (loop.now() < end)
        {
            const int before = loop.lastFrameTime;
            loop.display();
            if (loop.lastFrameTime != before)
                ++frames;
        }
        return frames;
    };
    const std::string key = "fluid." + std::to_string(width) + "x" + std::to_string(height) + "." +
                            scaleText;
    for (const char* name : {"start", "earth", "saturn"})
    {
        resetInput();
        if (std::strcmp(name, "start") != 0)
            engine.getCamera().follow(GE::SceneTable::indexOf(name));
        runFor(4.0);
        const int start = loop.now();
        const int frames = runFor(seconds);
        report(key + "." + name + ".fps", frames * 1000.0 / (loop.now() - start));
        report(key + "." + name + ".scale", engine.getBloom().getScale());
    }
    report(key + ".peak_mib", peakResidentMiB());
    return 0;
}

// The overlay's share of a frame in the start view: four kinds of frame
// in turn, so drift in the machine's load falls on all of them alike. A
// finish before the overlay times its drawing on its own as well.
int overlayCost(int argc, char** argv, int width, int height, int frameCount)
{
    if (!sceneAtSize(argc, argv, width, height))
        return 1;

    FrameStatus status;
    status.width = width;
    status.height = height;
    Overlay hidden;
    hidden.draw(status);
    hidden.toggleStatus();
    status.nowMs = 60000; // the start hint has faded
    Overlay statusLine;
    Overlay help;
    help.toggleHelp();
    Overlay* const kinds[] = {nullptr, &hidden, &statusLine, &help};
    const char* const names[] = {"none", "hidden", "status", "help"};
    std::vector<double> frameTimes[4];
    std::vector<double> drawTimes[4];
    for (int i = 0; i < frameCount; ++i)
        for (int kind = 0; kind < 4; ++kind)
        {
            const std::int64_t start = finishedFrame();
            const std::int64_t middle = monotonicNs();
            if (kinds[kind] != nullptr)
                kinds[kind]->draw(status);
            glFinish();
            const std::int64_t end = monotonicNs();
            frameTimes[kind].push_back(toMs(end - start));
            drawTimes[kind].push_back(toMs(end - middle));
        }
    const std::string key = "overlay." + std::to_string(width) + "x" + std::to_string(height) + ".";
    for (int kind = 0; kind < 4; ++kind)
    {
        report(key + names[kind] + "_ms", median(frameTimes[kind]));
        report(key + names[kind] + "_draw_ms", median(drawTimes[kind]));
    }
    return 0;
}

void usage()
{
    std::fprintf(stderr, "usage: velmora_bench_probe startup SPAWN_NS\n"
                         "       velmora_bench_probe frames WIDTH HEIGHT FRAMES SETTLE [objects]\n"
                         "       velmora_bench_probe overlay WIDTH HEIGHT FRAMES\n"
                         "       velmora_bench_probe fluid WIDTH HEIGHT SCALE SECONDS\n");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        usage();
        return 2;
    }
    ACE::init();
    int glutArgc = 1;
    int result = 2;
    if (std::strcmp(argv[1], "startup") == 0 && argc == 3)
        result = startup(glutArgc, argv, std::strtoll(argv[2], nullptr, 10));
    else if (std::strcmp(argv[1], "frames") == 0 && (argc == 6 || argc == 7))
        result = frames(glutArgc, argv, std::atoi(argv[2]), std::atoi(argv[3]),
                        std::atoi(argv[4]), std::atoi(argv[5]),
                        argc == 7 && std::strcmp(argv[6], "objects") == 0);
    else if (std::strcmp(argv[1], "fluid") == 0 && argc == 6)
        result = fluid(glutArgc, argv, std::atoi(argv[2]), std::atoi(argv[3]), argv[4],
                       std::atof(argv[5]));
    else if (std::strcmp(argv[1], "overlay") == 0 && argc == 5)
        result = overlayCost(glutArgc, argv, std::atoi(argv[2]), std::atoi(argv[3]),
                             std::atoi(argv[4]));
    else
        usage();
    std::fflush(stdout);
    // The engine's objects hold GL names; skip the teardown the measurement
    // does not need, as the renderer itself never tears its scene down.
    std::_Exit(result);
}
