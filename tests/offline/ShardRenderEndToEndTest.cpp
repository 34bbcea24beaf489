// A render in pieces with the real binary and no display: any frame drawn
// alone is the frame of a whole run, byte for byte; shards of PNG frames
// share a folder and make the whole folder; MP4 pieces joined decode to the
// whole video's frames; a run again keeps what is complete; --jobs is the
// same render in processes; and every bad range or join is one line with
// nothing written.
#include "app/JoinMode.h"
#include "flight/FlightFile.h"
#include "flight/FlightFrame.h"
#include "video/Mp4Boxes.h"

#include "TestFiles.h"
#include "VideoProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

using Flight::FlightFile;
using Flight::FlightFrame;
using Flight::FlightRecord;

namespace
{
// Ten video frames a second over four seconds: 41 frames, key frames at
// 1, 21 and 41 (a key interval is two seconds).
const int fps = 10;
// The flight's last sample is at 4000 ms and both ends are drawn: 4 x 10 + 1.
const int frameCount = 41;
// Frame n shows (n - 1) x 100 ms, so frame 21 is at 2000 ms, where flightText() switches to
// following the body.
const int jumpFrame = 21;  // the first frame after the camera jumped
// At 3400 ms, well inside the pause that starts at 3000 ms.
const int pauseFrame = 35; // time stands still from frame 31 on

// Runs the real program through env, which wants its options first, then the assignments, then the
// command. Because the removals come before the assignments, a test can still set a scheduler
// variable of its own through the env argument.
ProcessResult velmora(const std::vector<std::string>& args, const std::string& dir,
                      const std::vector<std::string>& env = {})
{
    // Whatever scheduler runs the tests stays out of the shards' way.
    std::vector<std::string> argv = {"env", "-u", "DISPLAY", "-u", "SLURM_ARRAY_TASK_ID",
                                     "-u", "JOB_COMPLETION_INDEX"};
    argv.insert(argv.end(), env.begin(), env.end());
    argv.push_back(VELMORA_BINARY);
    argv.insert(argv.end(), args.begin(), args.end());
    return runProcess(argv, dir, {}, 300000);
}

// Pads the number to six digits, so 7 gives frame-000007.png. The number must not have more than
// six digits: the unsigned subtraction would wrap.
std::string frameFile(const std::string& folder, int number)
{
    const std::string digits = std::to_string(number);
    return folder + "/frame-" + std::string(6 - digits.size(), '0') + digits + ".png";
}

// Every name in the folder, the hidden ones too.
std::set<std::string> namesIn(const std::string& folder)
{
    // A directory is listed in no particular order; a set lets two folders be compared by their
    // names alone.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Keeps every decoded picture in memory, which the small size and frame count allow. A failed open
// is recorded with EXPECT, since gtest's ASSERT cannot be used in a function that returns a value;
// callers therefore check the number of pictures before indexing.
std::vector<Picture> decoded(const std::string& video)
{
    std::vector<Picture> pictures;
    VideoProbe probe;
    EXPECT_TRUE(probe.open(video)) << probe.error();
    Picture picture;
    while (probe.next(picture))
        pictures.push_back(picture);
    return pictures;
}

// Flies in, jumps to following a body, then time stops.
std::string flightText(float startZ)
{
    // Flights made with different startZ differ only in the eye's position during the first two
    // seconds. They have the same length, size and steps, so telling them apart takes more than
    // those.
    FlightRecord record;
    record.width = 160;
    record.height = 90;
    // 81 samples 50 ms apart cover 0 to 4000 ms with both ends, two samples to a video frame.
    for (int i = 0; i <= 80; ++i)
    {
        FlightFrame frame;
        frame.ms = i * 50;
        frame.body = 5;
        if (frame.ms < 2000)
        {
            frame.eye = {0.0f, 0.0f, startZ - static_cast<float>(i)};
            frame.centre = {0.0f, 0.0f, 0.0f};
            frame.rateSteps = 1;
            // One step a sample reaches 1039 at i = 39, and the other branch goes on from 1040, so
            // the camera jumps at 2000 ms but the scene's time does not.
            frame.steps = 1000.0 + i;
        }
        else
        {
            frame.following = true;
            frame.eye = {-2.5f, 1.0f, -44.25f};
            frame.centre = {0.5f, 0.0f, -44.25f};
            frame.rateSteps = 5;
            frame.paused = frame.ms >= 3000;
            // Five steps a sample from 1040 at i = 40 to 1140 at i = 60, which is 3000 ms. The cap
            // of 20 then holds the steps still, in agreement with the paused flag.
            frame.steps = 1040.0 + 5.0 * std::min(i - 40, 20);
        }
        record.frames.push_back(frame);
    }
    std::string text = FlightFile::header(record.width, record.height);
    for (const FlightFrame& frame : record.frames)
        text += FlightFile::line(frame);
    return text;
}

// Compares partial renders with one reference render shared by all the tests. The reference is
// only read; what a test makes goes into its own folder, so the tests do not depend on their
// order.
class ShardRender : public ::testing::Test
{
protected:
    // One whole render of each kind for the suite.
    static void SetUpTestSuite()
    {
        // Held by pointer so that the folder is made and removed with the suite rather than with
        // the program's static objects.
        whole = new TempDir;
        writeFile(whole->file("a.flight"), flightText(150.0f));
        writeFile(whole->file("other.flight"), flightText(140.0f));
        // The name decides the kind of output: a folder of PNG frames for the first, a video for
        // the second.
        for (const char* output : {"whole", "whole.mp4"})
        {
            const ProcessResult result = velmora(
                {"--render", "a.flight", "--output", output, "--fps", std::to_string(fps)},
                whole->path());
            // The error text is kept rather than asserted here, and SetUp() then fails each test
            // with it.
            if (result.exitCode != 0)
                failure += result.err;
        }
    }
    static void TearDownTestSuite()
    {
        delete whole;
        whole = nullptr;
    }
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test's body from running, so no test compares
        // against a reference that is broken.
        ASSERT_EQ(failure, "");
        // Also catches a reference folder with frames missing or with leftover files in it.
        ASSERT_EQ(namesIn(whole->file("whole")).size(), static_cast<std::size_t>(frameCount));
        flight = whole->file("a.flight");
    }

    // Renders the shared flight at the same frame rate as the reference, so that equal frame
    // numbers mean equal moments. The arguments in more come last and choose the part to draw.
    ProcessResult render(const std::string& output, const std::vector<std::string>& more,
                         const std::vector<std::string>& env = {}) const
    {
        std::vector<std::string> args = {"--render", flight, "--output", output, "--fps",
                                         std::to_string(fps)};
        args.insert(args.end(), more.begin(), more.end());
        return velmora(args, out.path(), env);
    }

    static TempDir* whole;
    static std::string failure;
    std::string flight;
    // gtest builds a new fixture object for each test, so this folder starts empty every time.
    TempDir out;
};

TempDir* ShardRender::whole = nullptr;
std::string ShardRender::failure;

TEST_F(ShardRender, AnyFrameDrawnAloneIsThatFrameOfTheWholeRun)
{
    // Besides the two ends, these are the places where a frame could depend on the ones before it:
    // the camera's jump and the standing time. A process that draws just one frame has no earlier
    // frame to lean on.
    const struct
    {
        const char* where;
        int frame;
    } rows[] = {
        {"first", 1},
        {"last", frameCount},
        {"the first after the jump", jumpFrame},
        {"the one after that", jumpFrame + 1},
        {"at a pause", pauseFrame},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.where);
        const std::string folder = out.file(std::string("alone-") + std::to_string(row.frame));
        // Both ends of a range are included, so 21-21 is one frame.
        const std::string range = std::to_string(row.frame) + "-" + std::to_string(row.frame);
        const ProcessResult result = render(folder, {"--frames", range});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // The folder must hold this one frame and nothing else, not even a hidden temporary file.
        EXPECT_EQ(namesIn(folder), std::set<std::string>{
                                       std::filesystem::path(frameFile(folder, row.frame)).filename()});
        // Comparing inside EXPECT_TRUE keeps the PNG bytes out of the failure message.
        EXPECT_TRUE(readFile(frameFile(folder, row.frame)) ==
                    readFile(frameFile(whole->file("whole"), row.frame)))
            << "frame " << row.frame << " differs";
    }
}

