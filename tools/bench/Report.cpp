// Report: medians with their range over runs, per phase, size, view and
// object.
#include "Report.h"

#include "gengine/objects/SceneTable.h"
#include "Views.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace
{
// Takes the first "model name" line of /proc/cpuinfo, which repeats it per logical processor, and
// returns what follows the colon and the space after it: "model name : ABC" gives "ABC". If the
// file can't be opened the loop never runs and the result is "?".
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

// The median as table text. A key without samples gives a dash instead of a number, so a table
// keeps its columns when part of the measurement was left out, as with --only, and callers need
// not test the key first.
std::string figure(const Samples& samples, const std::string& key, int decimals = 1)
{
    if (!samples.has(key))
        return "–";
    char text[96] = {};
    // The star takes the precision from the argument before the value: 12.34 prints as 12.3 with
    // one decimal and as 12 with none, which suits counts such as the texture files.
    std::snprintf(text, sizeof text, "%.*f", decimals, samples.median(key));
    return text;
}

// "median (min–max)" over the runs: the spread is the noise.
std::string figureWithRange(const Samples& samples, const std::string& key, int decimals = 1)
{
    if (!samples.has(key))
        return "–";
    // Larger than the buffer in figure because three numbers go in. With one decimal, a median of
    // 16.2 over runs from 15.9 to 17.04 reads "16.2 (15.9–17.0)".
    char text[160] = {};
    std::snprintf(text, sizeof text, "%.*f (%.*f–%.*f)", decimals, samples.median(key), decimals,
                  samples.min(key), decimals, samples.max(key));
    return text;
}

// Callers pass a comparison made on the unrounded median or maximum, so a figure can look equal to
// its target and still miss it: 1.304 against 1.3 prints as 1.30 and is not met. The asterisks
// make a miss bold in Markdown.
const char* verdict(bool met)
{
    return met ? "met" : "**not met**";
}

} // namespace

