// The offline render's course on a stand-in scene that paints each sample
// into its picture: a frame for every 1/fps of the flight, Ctrl+C leaving a
// video that plays, and failures leaving nothing.
#include "offline/FlightRender.h"
#include "offline/FlightScene.h"
#include "offline/RenderProgress.h"
#include "offline/StopRequest.h"
#include "video/OutputKind.h"
#include "video/VideoOutput.h"

#include "TestFiles.h"
#include "VideoProbe.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

using namespace Flight;

namespace
{
// Every picture is compared whole or encoded, so the size is kept small. Both sides are even,
// which 4:2:0 video encoding needs.
const int width = 48;
const int height = 32;

// Paints the eye's z and the scene time into every pixel; sends itself
// Ctrl+C while drawing frame interruptAt.
class PaintedScene : public FlightScene
{
public:
    int bodyCount() const override { return 19; }
    // The body's number is ignored: all bodies stand at the same place, with x equal to the
    // scene's step count.
    Point bodyPosition(int, const Flight::SceneInstant& at) override
    {
        return {static_cast<float>(at.steps), 0.0f, 0.0f};
    }
    void draw(const FlightSample& sample, unsigned char* rgb) override
    {
        // The count goes up before the comparison, so frames are numbered from 1 and the default
        // interruptAt of -1 never matches. The signal arrives in the middle of a draw, and the
        // picture is still painted to its end.
        if (++drawn == interruptAt)
            kill(getpid(), SIGINT);
        for (int i = 0; i < width * height; ++i)
        {
            // Both painted values fit a byte on this flight: z runs from 250 down to 50 and steps
            // from 0 up to 125. A wider flight would not survive the cast.
            rgb[3 * i] = static_cast<unsigned char>(sample.eye.z);
            rgb[3 * i + 1] = static_cast<unsigned char>(sample.steps);
            rgb[3 * i + 2] = 0;
        }
    }
    int drawn = 0;
    int interruptAt = -1;
};

// Two seconds flown along -z, recorded at 5 frames a second.
FlightRecord twoSeconds()
{
    // Eleven frames, not ten, because both ends are recorded: i = 0 gives 0 ms, z 250 and 0 steps,
    // and i = 10 gives 2000 ms, z 50 and 125 steps. The centre stays one unit ahead of the eye, so
    // the view direction never changes.
    FlightRecord record;
    record.width = width;
    record.height = height;
    for (int i = 0; i <= 10; ++i)
    {
        FlightFrame frame;
        frame.ms = 200 * i;
        frame.eye = {0.0f, 0.0f, 250.0f - 20.0f * static_cast<float>(i)};
        frame.centre = {0.0f, 0.0f, frame.eye.z - 1.0f};
        frame.steps = 12.5 * i;
        record.frames.push_back(frame);
    }
    return record;
}

// A clock that stands still keeps the tests that use it independent of the machine's speed.
double noTime()
{
    return 0.0;
}

std::size_t fileCount(const std::string& folder)
{
    std::size_t count = 0;
    // Looks at this folder only, not at folders inside it, and counts files of any name, so
    // leftovers under an unexpected name show up too. A folder that does not exist throws.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.is_regular_file();
    return count;
}
} // namespace

TEST(FlightRender, AFreshPictureForEveryFrameOfTheFlight)
{
    TempDir dir;
    const FlightRecord record = twoSeconds();
    FlightRender render(record, width, height, 30);
    // Two seconds at 30 a second make 60 steps, and the picture at time 0 makes 61.
    ASSERT_EQ(render.frameCount(), 61u);
    const std::string folder = dir.file("frames");
    auto output = OutputKind::forPath(folder, width, height, 30, render.frameCount());
    PaintedScene scene;
    StopRequest stop;
    RenderProgress progress(stderr, false, render.frameCount());
    ASSERT_EQ(render.run(scene, *output, progress, stop, noTime), FlightRender::Outcome::Done)
        << render.error();
    EXPECT_EQ(fileCount(folder), 61u);
    Picture previous;
    for (std::size_t i = 1; i <= 61; ++i)
    {
        // Numbers start at 1 and are padded to six digits: 7 becomes frame-000007.png and 61
        // becomes frame-000061.png.
        const Picture picture = readPngFile(folder + "/frame-" +
                                            std::string(6 - std::to_string(i).size(), '0') +
                                            std::to_string(i) + ".png");
        ASSERT_EQ(picture.width, width);
        // The recording has one frame for every six rendered here, so repeating the nearest
        // recorded frame would fail. Moving evenly between them changes z by 200 / 60, about 3.3 a
        // picture, enough to change the red byte each time.
        EXPECT_NE(picture.rgb, previous.rgb) << "frame " << i << " repeats the one before";
        previous = picture;
    }
    EXPECT_EQ(previous.rgb[0], 50); // the last eye z
    // The steps at the end of the flight, 12.5 * 10. Together with the eye's z this shows that the
    // last picture falls exactly on the last recorded frame.
    EXPECT_EQ(previous.rgb[1], 125);
}