TEST_F(ShardRender, PngShardsShareAFolderAndMakeTheWholeRun)
{
    const std::string folder = out.file("frames");
    // Out of order on purpose: the shards must not rely on an earlier one having run. They take
    // frames 1-13, 14-27 and 28-41.
    for (const char* shard : {"2/3", "1/3", "3/3"})
    {
        const ProcessResult result = render(folder, {"--shard", shard});
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }
    ASSERT_EQ(namesIn(folder), namesIn(whole->file("whole")));
    for (int i = 1; i <= frameCount; ++i)
        ASSERT_TRUE(readFile(frameFile(folder, i)) == readFile(frameFile(whole->file("whole"), i)))
            << "frame " << i;

    // A shard run again (the first: frames 1 to 13) keeps the frames it
    // finished and makes again the ones it lost or left half-written.
    const std::string cut = frameFile(folder, 7);
    const std::string bytes = readFile(cut);
    // The cut file keeps its final name, so the program has to look at the contents and cannot go
    // by the name being there.
    writeFile(cut, bytes.substr(0, bytes.size() / 2));
    std::filesystem::remove(frameFile(folder, 12));
    // Frame 13 itself is complete; only this leftover beside it is stray, and it must neither
    // count against the frame nor survive the run.
    writeFile(folder + "/.frame-000013.png.unfinished", "half");
    const ProcessResult again = render(folder, {"--shard", "1/3"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // 13 frames in the shard, less the cut frame 7 and the removed frame 12.
    EXPECT_NE(again.err.find("11 of them already there"), std::string::npos) << again.err;
    EXPECT_TRUE(readFile(cut) == bytes);
    EXPECT_TRUE(readFile(frameFile(folder, 12)) == readFile(frameFile(whole->file("whole"), 12)));
    EXPECT_EQ(namesIn(folder), namesIn(whole->file("whole")));
}

TEST_F(ShardRender, Mp4PiecesJoinedDecodeToTheWholeVideo)
{
    const std::string video = out.file("v.mp4");
    for (const char* shard : {"3/3", "1/3", "2/3"})
    {
        const ProcessResult result = render(video, {"--shard", shard});
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }
    // Each piece plays alone, from its key frame on.
    const int sizes[] = {20, 20, 1};
    for (int i = 1; i <= 3; ++i)
    {
        std::string error;
        const std::string piece = video + ".part-000" + std::to_string(i) + "-of-0003";
        EXPECT_EQ(VideoProbe::countFrames(piece, error), sizes[i - 1]) << piece << error;
    }
    // Given only the video's name, the join finds the pieces by their names beside it.
    const ProcessResult join = velmora({"--join", video}, out.path());
    ASSERT_EQ(join.exitCode, 0) << join.err;
    EXPECT_NE(join.err.find("41 frames of 3 pieces joined"), std::string::npos) << join.err;

    // The decoded pictures are compared, not the files, since a joined file may be laid out
    // differently from one written in a single run.
    const std::vector<Picture> joined = decoded(video);
    const std::vector<Picture> one = decoded(whole->file("whole.mp4"));
    ASSERT_EQ(joined.size(), static_cast<std::size_t>(frameCount));
    ASSERT_EQ(one.size(), joined.size());
    for (std::size_t i = 0; i < one.size(); ++i)
        ASSERT_TRUE(joined[i].rgb == one[i].rgb) << "frame " << i + 1;
    VideoProbe probe;
    ASSERT_TRUE(probe.open(video));
    EXPECT_DOUBLE_EQ(probe.frameRate(), fps);

    // Run again, a finished piece is left as it is; a piece a stopped task
    // left half-written is made again.
    const std::string second = video + ".part-0002-of-0003";
    // An unchanged write time shows that the piece was not written again, which equal contents
    // alone would not.
    const auto written = std::filesystem::last_write_time(second);
    // The rename takes the finished piece away, and the next line replaces its contents under the
    // unfinished name, as a task stopped midway would leave it.
    std::filesystem::rename(video + ".part-0003-of-0003", video + ".part-0003-of-0003.unfinished");
    writeFile(video + ".part-0003-of-0003.unfinished", "half a piece");
    // The joined v.mp4 is already there by now, and neither it nor the earlier join gets in the
    // way: a join by hand leaves the pieces in place.
    ProcessResult again = render(video, {"--shard", "2/3"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.err.find("already there, complete"), std::string::npos) << again.err;
    EXPECT_EQ(std::filesystem::last_write_time(second), written);
    again = render(video, {"--shard", "3/3"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    std::string error;
    EXPECT_EQ(VideoProbe::countFrames(video + ".part-0003-of-0003", error), 1) << error;
    EXPECT_FALSE(std::filesystem::exists(video + ".part-0003-of-0003.unfinished"));
}

TEST_F(ShardRender, JobsOnThisMachineMakeTheWholeRun)
{
    // The four threads are shared out among the processes: 4 / 2 gives each two.
    const ProcessResult video = render(out.file("jobs.mp4"), {"--jobs", "2"}, {"LP_NUM_THREADS=4"});
    ASSERT_EQ(video.exitCode, 0) << video.err;
    EXPECT_NE(video.err.find("2 processes of 2 drawing threads each"), std::string::npos)
        << video.err;
    const std::vector<Picture> joined = decoded(out.file("jobs.mp4"));
    const std::vector<Picture> one = decoded(whole->file("whole.mp4"));
    ASSERT_EQ(joined.size(), one.size());
    for (std::size_t i = 0; i < one.size(); ++i)
        ASSERT_TRUE(joined[i].rgb == one[i].rgb) << "frame " << i + 1;
    // The pieces were the join's to use up.
    EXPECT_EQ(namesIn(out.path()), std::set<std::string>{"jobs.mp4"});
    // Over a video that is there: refused before any shard starts.
    const ProcessResult over = render(out.file("jobs.mp4"), {"--jobs", "2"});
    EXPECT_EQ(over.exitCode, 1);
    // The whole error output is compared, so a single extra line from a shard would show.
    EXPECT_EQ(over.err, "velmora: " + out.file("jobs.mp4") + ": already exists\n");
    EXPECT_EQ(namesIn(out.path()), std::set<std::string>{"jobs.mp4"});

    const ProcessResult frames = render(out.file("jobs"), {"--jobs", "3"});
    ASSERT_EQ(frames.exitCode, 0) << frames.err;
    ASSERT_EQ(namesIn(out.file("jobs")), namesIn(whole->file("whole")));
    // Takes frames 1, 8, 15, 22, 29 and 36, which is two from each third of the run when split as
    // 13, 14 and 14.
    for (int i = 1; i <= frameCount; i += 7)
        EXPECT_TRUE(readFile(frameFile(out.file("jobs"), i)) ==
                    readFile(frameFile(whole->file("whole"), i)))
            << "frame " << i;
}

// HEVC and ProRes shard and join as H.264 does: the joined video decodes
// to one whole render's frames, keeps the codec's name for players, its
// BT.709 tags and its index before the pictures.
TEST_F(ShardRender, EveryCodecJoinsToItsWholeVideoWithItsIndexFirst)
{
    const struct
    {
        const char* codec;
        const char* file;
        const char* sampleEntry;
    } rows[] = {{"hevc", "h.mp4", "hvc1"}, {"prores", "p.mov", "apch"}};
    for (const auto& row : rows)
    {
        const std::string alone = out.file(std::string("whole-") + row.file);
        const std::string jobs = out.file(row.file);
        ProcessResult result = render(alone, {"--codec", row.codec});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        result = render(jobs, {"--codec", row.codec, "--jobs", "2"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::vector<Picture> joined = decoded(jobs);
        const std::vector<Picture> one = decoded(alone);
        ASSERT_EQ(joined.size(), static_cast<std::size_t>(frameCount)) << row.codec;
        ASSERT_EQ(one.size(), joined.size()) << row.codec;
        for (std::size_t i = 0; i < one.size(); ++i)
            ASSERT_TRUE(joined[i].rgb == one[i].rgb) << row.codec << " frame " << i + 1;
        Flight::Mp4Boxes boxes;
        std::string error;
        ASSERT_TRUE(boxes.read(jobs, error)) << error;
        ASSERT_NE(boxes.find("moov"), nullptr);
        ASSERT_NE(boxes.find("mdat"), nullptr);
        EXPECT_LT(boxes.find("moov")->at, boxes.find("mdat")->at) << row.codec;
        EXPECT_NE(boxes.find(row.sampleEntry), nullptr) << row.codec;
        EXPECT_EQ(shellOutput("ffprobe -v error -select_streams v -show_entries "
                              "stream=color_space,color_primaries -of csv=p=0 '" + jobs + "'"),
                  "bt709,bt709\n")
            << row.codec;
    }
}

TEST_F(ShardRender, JobsOnATerminalDrawOneProgressLine)
{
    // On a terminal (script's pseudo-terminal) the shards' progress is one
    // line of the whole render's frames, and their own lines come above it.
    const std::string command = "exec env -u DISPLAY -u SLURM_ARRAY_TASK_ID -u JOB_COMPLETION_INDEX '" +
                                std::string(VELMORA_BINARY) + "' --render '" + flight +
                                "' --output '" + out.file("t.mp4") + "' --fps 10 --jobs 2";
    const ProcessResult result =
        runProcess({"script", "-qfec", command, "/dev/null"}, out.path(), {}, 300000);
    ASSERT_EQ(result.exitCode, 0) << result.out;
    std::size_t drawn = 0;
    for (std::size_t at = result.out.find("\rframe "); at != std::string::npos;
         at = result.out.find("\rframe ", at + 1))
    {
        const std::string rest = result.out.substr(at + 7, result.out.find(' ', at + 7) - at - 7);
        EXPECT_EQ(rest.substr(rest.find('/')), "/41") << "a line of " << rest;
        ++drawn;
    }
    EXPECT_GT(drawn, 0u) << result.out;
    EXPECT_NE(result.out.find("velmora: frames 1-20 of 41: "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("velmora: frames 21-41 of 41: "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("41 frames of 2 pieces joined"), std::string::npos) << result.out;
}

TEST_F(ShardRender, AShardTakesItsPlaceFromTheScheduler)
{
    // Slurm tells the task's number, the count and the lowest number, so auto is enough: task 3
    // counted from 1 is shard 3. A completion index starts at 0 and comes without a count here, so
    // the count is given as auto/3 and index 2 becomes shard 3.
    const struct
    {
        std::vector<std::string> env;
        const char* given;
        const char* said;
    } rows[] = {
        {{"SLURM_ARRAY_TASK_ID=3", "SLURM_ARRAY_TASK_COUNT=3", "SLURM_ARRAY_TASK_MIN=1"}, "auto",
         "velmora: shard 3 of 3 from the Slurm job array (task 3 of 3)\n"},
        {{"JOB_COMPLETION_INDEX=2"}, "auto/3",
         "velmora: shard 3 of 3 from the indexed job (completion index 2)\n"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.said);
        // The first three letters of the variable keep the two rows' folders apart, auto-SLU and
        // auto-JOB. A shared folder would let the second row find its frames already made.
        const std::string folder = out.file(std::string("auto-") + row.env[0].substr(0, 3));
        const ProcessResult result = render(folder, {"--shard", row.given}, row.env);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // Only the first line is fixed; what the render says after it is not compared.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), row.said);
        EXPECT_EQ(namesIn(folder).size(), 14u); // frames 28 to 41
        EXPECT_TRUE(std::filesystem::exists(frameFile(folder, 41)));
    }
}

TEST_F(ShardRender, MoreShardsThanPiecesLeaveTheRestNothingToDo)
{
    // Three pieces of video, five shards: the last two have nothing to do,
    // succeed saying so, and the join takes the pieces there are.
    const std::string video = out.file("v.mp4");
    for (int i = 1; i <= 5; ++i)
    {
        SCOPED_TRACE("shard " + std::to_string(i));
        const ProcessResult result = render(video, {"--shard", std::to_string(i) + "/5"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        if (i > 3)
        {
            EXPECT_EQ(result.err, "velmora: shard " + std::to_string(i) +
                                      " of 5 has nothing to do: the video's 41 frames make 3 "
                                      "pieces of 20 frames (one key frame each)\n");
        }
    }
    EXPECT_EQ(namesIn(out.path()),
              (std::set<std::string>{"v.mp4.part-0001-of-0005", "v.mp4.part-0002-of-0005",
                                     "v.mp4.part-0003-of-0005"}));
    const ProcessResult join = velmora({"--join", "v.mp4"}, out.path());
    ASSERT_EQ(join.exitCode, 0) << join.err;
    const std::vector<Picture> joined = decoded(video);
    const std::vector<Picture> one = decoded(whole->file("whole.mp4"));
    ASSERT_EQ(joined.size(), one.size());
    for (std::size_t i = 0; i < one.size(); ++i)
        ASSERT_TRUE(joined[i].rgb == one[i].rgb) << "frame " << i + 1;

    // Frames into a folder: 41 frames over 45 shards.
    const ProcessResult last = render(out.file("frames"), {"--shard", "45/45"});
    ASSERT_EQ(last.exitCode, 0) << last.err;
    EXPECT_EQ(last.err,
              "velmora: shard 45 of 45 has nothing to do: the video's 41 frames make 41 frames\n");
    EXPECT_FALSE(std::filesystem::exists(out.file("frames")));
    // A piece that is missing though its shard had frames is still missing.
    std::filesystem::remove(out.file("v.mp4"));
    std::filesystem::remove(out.file("v.mp4.part-0002-of-0005"));
    const ProcessResult gap = velmora({"--join", "v.mp4"}, out.path());
    EXPECT_EQ(gap.exitCode, 1);
    EXPECT_EQ(gap.err, "velmora: missing piece v.mp4.part-0002-of-0005\n");
}

TEST_F(ShardRender, APieceIsWrittenByOneRunAtATimeAndTakenOnlyWhole)
{
    // Another run writing the piece holds its unfinished file's lock: a
    // second run is refused and leaves that file as it is.
    const std::string video = out.file("v.mp4");
    const std::string unfinished = video + ".part-0002-of-0003.unfinished";
    writeFile(unfinished, "another run's frames so far");
    const int held = ::open(unfinished.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const ProcessResult second = render(video, {"--shard", "2/3"});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.err, "velmora: " + unfinished + ": another run is writing this piece\n");
    EXPECT_EQ(readFile(unfinished), "another run's frames so far");
    EXPECT_FALSE(std::filesystem::exists(video + ".part-0002-of-0003"));
    ::close(held);

    // Once that run is gone, its leftovers are taken over.
    const ProcessResult again = render(video, {"--shard", "2/3"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_FALSE(std::filesystem::exists(unfinished));
    std::string error;
    EXPECT_EQ(VideoProbe::countFrames(video + ".part-0002-of-0003", error), 20) << error;

    // A finished piece written over in the middle is never taken as
    // complete by a run again.
    std::string bytes = readFile(video + ".part-0002-of-0003");
    bytes.replace(bytes.size() / 4, bytes.size() / 4, bytes.size() / 4, '\0');
    writeFile(video + ".part-0002-of-0003", bytes);
    const ProcessResult broken = render(video, {"--shard", "2/3"});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.err.find(": does not decode whole ("), std::string::npos) << broken.err;
    EXPECT_EQ(std::count(broken.err.begin(), broken.err.end(), '\n'), 1) << broken.err;
}

TEST_F(ShardRender, AJoinCutShortLeavesNothingUnderTheVideosName)
{
    const std::string video = out.file("v.mp4");
    for (const char* shard : {"1/3", "2/3", "3/3"})
        ASSERT_EQ(render(video, {"--shard", shard}).exitCode, 0);
    // A file size limit ends the join part of the way through its writing
    // (SIGXFSZ), as a time limit's signal would.
    const ProcessResult cut = runProcess(
        {"bash", "-c", "ulimit -f 8 && exec \"$0\" --join v.mp4", VELMORA_BINARY}, out.path(), {},
        60000);
    EXPECT_NE(cut.exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(video));
    const ProcessResult join = velmora({"--join", "v.mp4"}, out.path());
    ASSERT_EQ(join.exitCode, 0) << join.err;
    EXPECT_EQ(decoded(video).size(), static_cast<std::size_t>(frameCount));
}

// A join asked to stop (Ctrl+C, a time limit's SIGTERM) while checking the
// pieces or half-way through copying them ends with nothing written, not
// even its hidden file, and the next join makes the whole video.
TEST_F(ShardRender, AJoinAskedToStopLeavesNothingBehind)
{
    const std::string video = out.file("v.mp4");
    for (const char* shard : {"1/3", "2/3", "3/3"})
        ASSERT_EQ(render(video, {"--shard", shard}).exitCode, 0);
    const std::set<std::string> pieces = namesIn(out.path());
    // The join asks once before each of the three pieces it checks, then
    // before each frame it copies.
    for (const int askedUntilStop : {2, 3 + 5, 3 + frameCount - 1})
    {
        int asked = 0;
        const int status = JoinMode(video, {}).run([&] { return ++asked >= askedUntilStop; });
        EXPECT_EQ(status, 130) << "stopped at question " << askedUntilStop;
        EXPECT_EQ(asked, askedUntilStop);
        EXPECT_EQ(namesIn(out.path()), pieces) << "stopped at question " << askedUntilStop;
    }
    const ProcessResult join = velmora({"--join", "v.mp4"}, out.path());
    ASSERT_EQ(join.exitCode, 0) << join.err;
    EXPECT_EQ(decoded(video).size(), static_cast<std::size_t>(frameCount));
}

// A path close beside Saturn, whose rings and moons show where a frame drawn
// first in its process once differed by a level here and there.
std::string besideSaturn()
{
    return "velmora-path 1\nsize 64 64\n0 beside saturn 90 1 0.35 0.25 rate 5\n"
           "3 beside saturn 60 0.1 0.5 1 rate 5\n";
}

TEST_F(ShardRender, A360RenderInPiecesIsTheWholeRender)
{
    writeFile(out.file("saturn.path"), besideSaturn());
    const std::string path = out.file("saturn.path");
    const auto run = [&](const std::string& output, const char* projection, const char* size,
                         std::vector<std::string> more) {
        std::vector<std::string> args = {"--render", path, "--output", output, "--fps", "5",
                                         "--projection", projection, "--size", size};
        args.insert(args.end(), more.begin(), more.end());
        return velmora(args, out.path());
    };
    const struct
    {
        const char* projection;
        const char* size;
    } rows[] = {{"equirect", "512x256"}, {"fisheye", "256x256"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.projection);
        // Frames into folders: 16 frames, the second shard's first (9)
        // the first its process draws.
        const std::string one = out.file(std::string(row.projection) + "-whole");
        const std::string pieces = out.file(std::string(row.projection) + "-pieces");
        ASSERT_EQ(run(one, row.projection, row.size, {}).exitCode, 0);
        for (const char* shard : {"2/2", "1/2"})
        {
            const ProcessResult result = run(pieces, row.projection, row.size, {"--shard", shard});
            ASSERT_EQ(result.exitCode, 0) << result.err;
        }
        ASSERT_EQ(namesIn(pieces), namesIn(one));
        for (int i = 1; i <= 16; ++i)
            EXPECT_TRUE(readFile(frameFile(pieces, i)) == readFile(frameFile(one, i)))
                << "frame " << i;
    }

    // A 360° video in pieces, joined, and by --jobs: the whole video's
    // frames, and marked as 360° for players as the whole video is.
    ASSERT_EQ(run(out.file("whole.mp4"), "equirect", "512x256", {}).exitCode, 0);
    for (const char* shard : {"1/2", "2/2"})
        ASSERT_EQ(run(out.file("v.mp4"), "equirect", "512x256", {"--shard", shard}).exitCode, 0);
    const ProcessResult join = velmora({"--join", "v.mp4"}, out.path());
    ASSERT_EQ(join.exitCode, 0) << join.err;
    const ProcessResult jobs = run(out.file("jobs.mp4"), "equirect", "512x256", {"--jobs", "2"});
    ASSERT_EQ(jobs.exitCode, 0) << jobs.err;
    const std::vector<Picture> wholeFrames = decoded(out.file("whole.mp4"));
    ASSERT_EQ(wholeFrames.size(), 16u);
    for (const char* video : {"v.mp4", "jobs.mp4"})
    {
        SCOPED_TRACE(video);
        const std::vector<Picture> frames = decoded(out.file(video));
        ASSERT_EQ(frames.size(), wholeFrames.size());
        for (std::size_t i = 0; i < frames.size(); ++i)
            EXPECT_TRUE(frames[i].rgb == wholeFrames[i].rgb) << "frame " << i + 1;
        const std::string probe = shellOutput("ffprobe -v error -select_streams v -show_streams '" +
                                              out.file(video) + "'");
        EXPECT_NE(probe.find("side_data_type=Spherical Mapping"), std::string::npos) << probe;
        EXPECT_NE(probe.find("projection=equirectangular"), std::string::npos) << probe;
    }
}

// A path in the sky of a date beside Jupiter, its moons swinging round it
// at two days a second and back: every frame a piece, a shard or a job
// draws is that frame of the whole render, with the path's date and with
// the command line's in its place.
TEST_F(ShardRender, ADatedPathInPiecesIsTheWholeRender)
{
    writeFile(out.file("jupiter.path"), "velmora-path 1\nsize 96 54\ndate 2027-08-02T10:07Z\n"
                                        "0 beside jupiter 40 1 0.35 0.25 rate 172800\n"
                                        "1.5 beside jupiter 30 0.1 0.5 1 rate -172800\n"
                                        "3 beside jupiter 40 1 0.35 0.25\n");
    const auto run = [&](const std::string& output, std::vector<std::string> more) {
        std::vector<std::string> args = {"--render", out.file("jupiter.path"), "--output", output,
                                         "--fps", "5"};
        args.insert(args.end(), more.begin(), more.end());
        const ProcessResult result = velmora(args, out.path());
        EXPECT_EQ(result.exitCode, 0) << result.err;
    };
    for (const std::vector<std::string>& date :
         {std::vector<std::string>{}, std::vector<std::string>{"--date", "2031-01-01T00:00Z"}})
    {
        SCOPED_TRACE(date.empty() ? "the path's date" : "the command line's");
        const std::string name = date.empty() ? "own" : "given";
        const std::string one = out.file(name + "-whole");
        run(one, date);
        ASSERT_EQ(namesIn(one).size(), 16u);
        // The moons move: the frames are not one picture.
        EXPECT_FALSE(readFile(frameFile(one, 4)) == readFile(frameFile(one, 5)));
        const std::string shards = out.file(name + "-shards");
        std::vector<std::string> more = date;
        for (const char* shard : {"2/2", "1/2"})
        {
            more = date;
            more.insert(more.end(), {"--shard", shard});
            run(shards, more);
        }
        const std::string jobs = out.file(name + "-jobs");
        more = date;
        more.insert(more.end(), {"--jobs", "3"});
        run(jobs, more);
        const std::string alone = out.file(name + "-alone");
        more = date;
        more.insert(more.end(), {"--frames", "11-11"});
        run(alone, more);
        for (const std::string& pieces : {shards, jobs})
        {
            ASSERT_EQ(namesIn(pieces), namesIn(one)) << pieces;
            for (int i = 1; i <= 16; ++i)
                EXPECT_TRUE(readFile(frameFile(pieces, i)) == readFile(frameFile(one, i)))
                    << pieces << " frame " << i;
        }
        EXPECT_TRUE(readFile(frameFile(alone, 11)) == readFile(frameFile(one, 11)));
    }
    // The command line's date is another sky.
    EXPECT_FALSE(readFile(frameFile(out.file("own-whole"), 1)) ==
                 readFile(frameFile(out.file("given-whole"), 1)));
    // A piece finished at one date is not taken for the piece of another.
    run(out.file("v.mp4"), {"--shard", "1/2"});
    const ProcessResult other =
        velmora({"--render", out.file("jupiter.path"), "--output", out.file("v.mp4"), "--fps", "5",
                 "--shard", "1/2", "--date", "2031-01-01T00:00Z"},
                out.path());
    EXPECT_EQ(other.exitCode, 1) << other.err;
    EXPECT_NE(other.err.find("already exists, and is not this piece"), std::string::npos) << other.err;
}

TEST_F(ShardRender, PngRunsSharingAFolderKeepEachOthersFrames)
{
    // A piece that fails part of the way (its frame 5's name is taken by a
    // folder) keeps the whole frames it made: another run may count them.
    const std::string folder = out.file("frames");
    std::filesystem::create_directories(folder + "/frame-000005.png");
    const ProcessResult failed = render(folder, {"--shard", "1/3"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(std::count(failed.err.begin(), failed.err.end(), '\n'), 1) << failed.err;
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(readFile(frameFile(folder, i)) == readFile(frameFile(whole->file("whole"), i)))
            << "frame " << i;
    std::filesystem::remove(folder + "/frame-000005.png");
    const ProcessResult again = render(folder, {"--shard", "1/3"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.err.find("4 of them already there"), std::string::npos) << again.err;

    // Frames of another flight in the folder: refused in one line, as the
    // piece of a video is, whichever shard is run.
    for (const char* shard : {"1/3", "3/3"})
    {
        SCOPED_TRACE(shard);
        const ProcessResult other = velmora({"--render", whole->file("other.flight"), "--output",
                                             folder, "--fps", std::to_string(fps), "--shard", shard},
                                            out.path());
        EXPECT_EQ(other.exitCode, 1);
        EXPECT_EQ(other.err.rfind("velmora: " + frameFile(folder, 1) +
                                      " is from another render (160x90 at 10 fps, 41 frames of "
                                      "flight ",
                                  0),
                  0u)
            << other.err;
        EXPECT_EQ(std::count(other.err.begin(), other.err.end(), '\n'), 1) << other.err;
    }
    EXPECT_FALSE(std::filesystem::exists(frameFile(folder, 28)));
}

TEST_F(ShardRender, ARelativePathNeedsTheFolderItWasStartedIn)
{
    // Started in a folder deleted under it, a relative output would land in
    // the run folder while the message named "./": refused instead.
    const std::string gone = out.file("gone");
    std::filesystem::create_directory(gone);
    const ProcessResult result = runProcess(
        {"bash", "-c", "cd \"$1\" && rmdir \"$1\" && exec env -u DISPLAY \"$0\" --render \"$2\" "
                       "--output rel.mp4 --fps 10",
         VELMORA_BINARY, gone, flight},
        out.path(), {}, 60000);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "velmora: rel.mp4: the folder this was started in is gone; give the "
                          "path from the root\n");
}

TEST_F(ShardRender, BadRangesAndJoinsAreOneLineAndWriteNothing)
{
    // Pieces to join wrongly: a whole set, a piece of the same flight at
    // another size, one of another flight, and a range off the grid.
    const std::string video = out.file("v.mp4");
    for (const char* shard : {"1/3", "2/3", "3/3"})
        ASSERT_EQ(render(video, {"--shard", shard}).exitCode, 0);
    ASSERT_EQ(render(out.file("small.mp4"), {"--shard", "2/3", "--size", "120x68"}).exitCode, 0);
    ASSERT_EQ(velmora({"--render", whole->file("other.flight"), "--output", "other.mp4", "--fps",
                       std::to_string(fps), "--shard", "2/3"},
                      out.path())
                  .exitCode,
              0);
    ASSERT_EQ(render(out.file("early.mp4"), {"--frames", "15-25"}).exitCode, 0);
    const std::string p1 = video + ".part-0001-of-0003";
    const std::string p2 = video + ".part-0002-of-0003";
    const std::string p3 = video + ".part-0003-of-0003";
    std::filesystem::create_directory(out.file("missing"));
    std::filesystem::copy(p1, out.file("missing/v.mp4.part-0001-of-0003"));
    std::filesystem::copy(p3, out.file("missing/v.mp4.part-0003-of-0003"));
    // Neither a FIFO nor a device is ever opened: nothing would end the read.
    ASSERT_EQ(::mkfifo(out.file("bad.mp4.part-0001-of-0001").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(out.file("fifo.mp4.part-0001-of-0001").c_str(), 0644), 0);
    writeFile(out.file("junk.mp4.part-0001-of-0001"), "not a video at all");
    // A piece whose frames another run wrote over, its index intact.
    std::string bytes = readFile(p2);
    bytes.replace(bytes.size() / 4, bytes.size() / 4, bytes.size() / 4, '\0');
    writeFile(out.file("broken"), bytes);

    const struct
    {
        const char* what;
        std::vector<std::string> args; // a render of the flight, or a join
        bool join;
        std::string said;
    } rows[] = {
        {"a range backwards", {"--frames", "10-5"}, false,
         "velmora: bad frames '10-5': the last frame comes before the first; usage: "},
        {"a range beyond the end", {"--frames", "40-42"}, false,
         "velmora: frames 40-42 run past the video's end: it has 41 frames\n"},
        {"shard 0 of 3", {"--shard", "0/3"}, false, "velmora: bad shard '0/3' (I/N with 1 <= I"},
        {"shard 4 of 3", {"--shard", "4/3"}, false, "velmora: bad shard '4/3' (I/N with 1 <= I"},
        {"a FIFO where the piece goes", {"--shard", "1/1"}, false,
         "velmora: " + out.file("bad.mp4.part-0001-of-0001") + ": already exists, and is not "
         "this piece (" + out.file("bad.mp4.part-0001-of-0001") + ": not a regular file)\n"},
        {"auto with no scheduler", {"--shard", "auto"}, false,
         "velmora: --shard auto: neither SLURM_ARRAY_TASK_ID nor JOB_COMPLETION_INDEX is set\n"},
        {"a missing piece", {"--join", "missing/v.mp4"}, true,
         "velmora: missing piece missing/v.mp4.part-0002-of-0003\n"},
        {"a piece of another size", {"--join", "j.mp4", p1, out.file("small.mp4.part-0002-of-0003"), p3},
         true, "velmora: " + out.file("small.mp4.part-0002-of-0003") +
                   " is from another render (120x68 at 10 fps, 41 frames of flight "},
        {"a piece of another flight", {"--join", "j.mp4", p1, out.file("other.mp4.part-0002-of-0003"), p3},
         true, "velmora: " + out.file("other.mp4.part-0002-of-0003") + " is from another render (160x90"},
        {"a gap", {"--join", "j.mp4", p3, p1}, true,
         "velmora: frames 21-40 are in no piece (a gap before " + p3 + ")\n"},
        {"an overlap", {"--join", "j.mp4", p1, out.file("early.mp4"), p2, p3}, true,
         "velmora: frames 15-20 are in both " + p1 + " and " + out.file("early.mp4") + "\n"},
        {"the end missing", {"--join", "j.mp4", p1, p2}, true,
         "velmora: frames 41-41 are in no piece (a gap after " + p2 + ")\n"},
        {"a file that is not a piece", {"--join", "j.mp4", whole->file("whole.mp4")}, true,
         "velmora: " + whole->file("whole.mp4") + ": not a piece of a render (no stamp of one)\n"},
        {"a FIFO named like a piece", {"--join", "fifo.mp4"}, true,
         "velmora: ./fifo.mp4.part-0001-of-0001: not a regular file\n"},
        {"a file named like a piece that is no video", {"--join", "junk.mp4"}, true,
         "velmora: ./junk.mp4.part-0001-of-0001: "},
        {"a piece written over in the middle", {"--join", "j.mp4", p1, out.file("broken"), p3},
         true, "velmora: " + out.file("broken") + ": does not decode whole ("},
        {"nothing to find", {"--join", "none.mp4"}, true,
         "velmora: no pieces of none.mp4 (none.mp4.part-0001-of-0004 and the like) in .\n"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const std::set<std::string> before = namesIn(out.path());
        const std::set<std::string> beforeMissing = namesIn(out.file("missing"));
        const ProcessResult result =
            row.join ? velmora(row.args, out.path()) : render(out.file("bad.mp4"), row.args);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_EQ(result.err.rfind(row.said, 0), 0u) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(namesIn(out.path()), before);
        EXPECT_EQ(namesIn(out.file("missing")), beforeMissing);
    }
}
} // namespace
