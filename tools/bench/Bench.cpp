// velmora_bench: start-up and frame cost of the renderer on this machine,
// as medians over repeated fresh processes, printed as Markdown tables.
//
//   velmora_bench [--reps N] [--frames N] [--settle N] [--gen-reps N]
//                 [--sizes WxH,WxH,...] [--only startup|frames|assets|overlay]
//                 [--shaders DIR]
//
// --shaders measures a candidate set of GLSL sources in place of the
// generated copies, against the same floor.
// It starts its own Xvfb, prepares two run folders beside the generated
// assets (the real shaders, and the floor: pass-through shaders under the
// same names) and runs, interleaved so that drift in the machine's load
// hits both alike:
//   - the unchanged velmora binary with SwapProbe preloaded: process start
//     to the first presented frame, and peak resident memory;
//   - velmora_bench_probe startup: the same start-up with its parts timed;
//   - velmora_bench_probe frames: frame production time T per size and
//     view, in the real folder and in the floor folder (F), two probes
//     taking turns frame by frame;
//   - velmora_assetgen into an empty folder: asset generation from nothing;
//   - velmora_bench_probe overlay: the frame with the overlay hidden and
//     shown against the frame without it, and its drawing alone.
#include "Measure.h"
#include "PassThroughShaders.h"
#include "Samples.h"
#include "SceneTable.h"
#include "TestFiles.h"
#include "Views.h"
#include "Xvfb.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const int probeTimeoutMs = 20 * 60 * 1000;
// Frames the real binary presents before SwapProbe ends it.
const int binarySwaps = 30;

struct Size
{
    int width;
    int height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

struct Options
{
    int reps = 5;
    int frames = 30;
    int settle = 5;
    int genReps = 3;
    std::vector<Size> sizes = {{800, 600}, {1280, 720}, {1920, 1080}};
    std::string only;
    // A candidate shader folder to measure in place of the generated one.
    std::string shaders;
};

// Frames without the overlay, with it hidden, with the status line, with
// the status line and the help.
const char* const overlayKinds[] = {"none", "hidden", "status", "help"};

bool parseSizes(const std::string& text, std::vector<Size>& sizes)
{
    sizes.clear();
    std::istringstream items(text);
    std::string item;
    while (std::getline(items, item, ','))
    {
        Size size = {0, 0};
        if (std::sscanf(item.c_str(), "%dx%d", &size.width, &size.height) != 2 ||
            size.width < 2 || size.height < 2 || size.width > 4096 || size.height > 4096)
            return false;
        sizes.push_back(size);
    }
    return !sizes.empty();
}

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string arg = argv[i];
        const std::string value = argv[i + 1];
        if (arg == "--reps")
            options.reps = std::atoi(value.c_str());
        else if (arg == "--frames")
            options.frames = std::atoi(value.c_str());
        else if (arg == "--settle")
            options.settle = std::atoi(value.c_str());
        else if (arg == "--gen-reps")
            options.genReps = std::atoi(value.c_str());
        else if (arg == "--sizes")
        {
            if (!parseSizes(value, options.sizes))
                return false;
        }
        else if (arg == "--only")
            options.only = value;
        else if (arg == "--shaders")
            options.shaders = fs::absolute(value).string();
        else
            return false;
    }
    return argc % 2 == 1 && options.reps >= 1 && options.frames >= 1 && options.settle >= 0 &&
           options.genReps >= 0;
}

bool wanted(const Options& options, const char* part)
{
    return options.only.empty() || options.only == part;
}

// A run folder whose textures and models are the generated ones, and whose
// shaders are either the generated copies or the pass-through set.
std::string candidateShaders;

