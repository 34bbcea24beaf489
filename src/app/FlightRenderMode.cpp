// FlightRenderMode: paths are made absolute before the program moves into
// its run folder, the stop request is in place before any thread starts,
// and every failure is one line on the standard error.
#include "app/FlightRenderMode.h"

#include "Helper/Config.h"
#include "app/CommandLine.h"
#include "app/LocalJobs.h"
#include "app/RunFolder.h"
#include "offline/EngineScene.h"
#include "flight/FlightFile.h"
#include "offline/FlightRender.h"
#include "video/FrameRange.h"
#include "offline/HeadlessContext.h"
#include "video/Mp4Output.h"
#include "video/RenderStamp.h"
#include "video/SegmentJoin.h"
#include "video/Soundtrack.h"
#include "video/Shard.h"
#include "offline/RenderProgress.h"
#include "offline/StopRequest.h"
#include "offline/SupersampledScene.h"
#include "video/OutputKind.h"
#include "video/VideoOutput.h"
#include "gengine/engine/Engine.h"
#include "gengine/engine/FrameStatus.h"
#include "gengine/render/DriverFeatures.h"
#include "marks/SceneMarks.h"
#include "path/CourseFile.h"
#include "projection/PanoramaScene.h"
#include "projection/StereoScene.h"
#include "screen/Overlay.h"
#include "view/View.h"
#include "gengine/render/DriverFeatures.h"
#include "platform/WindowSize.h"
#include "platform/WindowStart.h"

#include <GL/freeglut.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>
#include <sstream>
#include <unistd.h>

using namespace Flight;