// Prints Markdown to stdout, section by section. Keys are the ones the probe prints, some with a
// prefix in front: "floor." for the pass-through shaders' figures and "ratio." for T / F. A
// section is left out when its marker key has no samples; the memory table and the targets heading
// are printed regardless. options.sizes must not be empty, since its last entry names the large
// window.
void printReport(const Options& options, const Samples& samples)
{
    std::printf("## Machine\n\n");
    // hardware_concurrency may return 0 where the count can't be determined, so this is a figure
    // for the reader and nothing is calculated from it.
    std::printf("- CPU: %s, %u cores (nproc)\n", cpuModel().c_str(),
                std::thread::hardware_concurrency());
    std::printf("- OpenGL: %s; %s\n", samples.text("gl.renderer").c_str(),
                samples.text("gl.version").c_str());
    if (samples.has("machine.stolen_percent"))
        std::printf("- processor time taken by the host for other guests while measuring: %.1f %%\n",
                    samples.median("machine.stolen_percent"));
    std::printf("- runs: %d per figure (%d timed frames each, after %d settling frames); "
                "medians, with the range over runs in brackets\n\n",
                options.reps, options.frames, options.settle);

    // Either source is enough to open the section; rows from the other one then show dashes.
    if (samples.has("startup.engine_init_ms") || samples.has("binary.first_frame_ms"))
    {
        std::printf("## Start-up (800x600, assets generated)\n\n| phase | ms |\n|---|---|\n");
        // Label and sample key. Leading spaces in a label mark a part of the less indented phase
        // above it. Within one probe run the parts add up exactly, because the probe takes them
        // from consecutive clock readings and gets "rest" by subtraction. The medians here are
        // taken row by row, so the printed column need not add up.
        const char* const rows[][2] = {
            {"velmora binary: process start to first presented frame", "binary.first_frame_ms"},
            {"velmora binary with --date: process start to first presented frame", "binary_dated.first_frame_ms"},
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
        // These periods come from the binary's own loop and include its 16 ms gap, so they can't
        // be compared directly with the frame production times further down, which the probe takes
        // without gap or swap.
        std::printf("Frame period of the real loop (16 ms gap included): %s ms at 800x600, "
                    "%s ms at %s, %s ms at 800x600 with --date.\n\n",
                    figure(samples, "binary.frame_period_ms").c_str(),
                    figure(samples, "binary_large.frame_period_ms").c_str(),
                    options.sizes.back().name().c_str(),
                    figure(samples, "binary_dated.frame_period_ms").c_str());
        std::printf("`Engine::update` alone (19 objects): %s µs free camera, %s µs following "
                    "Earth.\n\n",
                    figure(samples, "update.free_us", 2).c_str(),
                    figure(samples, "update.follow_us", 2).c_str());
    }

    // The start view stands for the whole size here, as it is one of the views the frame probe
    // goes through. One measured size is enough for the section; sizes or views without samples
    // are skipped row by row.
    bool framesMeasured = false;
    for (const Size& size : options.sizes)
        framesMeasured = framesMeasured || samples.has("frame." + size.name() + ".start.ms");
    if (framesMeasured)
    {
        std::printf("## Frame production (update, renderScene, postProcess, glFinish)\n\n");
        std::printf("| size | view | T ms | F ms | T / F | T scene + post ms | F scene + post "
                    "ms |\n|---|---|---|---|---|---|---|\n");
        for (const Size& size : options.sizes)
            for (const BenchView& view : benchViews())
            {
                // The same key serves three sets of samples: "frame.800x600.start.ms" for the real
                // shaders, "floor.frame.800x600.start.ms" for the floor, and
                // "ratio.frame.800x600.start" for T / F. The ratio has samples and a range of its
                // own, so it may differ slightly from dividing the two medians in the row.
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
            // Per-object times exist only where the probe was run with its "objects" argument, so
            // the first object's time in the start view decides whether this size gets a table.
            if (!samples.has(base + "start.object0_ms"))
                continue;
            // The column titles are fixed text while the cells follow benchViews(), so a view
            // added, removed or moved there needs the same change here.
            std::printf("%s\n\n| object | start | Earth | Jupiter | Saturn |\n"
                        "|---|---|---|---|---|\n",
                        size.name().c_str());
            for (const GE::SceneBody& body : GE::SceneTable::bodies())
            {
                std::printf("| %d %s |", body.index, body.title);
                for (const BenchView& view : benchViews())
                {
                    // body.index has to equal the object's position in the engine's list, because
                    // the probe numbers its object keys by that position.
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
        // Indexed by the same number as overlayKinds, so the two arrays must keep the same order
        // and length, and the loop bound of 4 must follow them.
        const char* const titles[] = {"no overlay", "hidden", "status line",
                                      "status line and help"};
        for (const Size& size : options.sizes)
        {
            const std::string key = "overlay." + size.name() + ".";
            if (!samples.has(key + "none_ms"))
                continue;
            // The whole frame without an overlay is the base of the percentage in the four rows of
            // this size.
            const double none = samples.median(key + "none_ms");
            for (int kind = 0; kind < 4; ++kind)
            {
                const std::string part = key + overlayKinds[kind];
                // The probe times a glFinish even when it draws no overlay, and that cost is
                // subtracted here. With 0.50 ms for the status line, 0.10 ms for none and a 20 ms
                // frame, the row shows 0.40 ms and 2.00 %. The "no overlay" row is therefore zero,
                // and noise can push "hidden" slightly below it.
                const double alone =
                    samples.median(part + "_draw_ms") - samples.median(key + "none_draw_ms");
                std::printf("| %s | %s | %s | %.2f | %.2f %% |\n", size.name().c_str(),
                            titles[kind], figureWithRange(samples, part + "_ms").c_str(), alone,
                            alone / none * 100.0);
            }
        }
        std::printf("\n");
    }

    // The probe prints the peak after its last view, so this key shows that a run at scale 1 got
    // through its views. That scale decides for the whole section, whichever others were measured.
    bool scaleMeasured = false;
    for (const Size& size : options.sizes)
        scaleMeasured = scaleMeasured || samples.has("fluid." + size.name() + ".1.peak_mib");
    if (scaleMeasured)
    {
        std::printf("## Render scale (the paced loop, 16 ms gap and swap included)\n\n"
                    "Presented frames a second over 5 s after 4 s to settle; for auto, the scale "
                    "it settled on in brackets after the median.\n\n"
                    "| size | scale | start view fps | following Earth fps | following Saturn fps "
                    "| peak resident MiB |\n|---|---|---|---|---|---|\n");
        for (const Size& size : options.sizes)
            for (const char* scale : scaleRuns)
            {
                // The scale's text is part of the key exactly as it was given to the probe, as in
                // "fluid.1280x720.auto24", so the entries of scaleRuns can't be respelled on one
                // side only.
                const std::string key = "fluid." + size.name() + "." + scale;
                std::printf("| %s | %s |", size.name().c_str(), scale);
                for (const char* view : {"start", "earth", "saturn"})
                {
                    const std::string part = key + "." + view;
                    std::printf(" %s", figureWithRange(samples, part + ".fps").c_str());
                    // Matches both "auto" and "auto24". The probe reports a scale for fixed runs
                    // too, but there it would only repeat the second column.
                    if (std::string(scale).compare(0, 4, "auto") == 0 && samples.has(part + ".scale"))
                        std::printf(" [%.2f]", samples.median(part + ".scale"));
                    std::printf(" |");
                }
                // One peak for the row, not one per view: a single probe process goes through the
                // three views and its peak never falls in between.
                std::printf(" %s |\n", figureWithRange(samples, key + ".peak_mib").c_str());
            }
        std::printf("\n");
    }

    std::printf("## Memory and asset generation\n\n| figure | value |\n|---|---|\n");
    std::printf("| peak resident, velmora at 800x600 after %d frames (MiB) | %s |\n", binarySwaps,
                figureWithRange(samples, "binary.peak_mib").c_str());
    std::printf("| peak resident, velmora at %s after %d frames (MiB) | %s |\n",
                options.sizes.back().name().c_str(), binarySwaps,
                figureWithRange(samples, "binary_large.peak_mib").c_str());
    std::printf("| peak resident, velmora at 800x600 with --date after %d frames (MiB) | %s |\n",
                binarySwaps, figureWithRange(samples, "binary_dated.peak_mib").c_str());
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

    // What the renderer is held to on this kind of machine.
    const struct
    {
        // A const object without an initializer is allowed here only because each member has a
        // default value; a new member needs one as well.
        double frameRatio = 1.3;
        double halfScaleFps = 24.0; // full screen at scale 0.5, and auto holding 24
        float autoScale = 0.5f;
        double firstFrameMs = 600.0;
        double generationS = 2.0;
        double peakBytes = 250e6;
    } target;
    std::printf("## Targets\n\n");
    if (framesMeasured)
    {
        // Keeps the largest median ratio and where it occurred, so a single slow size and view is
        // enough to miss the target.
        double worst = 0.0;
        std::string worstAt;
        for (const Size& size : options.sizes)
            for (const BenchView& view : benchViews())
            {
                const std::string key = "ratio.frame." + size.name() + "." + view.name;
                if (samples.has(key) && samples.median(key) > worst)
                {
                    worst = samples.median(key);
                    worstAt = size.name() + " " + view.name;
                }
            }
        std::printf("- T / F <= %.2f at every size and view: worst %.2f (%s): %s\n", target.frameRatio,
                    worst, worstAt.c_str(), verdict(worst <= target.frameRatio));
    }
    // These targets apply to this one size. If it wasn't among the measured sizes, the keys are
    // absent and the lines are left out.
    const std::string full = "fluid.1920x1080.";
    for (const char* view : {"start", "earth", "saturn"})
    {
        const std::string half = full + "0.5." + view + ".fps";
        if (samples.has(half))
            std::printf("- 1920x1080 at scale 0.5, %s, at least %.0f fps: %.1f: %s\n", view,
                        target.halfScaleFps, samples.median(half),
                        verdict(samples.median(half) >= target.halfScaleFps));
        const std::string held = full + "auto24." + view;
        // The probe prints fps and scale together for a view, so testing one key covers both. The
        // target needs both to hold: reaching 24 fps by dropping below half scale is a miss. The
        // 0.001 absorbs rounding, so 0.4995 still counts as 0.5.
        if (samples.has(held + ".scale"))
            std::printf("- 1920x1080 with auto holding 24, %s, at scale %.1f or above: %.2f at %.1f fps: %s\n",
                        view, target.autoScale, samples.median(held + ".scale"),
                        samples.median(held + ".fps"),
                        verdict(samples.median(held + ".scale") >= target.autoScale - 0.001f &&
                                samples.median(held + ".fps") >= target.halfScaleFps));
    }
    if (samples.has("binary.first_frame_ms"))
        std::printf("- first frame within %.1f s of start at 800x600: %.0f ms: %s\n",
                    target.firstFrameMs / 1000.0, samples.median("binary.first_frame_ms"),
                    verdict(samples.median("binary.first_frame_ms") <= target.firstFrameMs));
    if (samples.has("assets.generate_s"))
        std::printf("- asset generation from nothing within %.0f s: %.2f s: %s\n",
                    target.generationS, samples.median("assets.generate_s"),
                    verdict(samples.median("assets.generate_s") <= target.generationS));
    // Uses the highest run, unlike the targets above, which use medians, and takes the larger of
    // the two window sizes. It stays 0 when neither was measured, and then no line is printed.
    double peak = 0.0;
    for (const char* key : {"binary.peak_mib", "binary_large.peak_mib"})
        if (samples.has(key) && samples.max(key) > peak)
            peak = samples.max(key);
    // Samples are in MiB and the limit is in decimal megabytes, so the peak is converted before
    // comparing: 238 MiB is 249.6 MB and passes, 239 MiB is 250.6 MB and does not.
    if (peak > 0.0)
        std::printf("- peak resident memory <= %.0f MB: %.1f MiB (%.1f MB) at most: %s\n",
                    target.peakBytes / 1e6, peak, peak * 1048576.0 / 1e6,
                    verdict(peak * 1048576.0 <= target.peakBytes));
}