bool prepareRunFolder(const TempDir& dir, bool passThrough, const Size* configSize)
{
    const fs::path run = VELMORA_RUN_DIR;
    std::error_code error;
    fs::create_directory_symlink(run / "textures", fs::path(dir.path()) / "textures", error);
    if (!error)
        fs::create_directory_symlink(run / "models", fs::path(dir.path()) / "models", error);
    if (error)
        return false;
    if (passThrough)
    {
        fs::create_directory(fs::path(dir.path()) / "shaders", error);
        if (error || !writePassThroughShaders(dir.file("shaders")))
            return false;
    }
    else
    {
        const fs::path shaders = candidateShaders.empty() ? run / "shaders" : fs::path(candidateShaders);
        fs::create_directory_symlink(shaders, fs::path(dir.path()) / "shaders", error);
        if (error)
            return false;
    }
    if (configSize != nullptr)
        writeFile(dir.file("config.txt"), "res_x=" + std::to_string(configSize->width) +
                                              "\r\nres_y=" + std::to_string(configSize->height) +
                                              "\r\nwinmode=Window\r\n");
    return true;
}

bool assetsPresent()
{
    const fs::path run = VELMORA_RUN_DIR;
    return fs::exists(run / "textures" / "stars.bmp") && fs::exists(run / "shaders" / "bloom.frag") &&
           fs::exists(run / "models" / "ship.ms3d");
}

bool runProbe(const std::vector<std::string>& args, const std::string& dir, Samples& samples)
{
    const ProcessResult result = runProcess(args, dir, {}, probeTimeoutMs);
    if (result.exitCode != 0)
    {
        std::fprintf(stderr, "velmora_bench: %s %s failed (exit %d, signal %d)\n%s%s",
                     args[0].c_str(), args[1].c_str(), result.exitCode, result.signal,
                     result.out.c_str(), result.err.c_str());
        return false;
    }
    samples.addProbeOutput(result.out);
    return true;
}

// The unchanged renderer: spawn time to the first swap that reached the
// server, the frame period of the real loop (16 ms gap included) and its
// peak resident memory after binarySwaps frames.
bool runBinary(const std::string& dir, const std::string& prefix, Samples& samples)
{
    const std::string notes = dir + "/swap-notes.txt";
    const std::vector<std::string> env = {"LD_PRELOAD=" VELMORA_SWAP_PROBE,
                                          "VELMORA_SWAP_LOG=" + notes,
                                          "VELMORA_SWAP_EXIT=" + std::to_string(binarySwaps)};
    const std::int64_t spawnNs = monotonicNs();
    const ProcessResult result = runProcess({VELMORA_BINARY}, dir, env, probeTimeoutMs);
    std::ifstream file(notes);
    long long firstNs = 0;
    long long lastNs = 0;
    int swaps = 0;
    long peakKiB = 0;
    std::string key;
    while (file >> key)
    {
        if (key == "first_swap_ns")
            file >> firstNs;
        else if (key == "last_swap_ns")
            file >> lastNs;
        else if (key == "swaps")
            file >> swaps;
        else if (key == "vmhwm_kib")
            file >> peakKiB;
    }
    if (result.exitCode != 0 || firstNs == 0 || swaps < 2)
    {
        std::fprintf(stderr, "velmora_bench: velmora did not present %d frames (exit %d)\n%s",
                     binarySwaps, result.exitCode, result.err.c_str());
        return false;
    }
    samples.add(prefix + ".first_frame_ms", static_cast<double>(firstNs - spawnNs) / 1e6);
    samples.add(prefix + ".frame_period_ms",
                static_cast<double>(lastNs - firstNs) / 1e6 / (swaps - 1));
    samples.add(prefix + ".peak_mib", static_cast<double>(peakKiB) / 1024.0);
    fs::remove(notes);
    return true;
}

std::string cpuModel()
{
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line))
        if (line.rfind("model name", 0) == 0)
        {
            const std::size_t colon = line.find(':');
            return colon == std::string::npos ? line : line.substr(colon + 2);
        }
    return "?";
}

std::string figure(const Samples& samples, const std::string& key, int decimals = 1)
{
    if (!samples.has(key))
        return "–";
    char text[96] = {};
    std::snprintf(text, sizeof text, "%.*f", decimals, samples.median(key));
    return text;
}