namespace
{
// Exit status of a render stopped by Ctrl+C, as a shell reports SIGINT.
const int stoppedStatus = 128 + SIGINT;

// The folder the program was started in; "" when it is gone (deleted
// while a shell stood in it), where a relative path names nothing.
std::string startFolder()
{
    char* here = getcwd(nullptr, 0);
    const std::string folder = here != nullptr ? here : "";
    std::free(here);
    return folder;
}

// Mesa's EGL without a display first; where that platform is missing, a
// small hidden window on the display there is (everything is drawn off
// screen all the same). displayWouldHelp: no context could be made at all
// and there is no display to try.
bool openContext(HeadlessContext& headless, std::string& error, bool& displayWouldHelp)
{
    // Cleared first, so that only the one return below that means "no display to try" reports
    // true; run() then adds the advice about a virtual display.
    displayWouldHelp = false;
    if (headless.open(error))
        return true;
    // A context was made but open() still failed, so the trouble lies elsewhere and a window is
    // not tried. error keeps the reason from open().
    if (headless.contextMade())
        return false;
    if (std::getenv("DISPLAY") == nullptr)
    {
        displayWouldHelp = true;
        return false;
    }
    // A writable array, because the argument vector holds non-const char pointers, which a string
    // literal cannot become. The list ends with a null pointer, as main()'s does.
    char name[] = "velmora";
    char* argv[] = {name, nullptr};
    int argc = 1;
    WindowStart window;
    // The size only has to make a valid window; the video's size plays no part in it.
    window.width = 64;
    window.height = 64;
    if (!window.open(argc, argv))
    {
        // Appended to what the first attempt left in error, so the user sees why both ways failed.
        error += "; the display's OpenGL lacks " + WindowStart::lacking();
        return false;
    }
    glutHideWindow();
    return true;
}

// Reads the file unchanged, for the fingerprint of a piece. A file that cannot be opened gives an
// empty string and no error; run() has already read the same path successfully before it calls
// this.
std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The clock's zero point is arbitrary, so only differences between two calls mean anything. Being
// steady, it does not jump when the system time is set.
double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

FlightRenderMode::FlightRenderMode(const CommandLine& given) : options(given) {}

// Plain joining without tidying: "../a.flight" from "/work" becomes "/work/../a.flight". An empty
// path stays empty instead of turning into the folder itself.
std::string FlightRenderMode::fromStartFolder(const std::string& path, const std::string& folder)
{
    if (path.empty() || path[0] == '/')
        return path;
    return folder + "/" + path;
}

// Returns the exit status for a failure, so that run() can report and leave in one statement.
int FlightRenderMode::fail(const std::string& message) const
{
    std::fprintf(stderr, "velmora: %s\n", message.c_str());
    return 1;
}

// Turns the parsed options back into a word that --marks accepts, because run() hands it to the
// job processes. The word also goes into a piece's fingerprint, so changing one makes finished
// pieces count as different.
std::string FlightRenderMode::marksText() const
{
    if (options.marksAsRecorded())
        return "recorded";
    if (options.orbitLines())
        return options.names() ? "both" : "orbits";
    return options.names() ? "names" : "none";
}

// For stops that come before the output is opened. The status is 130, that is 128 plus SIGINT's 2.
int FlightRenderMode::stoppedEarly() const
{
    std::fprintf(stderr, "velmora: stopped before the first frame, nothing written\n");
    return stoppedStatus;
}

int FlightRenderMode::run()
{
    // The progress line's rate takes in the start-up made for the frames.
    const double begun = steadySeconds();
    // llvmpipe draws some simple textured triangles (the star sphere) with
    // an 8-bit rasteriser on some tiles and in floats on others, by how it
    // shares the frame's tiles out among its threads; a render in pieces,
    // each on its share of the cores, must give the whole render's pixels,
    // so that rasteriser stays off (unless the user's LP_PERF says more).
    setenv("LP_PERF", "no_rast_linear", 0);
    // Before the GL driver's and the encoder's threads, which inherit it.
    StopRequest stop;
    // A file size limit then fails the write with its reason instead of
    // ending the process with half a file.
    std::signal(SIGXFSZ, SIG_IGN);

    const std::string here = startFolder();
    for (const std::string& given :
         {options.flightPath(), options.outputPath(), options.audioPath()})
        if (here.empty() && !given.empty() && given[0] != '/')
            return fail(given + ": the folder this was started in is gone; give the path from "
                                "the root");
    std::string error;
    const std::string flightPath = fromStartFolder(options.flightPath(), here);
    const std::string outputPath = fromStartFolder(options.outputPath(), here);
    const std::string audioPath = fromStartFolder(options.audioPath(), here);
    if (!audioPath.empty() && !Soundtrack::check(audioPath, error))
        return fail(error);
    CameraPaths::CourseFile course;
    if (!course.read(flightPath, error, [&stop] { return stop.asked(); }))
        return error == FlightFile::stoppedReading ? stoppedEarly() : fail(error);
    // The command line's date wins over the file's.
    if (options.hasDate())
        course.startSkyAt(options.skyTime().terrestrialDays());
    const std::string cut = course.cutShortWarning(flightPath, "rendered");
    if (!cut.empty())
        std::fprintf(stderr, "velmora: %s\n", cut.c_str());
    const Projections::Projection& projection = options.projection();
    int width = course.width();
    int height = course.height();
    projection.defaultSize(width, height);
    // Two eyes of 4096x2048, as headsets play them.
    if (options.stereo())
        height = width = 4096;
    if (options.hasSize())
    {
        width = options.width();
        height = options.height();
    }
    const int fps = options.framesPerSecond();
    if (OutputKind::isVideo(outputPath))
    {
        const std::string tooBig = Mp4Output::sizeProblem(width, height);
        if (!tooBig.empty())
            return fail(outputPath + ": " + tooBig);
    }
    // Every step before the first frame can take a while: a request to
    // stop is answered between them.
    if (stop.asked())
        return stoppedEarly();

    // As many processes as asked, or one a core, but never more than the
    // video has pieces to share out.
    int jobs = options.jobs() == CommandLine::autoJobs ? LocalJobs::usableCores() : options.jobs();
    if (jobs > 1)
    {
        const std::size_t frames = course.course().frameCount(fps);
        const std::size_t unit = OutputKind::isVideo(outputPath) ? Mp4Output::keyInterval(fps) : 1;
        const std::size_t pieces = (frames + unit - 1) / unit;
        if (pieces < static_cast<std::size_t>(jobs))
            jobs = static_cast<int>(pieces);
    }
    if (jobs > 1)
    {
        // Refused now, not after every shard is drawn.
        if (OutputKind::isVideo(outputPath) && ::access(outputPath.c_str(), F_OK) == 0)
            return fail(outputPath + ": already exists");
        std::vector<std::string> arguments = {"--render", flightPath, "--output", outputPath,
                                              "--fps", std::to_string(fps)};
        if (options.hasSize())
            arguments.insert(arguments.end(), {"--size", std::to_string(width) + "x" +
                                                             std::to_string(height)});
        if (!options.dataFolder().empty())
            arguments.insert(arguments.end(), {"--data", options.dataFolder()});
        if (!options.marksAsRecorded())
            arguments.insert(arguments.end(), {"--marks", marksText()});
        if (!projection.flat())
            arguments.insert(arguments.end(), {"--projection", projection.option()});
        if (options.codecGiven())
            arguments.insert(arguments.end(), {"--codec", options.codec().word()});
        if (options.stereo())
            arguments.insert(arguments.end(), {"--stereo", options.stereoText()});
        if (options.supersample() > 1)
            arguments.insert(arguments.end(),
                             {"--supersample", std::to_string(options.supersample())});
        // Every piece shows the one sky: "now" is read once, here.
        if (options.hasDate())
            arguments.insert(arguments.end(), {"--date", options.skyTime().isoText(3)});
        LocalJobs local(arguments, jobs);
        if (!audioPath.empty())
            local.addSoundtrack(audioPath);
        return local.run(outputPath, stop);
    }

    // Which frames this process makes, and under which name.
    FlightRender render(course.course(), width, height, fps);
    const bool video = OutputKind::isVideo(outputPath);
    const bool piece = options.hasFrames() || options.hasShard();
    RenderStamp stamp;
    std::string piecePath = outputPath;
    // What the pieces and the frames of this render say of it. The marks
    // asked for change the pictures as much as the flight. Pieces of
    // another codec would not join: a codec other than H.264 is part of
    // the render.
    const auto stampOf = [&](const FrameRange& frames) {
        const std::string codecLine = options.codec().kind() == VideoCodec::Kind::H264
                                          ? ""
                                          : "\ncodec " + options.codec().word();
        RenderStamp made;
        made.flight = RenderStamp::fingerprint(
            fileBytes(flightPath) + "\nmarks " + marksText() + "\nprojection " +
            projection.option() + codecLine +
            (options.stereo() ? "\nstereo " + options.stereoText() : std::string()) +
            (options.supersample() > 1 ? "\nsupersample " + std::to_string(options.supersample())
                                       : std::string()) +
            (options.hasDate() ? "\ndate " + options.skyTime().isoText(3) : std::string()));
        made.width = width;
        made.height = height;
        made.fps = fps;
        made.first = frames.first();
        made.last = frames.last();
        made.total = render.frameCount();
        return made;
    };
    if (piece)
    {
        FrameRange range = options.frames();
        if (options.hasShard())
        {
            Shard shard = options.shard();
            std::string said;
            if (!shard.resolve([](const char* name) { return std::getenv(name); }, said, error))
                return fail(error);
            if (!said.empty())
                std::fprintf(stderr, "velmora: %s\n", said.c_str());
            const std::size_t unit = video ? Mp4Output::keyInterval(fps) : 1;
            if (!FrameRange::shard(shard.index(), shard.count(), render.frameCount(), unit, range,
                                   error))
                return fail(error);
            if (range.empty())
            {
                std::fprintf(stderr, "velmora: shard %d of %d has nothing to do: %s\n",
                             shard.index(), shard.count(),
                             FrameRange::split(render.frameCount(), unit).c_str());
                return 0;
            }
            if (video)
                piecePath = shard.partName(outputPath);
        }
        else if (!range.fits(render.frameCount(), error))
            return fail(error);
        render.only(range);
        stamp = stampOf(range);
        // A task run again after its piece was finished has nothing to do.
        RenderStamp there;
        if (video && ::access(piecePath.c_str(), F_OK) == 0)
        {
            if (!SegmentJoin::completePiece(piecePath, there, error) || there.text() != stamp.text())
                return fail(piecePath + ": already exists, and is not this piece (" +
                            (error.empty() ? there.text() : error) + ")");
            std::fprintf(stderr, "velmora: %s is already there, complete; frames %s skipped\n",
                         piecePath.c_str(), range.text().c_str());
            return 0;
        }
    }

    RunFolder folder(RunFolder::ofThisProcess(options.dataFolder()));
    if (!folder.enter())
        return fail(folder.problem());

    HeadlessContext context;
    bool displayWouldHelp = false;
    if (!openContext(context, error, displayWouldHelp))
        return fail("no OpenGL context (" + error + ")" +
                    (displayWouldHelp ? "; run it on a virtual display: xvfb-run -a velmora --render ..." : ""));
    const DriverFeatures features = DriverFeatures::ofCurrentContext();
    if (!features.missing().empty())
        return fail("the driver draws nothing: " + features.missing());
    for (const std::string& gap : features.gaps())
        std::fprintf(stderr, "velmora: %s\n", gap.c_str());
    if (stop.asked())
        return stoppedEarly();
    const int largest = largestTargetSide();
    if (width > largest || height > largest)
        return fail("the driver draws pictures up to " + std::to_string(largest) + "x" +
                    std::to_string(largest) + ", not " + std::to_string(width) + "x" +
                    std::to_string(height));
    // Before anything is made for them: a narrow dome's faces can be larger
    // than memory.
    if (!projection.flat())
    {
        const std::string fine = Projections::CubeFaces::tooFine(projection, width, height, largest);
        if (!fine.empty())
            return fail(fine);
    }

    setDefaults();
    // The engine's first targets are made at the size it draws at: a 360°
    // frame's faces or a stereo frame's tiles, not the frame, which would
    // be a frame's worth of targets more at the start (7680x3840: 470 MiB).
    int drawnWidth = width;
    int drawnHeight = height;
    std::optional<Projections::StereoTiles> eyeTiles;
    if (options.stereo())
    {
        eyeTiles.emplace(width, height / 2);
        drawnWidth = drawnHeight = eyeTiles->side();
    }
    else if (!projection.flat())
        drawnWidth = drawnHeight = Projections::CubeFaces::forPicture(projection, width, height).side();
    Config::instance().update("res_x", toString(drawnWidth));
    Config::instance().update("res_y", toString(drawnHeight));
    Engine& engine = Engine::instance();
    engine.initScene();
    // The orbit lines and names as recorded, or as asked for in every frame.
    // A 360° frame shows the orbit lines (and the far points) only when
    // asked; names stand flat on one view and are not in it.
    const bool wide = !projection.flat();
    bool anyMarks = !options.marksAsRecorded() && (options.orbitLines() || options.names());
    bool anyNames = !options.marksAsRecorded() && options.names();
    anyMarks = anyMarks || (options.marksAsRecorded() && course.recordsMarks());
    anyNames = anyNames || (options.marksAsRecorded() && course.recordsNames());
    const bool wideMarks = wide && !options.marksAsRecorded() && options.orbitLines();
    // Drawn by the engine as the live window's are; each view says which.
    SceneMarks marks;
    if ((!wide && anyMarks) || wideMarks)
        engine.setAdditions(&marks);
    Overlay labels;
    labels.showNamesAlone();
    std::unique_ptr<EngineScene> flat;
    std::unique_ptr<Projections::PanoramaScene> panorama;
    std::unique_ptr<Projections::StereoScene> stereo;
    if (options.stereo())
    {
        stereo = std::make_unique<Projections::StereoScene>(engine, std::move(*eyeTiles), width,
                                                            height, wideMarks);
        if (!stereo->ready(error))
            return fail(error);
        stereo->useSeparation(options.stereoSeparation() > 0.0
                                  ? options.stereoSeparation()
                                  : stereo->separationFor(course.course(), render.frameCount(), fps));
    }
    else if (!wide)
    {
        if (anyNames)
            labels.prepareText(height);
        flat = std::make_unique<EngineScene>(
            engine, width, height, anyMarks,
            [&marks, &labels, width, height](const FlightSample& sample) {
                FrameStatus status;
                status.width = width;
                status.height = height;
                status.nowMs = static_cast<int>(sample.ms);
                labels.draw(status, &marks.sights());
            });
        if (!flat->ready(error))
            return fail(error);
    }
    else
    {
        panorama = std::make_unique<Projections::PanoramaScene>(engine, projection, width, height,
                                                                wideMarks);
        if (!panorama->ready(error))
            return fail(error);
    }
    FlightScene& drawn = flat != nullptr       ? static_cast<FlightScene&>(*flat)
                         : stereo != nullptr ? static_cast<FlightScene&>(*stereo)
                                             : *panorama;
    std::unique_ptr<SupersampledScene> smoothed;
    if (options.supersample() > 1)
        smoothed = std::make_unique<SupersampledScene>(drawn, width, height, options.supersample());
    FlightScene& scene = smoothed != nullptr ? *smoothed : drawn;

    if (!options.marksAsRecorded())
        render.showMarks(options.orbitLines(), options.names());
    const std::string mismatch = render.check(scene);
    if (!mismatch.empty())
        return fail(flightPath + ": " + mismatch);
    if (stop.asked())
        return stoppedEarly();
    const std::unique_ptr<VideoOutput> output =
        piece ? OutputKind::forPiece(outputPath, piecePath, stamp, options.codec())
              : OutputKind::forPath(outputPath, width, height, fps, render.frameCount(),
                                    options.codec());
    RenderProgress progress(stderr, isatty(STDERR_FILENO) != 0, render.range().size(),
                            std::getenv(RenderProgress::parentVariable) != nullptr);
    if (projection.kind() == Projections::Projection::Kind::Equirect)
        output->markEquirectangular();
    if (stereo != nullptr)
        output->markTopBottom();
    if (!audioPath.empty() && !piece)
        output->addSoundtrack(audioPath);
    if (!piece)
        output->stampFrames(stampOf(FrameRange::whole(render.frameCount())));
    render.countFrom(begun);
    const double start = steadySeconds();
    const FlightRender::Outcome outcome = render.run(scene, *output, progress, stop, steadySeconds);
    if (outcome == FlightRender::Outcome::Failed)
        return fail(render.error());

    const double seconds = steadySeconds() - start;
    char summary[240];
    const std::size_t made = render.framesDone() - render.framesFound();
    std::snprintf(summary, sizeof summary,
                  "%zu of %zu frames in %s, %.1f a second (drawing %.1f s, writing %.1f s)",
                  render.framesDone(), render.range().size(),
                  RenderProgress::duration(seconds).c_str(),
                  seconds > 0.0 ? static_cast<double>(made) / seconds : 0.0,
                  render.drawingSeconds(), render.writingSeconds());
    std::string said = summary;
    if (panorama != nullptr)
    {
        char split[120];
        std::snprintf(split, sizeof split, ", %s from %d faces of %d pixels (%.1f s) stitched (%.1f s)",
                      projection.describe().c_str(), panorama->facesDrawn(),
                      panorama->cube().side(), panorama->facesSeconds(), panorama->stitchingSeconds());
        said += split;
    }
    if (stereo != nullptr)
    {
        char split[160];
        std::snprintf(split, sizeof split,
                      ", stereo top-bottom %g apart from %d tiles of %d pixels an eye (%.1f s) "
                      "stitched (%.1f s)",
                      stereo->separation(), stereo->layout().count(), stereo->layout().side(),
                      stereo->tilesSeconds(), stereo->stitchingSeconds());
        said += split;
    }
    if (piece)
        said = "frames " + render.range().text() + " of " + std::to_string(render.frameCount()) +
               ": " + said;
    if (render.framesFound() > 0)
        said += ", " + std::to_string(render.framesFound()) + " of them already there";
    if (outcome == FlightRender::Outcome::Stopped && piece && video)
    {
        std::fprintf(stderr, "velmora: stopped: %s; the piece was not kept (run it again)\n",
                     said.c_str());
        return stoppedStatus;
    }
    if (outcome == FlightRender::Outcome::Stopped)
    {
        std::fprintf(stderr, "velmora: stopped: %s, kept in %s\n", said.c_str(), output->path().c_str());
        return stoppedStatus;
    }
    std::fprintf(stderr, "velmora: %s, written to %s\n", said.c_str(), output->path().c_str());
    return 0;
}