TEST(FlightRender, CtrlCLeavesAVideoThatPlays)
{
    TempDir dir;
    const FlightRecord record = twoSeconds();
    FlightRender render(record, width, height, 30);
    const std::string path = dir.file("cut.mp4");
    auto output = OutputKind::forPath(path, width, height, 30, render.frameCount());
    PaintedScene scene;
    scene.interruptAt = 20;
    // Has to exist before the run: without it the SIGINT the scene sends would end the test
    // process.
    StopRequest stop;
    RenderProgress progress(stderr, false, render.frameCount());
    ASSERT_EQ(render.run(scene, *output, progress, stop, noTime), FlightRender::Outcome::Stopped)
        << render.error();
    // The frame being drawn when the signal came is finished and kept, so the count is 20 and not
    // 19, and the file holds the same number.
    EXPECT_EQ(render.framesDone(), 20u);
    std::string error;
    EXPECT_EQ(VideoProbe::countFrames(path, error), 20) << error;
}

TEST(FlightRender, FailuresLeaveNothingBehind)
{
    TempDir dir;
    FlightRecord record = twoSeconds();
    PaintedScene scene;
    StopRequest stop;
    RenderProgress progress(stderr, false, 61);
    {
        // The fifth frame's name is taken: the four before it go again.
        writeFile(dir.file("frames/frame-000005.png"), "the user's");
        FlightRender render(record, width, height, 30);
        auto output = OutputKind::forPath(dir.file("frames"), width, height, 30, 61);
        EXPECT_EQ(render.run(scene, *output, progress, stop, noTime),
                  FlightRender::Outcome::Failed);
        EXPECT_EQ(render.error(), dir.file("frames/frame-000005.png") + ": already exists");
        // Only the user's file is left, so the cleanup removes what the render wrote and not the
        // whole folder.
        EXPECT_EQ(fileCount(dir.file("frames")), 1u);
    }
    {
        record.frames[3].body = 19;
        FlightRender render(record, width, height, 30);
        auto output = OutputKind::forPath(dir.file("out.mp4"), width, height, 30, 61);
        EXPECT_EQ(render.run(scene, *output, progress, stop, noTime),
                  FlightRender::Outcome::Failed);
        EXPECT_EQ(render.error(), "line 6: body 19 is not in the scene, which has 19 (0 to 18)");
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.mp4")));
    }
}

namespace
{
// An output whose finish takes seconds of the render's clock.
class SlowToFinish : public VideoOutput
{
public:
    // Holds a reference to the caller's clock, the same one the scene advances and the render
    // reads, so the clock must outlive this object.
    SlowToFinish(double& clock, double seconds) : now(clock), finishing(seconds) {}
    bool open(std::string&) override { return true; }
    bool addFrame(const unsigned char*, std::string&) override { return true; }
    bool finish(std::string&) override
    {
        now += finishing;
        return true;
    }
    void discard() override {}
    const std::string& path() const override { return name; }

private:
    double& now;
    double finishing;
    std::string name = "slow";
};

// Half a second a frame on the render's clock.
class TimedScene : public PaintedScene
{
public:
    explicit TimedScene(double& clock) : now(clock) {}
    void draw(const FlightSample& sample, unsigned char* rgb) override
    {
        PaintedScene::draw(sample, rgb);
        // The time passes after the painting, so a frame's half second shows on the clock only
        // once draw has returned.
        now += 0.5;
    }

private:
    double& now;
};

std::string lastLine(std::FILE* file)
{
    const std::string text = streamText(file);
    // A terminal line is rewritten after a carriage return, so what follows the last one is what
    // stays on the screen.
    const std::size_t from = text.rfind('\r');
    return from == std::string::npos ? text : text.substr(from + 1);
}
} // namespace

TEST(FlightRender, TheProgressLinesRateTakesInTheStartUpAndTheOutputsEnd)
{
    // 11 frames at 5 a second, 0.5 s each, after a start-up of begun to 1 s
    // and before an end of 2 s.
    struct Case
    {
        bool countedFromStartUp;
        double finishing;
        const char* line;
    };
    // The 11 frames take 5.5 s: 11 / 5.5 is 2.0. With the start-up second it is 11 / 6.5, about
    // 1.7, and with the 2 s end 11 / 8.5, about 1.3. The last case fails if the final line is
    // written before the output has finished.
    const Case cases[] = {
        {false, 0.0, "frame 11/11  2.0 fps  0:00 left\033[K\n"},
        {true, 0.0, "frame 11/11  1.7 fps  0:00 left\033[K\n"},
        {true, 2.0, "frame 11/11  1.3 fps  0:00 left\033[K\n"},
    };
    for (const Case& each : cases)
    {
        // The clock already reads 1 when the run begins, so counting from 0 adds one second of
        // start-up.
        double now = 1.0;
        const FlightRecord record = twoSeconds();
        FlightRender render(record, width, height, 5);
        if (each.countedFromStartUp)
            render.countFrom(0.0);
        TimedScene scene(now);
        SlowToFinish output(now, each.finishing);
        StopRequest stop;
        std::FILE* screen = std::tmpfile();
        RenderProgress progress(screen, true, render.frameCount());
        ASSERT_EQ(render.run(scene, output, progress, stop, [&now] { return now; }),
                  FlightRender::Outcome::Done)
            << render.error();
        EXPECT_EQ(lastLine(screen), each.line)
            << each.countedFromStartUp << " " << each.finishing;
        std::fclose(screen);
    }
}
