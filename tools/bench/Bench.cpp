// velmora_bench: start-up and frame cost of the renderer on this machine,
// as medians over repeated fresh processes, printed as Markdown tables.
//
//   velmora_bench [--reps N] [--frames N] [--settle N] [--gen-reps N]
//                 [--sizes WxH,WxH,...] [--only startup|frames|assets|overlay|scale]
//                 [--shaders DIR]
//
// --shaders measures a candidate set of GLSL sources in place of the
// generated copies, against the same floor.
// It starts its own Xvfb, prepares two run folders beside the generated
// assets (the real shaders, and the floor: pass-through shaders under the
// same names) and runs, interleaved so that drift in the machine's load
// hits both alike:
//   - the unchanged velmora binary with SwapProbe preloaded: process start
//     to the first presented frame, and peak resident memory, without and
//     with --date;
//   - velmora_bench_probe startup: the same start-up with its parts timed;
//   - velmora_bench_probe frames: frame production time T per size and
//     view, in the real folder and in the floor folder (F), two probes
//     taking turns frame by frame;
//   - velmora_assetgen into an empty folder: asset generation from nothing;
//   - velmora_bench_probe fluid: presented frames a second of the paced
//     loop at render scale 1, 0.5, auto and auto at 24 frames a second, and
//     the scale auto settles on;
//   - velmora_bench_probe overlay: the frame with the overlay hidden and
//     shown against the frame without it, and its drawing alone.
//
// This file prepares the run folders and runs the measurements; Options
// reads the command line, TurnTakers runs two probes in lockstep and Report
// prints the tables.
#include "HostTime.h"
#include "Measure.h"
#include "Options.h"
#include "PassThroughShaders.h"
#include "Report.h"
#include "Samples.h"
#include "gengine/objects/SceneTable.h"
#include "TestFiles.h"
#include "TurnTakers.h"
#include "Views.h"
#include "Xvfb.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const int probeTimeoutMs = 20 * 60 * 1000;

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

// The unchanged renderer, with those arguments: spawn time to the first
// swap that reached the server, the frame period of the real loop (16 ms
// gap included) and its peak resident memory after binarySwaps frames.
bool runBinary(const std::string& dir, const std::string& prefix, Samples& samples,
               const std::vector<std::string>& arguments = {})
{
    const std::string notes = dir + "/swap-notes.txt";
    const std::vector<std::string> env = {"LD_PRELOAD=" VELMORA_SWAP_PROBE,
                                          "VELMORA_SWAP_LOG=" + notes,
                                          "VELMORA_SWAP_EXIT=" + std::to_string(binarySwaps)};
    const std::int64_t spawnNs = monotonicNs();
    std::vector<std::string> argv = {VELMORA_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ProcessResult result = runProcess(argv, dir, env, probeTimeoutMs);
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
        // The sky of a date from the first frame on.
        runBinary(real.path(), "binary_dated", samples, {"--date", "2027-08-02T10:07Z"});
    }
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
            for (const BenchView& view : benchViews())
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

// The render scale in the real folder: each size at 1, 0.5, auto and auto24, the
// paced loop as the window runs it, in fresh processes.
void measureScale(const Options& options, Samples& samples)
{
    TempDir real;
    if (!prepareRunFolder(real, false, nullptr))
    {
        std::fprintf(stderr, "velmora_bench: cannot prepare the run folder\n");
        return;
    }
    for (const Size& size : options.sizes)
        for (const char* scale : scaleRuns)
            for (int rep = 0; rep < options.reps; ++rep)
            {
                std::fprintf(stderr, "scale %s at %s, run %d of %d\n", scale, size.name().c_str(),
                             rep + 1, options.reps);
                runProbe({VELMORA_BENCH_PROBE, "fluid", std::to_string(size.width),
                          std::to_string(size.height), scale, "5"},
                         real.path(), samples);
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

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options))
    {
        std::fprintf(stderr, "usage: velmora_bench [--reps N] [--frames N] [--settle N] "
                             "[--gen-reps N] [--sizes WxH,...] [--only startup|frames|assets|overlay|scale] "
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
    const HostTime before = HostTime::now();
    if (wanted(options, "startup"))
        measureStartup(options, samples);
    if (wanted(options, "frames"))
        measureFrames(options, samples);
    if (wanted(options, "assets"))
        measureAssets(options, samples);
    if (wanted(options, "overlay"))
        measureOverlay(options, samples);
    if (wanted(options, "scale"))
        measureScale(options, samples);
    if (!samples.has("startup.engine_init_ms") && wanted(options, "frames"))
    {
        // The renderer's name and version come from a start-up probe.
        TempDir real;
        if (prepareRunFolder(real, false, nullptr))
            runProbe({VELMORA_BENCH_PROBE, "startup", std::to_string(monotonicNs())}, real.path(),
                     samples);
    }
    const double stolen = HostTime::now().stolenPercentSince(before);
    if (stolen >= 0.0)
        samples.add("machine.stolen_percent", stolen);
    printReport(options, samples);
    return 0;
}
