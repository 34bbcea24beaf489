// FlightRender: each frame is drawn where the output asks, or into one buffer
// of the render's; the scene is asked for body positions through the
// timeline only while following.
#include "offline/FlightRender.h"

#include "offline/FlightScene.h"
#include "flight/FlightTimeline.h"
#include "offline/RenderProgress.h"
#include "offline/StopRequest.h"
#include "video/VideoOutput.h"

#include <vector>

namespace Flight
{

// Walks a range of video frames, takes each one's sample from the course, has the scene draw it
// into a single reused pixel buffer and passes that buffer to the output. The counters, timings
// and fault are shared state: run() resets them at its start and the getters read them afterwards.
// Calls to only() and showMarks() belong before run(), which takes its frame count once. Member
// order matters here, since timeline must exist before course refers to it, and frames before
// wanted is made from it.
FlightRender::FlightRender(const FlightRecord& record, int widthValue, int heightValue,
                           int fpsValue)
    : timeline(std::make_unique<FlightTimeline>(record)), course(*timeline), width(widthValue),
      height(heightValue), fps(fpsValue), frames(course.frameCount(fpsValue)), wanted(FrameRange::whole(frames))
{
}

// timeline stays null here, because the course belongs to the caller.
FlightRender::FlightRender(const FlightCourse& given, int widthValue, int heightValue,
                           int fpsValue)
    : course(given), width(widthValue), height(heightValue), fps(fpsValue),
      frames(course.frameCount(fpsValue)), wanted(FrameRange::whole(frames))
{
}

// Defined here because destroying the unique_ptr needs the full FlightTimeline type, which the
// header only declares.
FlightRender::~FlightRender() = default;

std::string FlightRender::check(const FlightScene& scene) const
{
    return course.check(scene.bodyCount());
}

void FlightRender::countFrom(double begun)
{
    begunGiven = true;
    begunAt = begun;
}

void FlightRender::showMarks(bool orbits, bool names)
{
    // Tells "both marks off" from "never called": showMarks(false, false) hides marks the flight
    // recorded, while without a call the sample's own values stand.
    marksGiven = true;
    orbitsGiven = orbits;
    namesGiven = names;
}

FlightRender::Outcome FlightRender::run(FlightScene& scene, VideoOutput& output,
                                        RenderProgress& progress, StopRequest& stop,
                                        const std::function<double()>& clock)
{
    done = 0;
    found = 0;
    drawing = 0.0;
    writing = 0.0;
    const double start = begunGiven ? begunAt : clock();
    fault = check(scene);
    if (!fault.empty())
        return Outcome::Failed;
    if (!output.open(fault))
        return Outcome::Failed;

    const FlightCourse::BodyPosition bodyAt = [&scene](int body, const SceneInstant& at) {
        return scene.bodyPosition(body, at);
    };
    // The output's own frames when it keeps them, else one of the render's.
    std::vector<unsigned char> own;
    bool stopped = false;
    const std::size_t count = wanted.size();
    while (done < count)
    {
        if (stop.asked())
        {
            stopped = true;
            break;
        }
        // Frame numbers start at 1, the timeline's frames at 0.
        const std::size_t number = wanted.first() + done;
        if (output.alreadyHas(number))
        {
            ++done;
            ++found;
            progress.frameDone(done, clock() - start);
            continue;
        }
        const double waitStart = clock();
        unsigned char* rgb = output.frameToFill();
        if (rgb == nullptr)
        {
            own.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
            rgb = own.data();
        }
        const double drawStart = clock();
        writing += drawStart - waitStart;
        const double ms = FlightCourse::frameTimeMs(number - 1, fps);
        FlightSample sample = course.sample(ms, bodyAt);
        // The sample asked where bodies stand at instants of its own: the
        // frame's sky is placed last.
        if (sample.dated)
            scene.showSky(sample.skyDays);
        if (marksGiven)
        {
            sample.orbits = orbitsGiven;
            sample.names = namesGiven;
        }
        scene.draw(sample, rgb);
        const double drawEnd = clock();
        drawing += drawEnd - drawStart;
        const bool added = output.addFrame(rgb, fault);
        writing += clock() - drawEnd;
        if (!added)
        {
            progress.finish();
            output.discard();
            return Outcome::Failed;
        }
        ++done;
        progress.frameDone(done, clock() - start);
    }
    const double finishStart = clock();
    // Stopped before the first frame: there is no video to keep.
    if (done == 0 || !(stopped ? output.finishEarly(fault) : output.finish(fault)))
    {
        progress.finish();
        if (fault.empty())
            fault = "stopped before the first frame";
        output.discard();
        return Outcome::Failed;
    }
    writing += clock() - finishStart;
    // The last frames are written only now: the line's rate says so.
    progress.finish(done, clock() - start);
    return stopped ? Outcome::Stopped : Outcome::Done;
}

} // namespace Flight