// "median (min–max)" over the runs: the spread is the noise.
std::string figureWithRange(const Samples& samples, const std::string& key, int decimals = 1)
{
    if (!samples.has(key))
        return "–";
    char text[160] = {};
    std::snprintf(text, sizeof text, "%.*f (%.*f–%.*f)", decimals, samples.median(key), decimals,
                  samples.min(key), decimals, samples.max(key));
    return text;
}

void measureStartup(const Options& options, Samples& samples)
{
    TempDir real;
    TempDir large;
    const Size largest = options.sizes.back();
    if (!prepareRunFolder(real, false, nullptr) || !prepareRunFolder(large, false, &largest))
    {
        std::fprintf(stderr, "velmora_bench: cannot prepare the run folders\n");
        return;
    }
    for (int rep = 0; rep < options.reps; ++rep)
    {
        std::fprintf(stderr, "start-up, run %d of %d\n", rep + 1, options.reps);
        runBinary(real.path(), "binary", samples);
        const std::string spawn = std::to_string(monotonicNs());
        runProbe({VELMORA_BENCH_PROBE, "startup", spawn}, real.path(), samples);
        runBinary(large.path(), "binary_large", samples);
    }
}

// A probe that takes turns with another (see takeTurn in the probe).
struct TurnTaker
{
    pid_t pid = -1;
    int readyFd = -1;
    int goFd = -1;
    bool alive = false;
    std::string outPath;
};

const int childReadyFd = 10;
const int childGoFd = 11;

bool startTurnTaker(const std::vector<std::string>& args, const std::string& dir,
                    TurnTaker& taker)
{
    int ready[2] = {-1, -1};
    int go[2] = {-1, -1};
    char outName[] = "/tmp/velmora-bench-XXXXXX";
    const int outFd = mkstemp(outName);
    if (outFd < 0 || pipe2(ready, O_CLOEXEC) != 0 || pipe2(go, O_CLOEXEC) != 0)
        return false;
    taker.outPath = outName;
    taker.pid = fork();
    if (taker.pid == 0)
    {
        // dup2 leaves the copies open across exec; everything else closes.
        // Its messages go with its figures: only "@" lines are taken.
        dup2(outFd, 1);
        dup2(outFd, 2);
        dup2(ready[1], childReadyFd);
        dup2(go[0], childGoFd);
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        setenv("VELMORA_BENCH_TURN_FDS",
               (std::to_string(childReadyFd) + "," + std::to_string(childGoFd)).c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(outFd);
    close(ready[1]);
    close(go[0]);
    taker.readyFd = ready[0];
    taker.goFd = go[1];
    taker.alive = taker.pid > 0;
    return taker.alive;
}

// Blocks until the probe is at its next frame, or has ended.
void awaitReady(TurnTaker& taker)
{
    char ready = 0;
    if (taker.alive && read(taker.readyFd, &ready, 1) != 1)
        taker.alive = false;
}

bool finishTurnTaker(TurnTaker& taker, const char* what, Samples& samples)
{
    close(taker.readyFd);
    close(taker.goFd);
    int status = 0;
    waitpid(taker.pid, &status, 0);
    const std::string output = readFile(taker.outPath);
    unlink(taker.outPath.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        std::fprintf(stderr, "velmora_bench: the %s probe failed (status %d)\n%s", what, status,
                     output.c_str());
        return false;
    }
    samples.addProbeOutput(output);
    return true;
}

// Two probes frame by frame in turn: one runs while the other waits, so a
// burst of other work on the machine falls on both.
bool runInTurns(const std::vector<std::string>& args, const std::string& firstDir,
                Samples& firstSamples, const std::string& secondDir, Samples& secondSamples)
{
    TurnTaker takers[2];
    if (!startTurnTaker(args, firstDir, takers[0]) || !startTurnTaker(args, secondDir, takers[1]))
    {
        std::fprintf(stderr, "velmora_bench: cannot start the probes\n");
        return false;
    }
    awaitReady(takers[0]);
    awaitReady(takers[1]);
    while (takers[0].alive || takers[1].alive)
        for (TurnTaker& taker : takers)
        {
            if (!taker.alive)
                continue;
            const char go = 'g';
            if (write(taker.goFd, &go, 1) != 1)
                taker.alive = false;
            awaitReady(taker);
        }
    const bool first = finishTurnTaker(takers[0], "first", firstSamples);
    const bool second = finishTurnTaker(takers[1], "second", secondSamples);
    return first && second;
}

void measureFrames(const Options& options, Samples& samples)
{
    TempDir real;
    TempDir floor;
    if (!prepareRunFolder(real, false, nullptr) || !prepareRunFolder(floor, true, nullptr))
    {
        std::fprintf(stderr, "velmora_bench: cannot prepare the run folders\n");
        return;
    }
    for (const Size& size : options.sizes)
        for (int rep = 0; rep < options.reps; ++rep)
        {
            std::fprintf(stderr, "frames %s, run %d of %d\n", size.name().c_str(), rep + 1,
                         options.reps);
            const std::vector<std::string> args = {VELMORA_BENCH_PROBE,
                                                   "frames",
                                                   std::to_string(size.width),
                                                   std::to_string(size.height),
                                                   std::to_string(options.frames),
                                                   std::to_string(options.settle),
                                                   "objects"};
            Samples realRun;
            Samples floorRun;
            // Alternate which goes first, so neither always meets the
            // other's after-effects.
            if (rep % 2 == 0)
                runInTurns(args, real.path(), realRun, floor.path(), floorRun);
            else
                runInTurns(args, floor.path(), floorRun, real.path(), realRun);
            for (const View& view : benchViews())
            {
                const std::string key = "frame." + size.name() + "." + view.name;
                for (const char* part : {".ms", ".scene_ms", ".post_ms"})
                {
                    if (realRun.has(key + part))
                        samples.add(key + part, realRun.median(key + part));
                    if (floorRun.has(key + part))
                        samples.add("floor." + key + part, floorRun.median(key + part));
                }
                for (std::size_t object = 0; object < GE::SceneTable::bodies().size(); ++object)
                {
                    const std::string part = ".object" + std::to_string(object) + "_ms";
                    if (realRun.has(key + part))
                        samples.add(key + part, realRun.median(key + part));
                    if (floorRun.has(key + part))
                        samples.add("floor." + key + part, floorRun.median(key + part));
                }
                // The ratio of each interleaved pair: the noise of one
                // moment cancels.
                if (realRun.has(key + ".ms") && floorRun.has(key + ".ms"))
                    samples.add("ratio." + key,
                                realRun.median(key + ".ms") / floorRun.median(key + ".ms"));
            }
            const std::string memory = "memory.frames_" + size.name() + "_peak_mib";
            if (realRun.has(memory))
                samples.add(memory, realRun.median(memory));
        }
}

// The overlay in the real folder: each size's four kinds of frame, in
// fresh processes.
void measureOverlay(const Options& options, Samples& samples)
{
    TempDir real;
    if (!prepareRunFolder(real, false, nullptr))
    {
        std::fprintf(stderr, "velmora_bench: cannot prepare the run folder\n");
        return;
    }
    for (const Size& size : options.sizes)
        for (int rep = 0; rep < options.reps; ++rep)
        {
            std::fprintf(stderr, "overlay %s, run %d of %d\n", size.name().c_str(), rep + 1,
                         options.reps);
            Samples run;
            if (!runProbe({VELMORA_BENCH_PROBE, "overlay", std::to_string(size.width),
                           std::to_string(size.height), std::to_string(options.frames)},
                          real.path(), run))
                continue;
            for (const char* kind : overlayKinds)
                for (const char* part : {"_ms", "_draw_ms"})
                {
                    const std::string key = "overlay." + size.name() + "." + kind + part;
                    if (run.has(key))
                        samples.add(key, run.median(key));
                }
        }
}

void measureAssets(const Options& options, Samples& samples)
{
    for (int rep = 0; rep < options.genReps; ++rep)
    {
        std::fprintf(stderr, "asset generation, run %d of %d\n", rep + 1, options.genReps);
        TempDir out;
        const std::int64_t start = monotonicNs();
        const ProcessResult result = runProcess(
            {VELMORA_ASSETGEN, out.path(), VELMORA_SHADER_SOURCE_DIR}, "", {}, probeTimeoutMs);
        const std::int64_t end = monotonicNs();
        if (result.exitCode != 0)
        {
            std::fprintf(stderr, "velmora_bench: velmora_assetgen failed\n%s", result.err.c_str());
            return;
        }
        samples.add("assets.generate_s", static_cast<double>(end - start) / 1e9);
    }
}

const char* verdict(bool met)
{
    return met ? "met" : "**not met**";
}

void printReport(const Options& options, const Samples& samples)
{
    std::printf("## Machine\n\n");
    std::printf("- CPU: %s, %u cores (nproc)\n", cpuModel().c_str(),
                std::thread::hardware_concurrency());
    std::printf("- OpenGL: %s; %s\n", samples.text("gl.renderer").c_str(),
                samples.text("gl.version").c_str());
    std::printf("- runs: %d per figure (%d timed frames each, after %d settling frames); "
                "medians, with the range over runs in brackets\n\n",
                options.reps, options.frames, options.settle);

    if (samples.has("startup.engine_init_ms") || samples.has("binary.first_frame_ms"))
    {
        std::printf("## Start-up (800x600, assets generated)\n\n| phase | ms |\n|---|---|\n");
        const char* const rows[][2] = {
            {"velmora binary: process start to first presented frame", "binary.first_frame_ms"},
            {"probe: process start to first presented frame", "startup.spawn_to_first_frame_ms"},
            {"  exec, libraries, to main", "startup.exec_to_main_ms"},
            {"  log, configuration, window, GLEW", "startup.window_and_glew_ms"},
            {"  Engine::init", "startup.engine_init_ms"},
            {"    texture files read (BMP)", "startup.textures_read_ms"},
            {"    mipmaps built and uploaded (gluBuild2DMipmaps)", "startup.textures_mipmaps_ms"},
            {"    single-level upload (stars)", "startup.textures_upload_ms"},
            {"    shader programs (read, compile, link, validate)",
             "startup.shader_programs_ms"},
            {"    rest: GL state, render targets, quadrics, models", "startup.init_rest_ms"},
            {"  first reshape (render targets again)", "startup.render_targets_ms"},
            {"  first frame (pipeline variants compiled here)", "startup.first_frame_ms"},
            {"second frame, for comparison", "startup.second_frame_ms"},
            {"models: the three meshes loaded again", "startup.models_ms"},
        };
        for (const auto& row : rows)
            std::printf("| %s | %s |\n", row[0], figureWithRange(samples, row[1]).c_str());
        std::printf("\nTexture files: %s, shader programs: %s.\n\n",
                    figure(samples, "startup.texture_files", 0).c_str(),
                    figure(samples, "startup.shader_programs", 0).c_str());
        std::printf("Frame period of the real loop (16 ms gap included): %s ms at 800x600, "
                    "%s ms at %s.\n\n",
                    figure(samples, "binary.frame_period_ms").c_str(),
                    figure(samples, "binary_large.frame_period_ms").c_str(),
                    options.sizes.back().name().c_str());
        std::printf("`Engine::update` alone (19 objects): %s µs free camera, %s µs following "
                    "Earth.\n\n",
                    figure(samples, "update.free_us", 2).c_str(),
                    figure(samples, "update.follow_us", 2).c_str());
    }

    bool framesMeasured = false;
    for (const Size& size : options.sizes)
        framesMeasured = framesMeasured || samples.has("frame." + size.name() + ".start.ms");
    if (framesMeasured)
    {
        std::printf("## Frame production (update, renderScene, postProcess, glFinish)\n\n");
        std::printf("| size | view | T ms | F ms | T / F | T scene + post ms | F scene + post "
                    "ms |\n|---|---|---|---|---|---|---|\n");
        for (const Size& size : options.sizes)
            for (const View& view : benchViews())
            {
                const std::string key = "frame." + size.name() + "." + view.name;
                if (!samples.has(key + ".ms"))
                    continue;
                std::printf("| %s | %s | %s | %s | %s | %s + %s | %s + %s |\n",
                            size.name().c_str(), view.title.c_str(),
                            figureWithRange(samples, key + ".ms").c_str(),
                            figureWithRange(samples, "floor." + key + ".ms").c_str(),
                            figureWithRange(samples, "ratio." + key, 2).c_str(),
                            figure(samples, key + ".scene_ms").c_str(),
                            figure(samples, key + ".post_ms").c_str(),
                            figure(samples, "floor." + key + ".scene_ms").c_str(),
                            figure(samples, "floor." + key + ".post_ms").c_str());
            }
        std::printf("\n");

        std::printf("## Draw time per object, real / floor ms (a glFinish either side)\n\n");
        for (const Size& size : options.sizes)
        {
            const std::string base = "frame." + size.name() + ".";
            if (!samples.has(base + "start.object0_ms"))
                continue;
            std::printf("%s\n\n| object | start | Earth | Jupiter | Saturn |\n"
                        "|---|---|---|---|---|\n",
                        size.name().c_str());
            for (const GE::SceneBody& body : GE::SceneTable::bodies())
            {
                std::printf("| %d %s |", body.index, body.title);
                for (const View& view : benchViews())
                {
                    const std::string key =
                        base + view.name + ".object" + std::to_string(body.index) + "_ms";
                    std::printf(" %s / %s |", figure(samples, key).c_str(),
                                figure(samples, "floor." + key).c_str());
                }
                std::printf("\n");
            }
            std::printf("\n");
        }
    }

    bool overlayMeasured = false;
    for (const Size& size : options.sizes)
        overlayMeasured = overlayMeasured || samples.has("overlay." + size.name() + ".none_ms");
    if (overlayMeasured)
    {
        std::printf("## Overlay (start view, real shaders; the four kinds of frame in turn)\n\n"
                    "Whole frame, and the overlay's drawing alone (between two glFinish "
                    "calls) as a share of the frame without it.\n\n"
                    "| size | shown | frame ms | overlay alone ms | overlay / frame without |\n"
                    "|---|---|---|---|---|\n");
        const char* const titles[] = {"no overlay", "hidden", "status line",
                                      "status line and help"};
        for (const Size& size : options.sizes)
        {
            const std::string key = "overlay." + size.name() + ".";
            if (!samples.has(key + "none_ms"))
                continue;
            const double none = samples.median(key + "none_ms");
            for (int kind = 0; kind < 4; ++kind)
            {
                const std::string part = key + overlayKinds[kind];
                const double alone =
                    samples.median(part + "_draw_ms") - samples.median(key + "none_draw_ms");
                std::printf("| %s | %s | %s | %.2f | %.2f %% |\n", size.name().c_str(),
                            titles[kind], figureWithRange(samples, part + "_ms").c_str(), alone,
                            alone / none * 100.0);
            }
        }
        std::printf("\n");
    }

    std::printf("## Memory and asset generation\n\n| figure | value |\n|---|---|\n");
    std::printf("| peak resident, velmora at 800x600 after %d frames (MiB) | %s |\n", binarySwaps,
                figureWithRange(samples, "binary.peak_mib").c_str());
    std::printf("| peak resident, velmora at %s after %d frames (MiB) | %s |\n",
                options.sizes.back().name().c_str(), binarySwaps,
                figureWithRange(samples, "binary_large.peak_mib").c_str());
    for (const Size& size : options.sizes)
    {
        const std::string key = "memory.frames_" + size.name() + "_peak_mib";
        if (samples.has(key))
            std::printf("| peak resident, frame probe at %s (MiB) | %s |\n", size.name().c_str(),
                        figureWithRange(samples, key).c_str());
    }
    std::printf("| asset generation from nothing (s, %u threads) | %s |\n\n",
                std::thread::hardware_concurrency(),
                figureWithRange(samples, "assets.generate_s", 2).c_str());

    std::printf("## Targets\n\n");
    if (framesMeasured)
    {
        double worst = 0.0;
        std::string worstAt;
        for (const Size& size : options.sizes)
            for (const View& view : benchViews())
            {
                const std::string key = "ratio.frame." + size.name() + "." + view.name;
                if (samples.has(key) && samples.median(key) > worst)
                {
                    worst = samples.median(key);
                    worstAt = size.name() + " " + view.name;
                }
            }
        std::printf("- T / F <= 1.5 at every size and view: worst %.2f (%s): %s\n", worst,
                    worstAt.c_str(), verdict(worst <= 1.5));
    }
    if (samples.has("binary.first_frame_ms"))
        std::printf("- first frame within 1.5 s of start: %.0f ms: %s\n",
                    samples.median("binary.first_frame_ms"),
                    verdict(samples.median("binary.first_frame_ms") <= 1500.0));
    if (samples.has("assets.generate_s"))
        std::printf("- asset generation from nothing within 5 s: %.2f s: %s\n",
                    samples.median("assets.generate_s"),
                    verdict(samples.median("assets.generate_s") <= 5.0));
    double peak = 0.0;
    for (const char* key : {"binary.peak_mib", "binary_large.peak_mib"})
        if (samples.has(key) && samples.max(key) > peak)
            peak = samples.max(key);
    if (peak > 0.0)
        std::printf("- peak resident memory <= 400 MB: %.0f MiB at most: %s\n", peak,
                    verdict(peak * 1048576.0 <= 400e6));
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options))
    {
        std::fprintf(stderr, "usage: velmora_bench [--reps N] [--frames N] [--settle N] "
                             "[--gen-reps N] [--sizes WxH,...] [--only startup|frames|assets|overlay] "
                             "[--shaders DIR]\n");
        return 2;
    }
    if (!assetsPresent())
    {
        std::fprintf(stderr, "velmora_bench: no generated assets in %s (build the 'assets' "
                             "target first)\n",
                     VELMORA_RUN_DIR);
        return 1;
    }

    // Wide enough for the largest window; every child inherits DISPLAY.
    int screenWidth = 1024;
    int screenHeight = 768;
    for (const Size& size : options.sizes)
    {
        screenWidth = std::max(screenWidth, size.width + 64);
        screenHeight = std::max(screenHeight, size.height + 64);
    }
    Xvfb server(screenWidth, screenHeight);
    if (server.display().empty())
    {
        std::fprintf(stderr, "velmora_bench: Xvfb could not be started\n");
        return 1;
    }
    server.exportDisplay();

    candidateShaders = options.shaders;
    if (!candidateShaders.empty())
        std::fprintf(stderr, "measuring the shaders in %s\n", candidateShaders.c_str());
    // A probe that dies mid-turn must not take the driver with it.
    std::signal(SIGPIPE, SIG_IGN);
    Samples samples;
    if (wanted(options, "startup"))
        measureStartup(options, samples);
    if (wanted(options, "frames"))
        measureFrames(options, samples);
    if (wanted(options, "assets"))
        measureAssets(options, samples);
    if (wanted(options, "overlay"))
        measureOverlay(options, samples);
    if (!samples.has("startup.engine_init_ms") && wanted(options, "frames"))
    {
        // The renderer's name and version come from a start-up probe.
        TempDir real;
        if (prepareRunFolder(real, false, nullptr))
            runProbe({VELMORA_BENCH_PROBE, "startup", std::to_string(monotonicNs())}, real.path(),
                     samples);
    }
    printReport(options, samples);
    return 0;
}
