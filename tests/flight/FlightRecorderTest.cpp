// The recorder: files named like the screenshots and never written over,
// frames on disk within a second of being made, and a file cut short by a
// crash still a flight.
#include "flight/FlightFile.h"
#include "flight/FlightRecorder.h"
#include "platform/StampedFile.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using Flight::FlightFile;
using Flight::FlightFrame;
using Flight::FlightRecord;
using Flight::FlightRecorder;

namespace
{
// The time is a reading of the live clock, not time since the start; the recorder does that
// subtraction. The camera moves one unit along -z a step, so step 3 has its eye at z 147 and its
// centre at 146.
FlightFrame liveFrame(std::int64_t clockMs, double steps)
{
    FlightFrame frame;
    frame.ms = clockMs;
    frame.eye = {0.0f, 0.0f, 150.0f - static_cast<float>(steps)};
    frame.centre = {0.0f, 0.0f, 149.0f - static_cast<float>(steps)};
    frame.steps = steps;
    return frame;
}

// 2026-12-16 08:41:07 local time.
std::time_t aMoment()
{
    std::tm local = {};
    local.tm_year = 2026 - 1900;
    // Months count from 0, so 11 is December.
    local.tm_mon = 11;
    local.tm_mday = 16;
    local.tm_hour = 8;
    local.tm_min = 41;
    local.tm_sec = 7;
    // Lets mktime work out daylight saving itself, so the local hour stays 8 in whatever time zone
    // the test runs.
    local.tm_isdst = -1;
    return std::mktime(&local);
}
} // namespace

TEST(FlightRecorder, NamesByDateAndNeverWritesOverAFile)
{
    TempDir dir;
    const std::string first = dir.file("velmora-flight-2026-12-16-08-41-07.flight");
    const std::string third = dir.file("velmora-flight-2026-12-16-08-41-07-3.flight");
    // Must exist before the recorders start, so that the last of them finds number 3 taken and
    // moves on to 4.
    writeFile(third, "someone's file");

    FlightRecorder a;
    FlightRecorder b;
    FlightRecorder c;
    std::string error;
    ASSERT_TRUE(a.start(dir.path(), aMoment(), 800, 600, error)) << error;
    // Uses the same moment while the first recorder has no frame yet. Getting number 2 shows that
    // start already claims the name on disk.
    ASSERT_TRUE(b.start(dir.path(), aMoment(), 800, 600, error)) << error;
    ASSERT_TRUE(c.start(dir.path(), aMoment(), 800, 600, error)) << error;
    EXPECT_EQ(a.path(), first);
    EXPECT_EQ(b.path(), dir.file("velmora-flight-2026-12-16-08-41-07-2.flight"));
    EXPECT_EQ(c.path(), dir.file("velmora-flight-2026-12-16-08-41-07-4.flight"));
    EXPECT_EQ(readFile(third), "someone's file");
}

TEST(FlightRecorder, AFolderThatCannotTakeTheFileSaysWhy)
{
    TempDir dir;
    FlightRecorder recorder;
    std::string error;
    EXPECT_FALSE(recorder.start(dir.file("gone"), aMoment(), 800, 600, error));
    EXPECT_EQ(error, dir.file("gone") + "/velmora-flight-2026-12-16-08-41-07.flight: No such file "
                                        "or directory");
    EXPECT_FALSE(recorder.recording());
}

TEST(FlightRecorder, CountsTimeFromTheFirstFrameAndReadsBack)
{
    TempDir dir;
    FlightRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.start(dir.path(), aMoment(), 1024, 768, error));
    // The clock starts at 5000, so the last frame is made at 6960 and must read back as 1960 ms.
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(recorder.add(liveFrame(5000 + 40 * i, i), error)) << error;
    EXPECT_EQ(recorder.elapsedMs(5000 + 40 * 49), 40 * 49);
    // Stopping comes before reading, since the newest frames need not be on disk while the
    // recording runs.
    ASSERT_TRUE(recorder.stop(error)) << error;

    FlightRecord record;
    ASSERT_TRUE(FlightFile::read(recorder.path(), record, error)) << error;
    EXPECT_EQ(record.width, 1024);
    EXPECT_EQ(record.height, 768);
    ASSERT_EQ(record.frames.size(), 50u);
    EXPECT_EQ(record.frames.front().ms, 0);
    EXPECT_EQ(record.frames.back().ms, 40 * 49);
    EXPECT_EQ(record.frames.back().steps, 49.0);
}

// A process that dies while recording, at 25 frames a second for 3.5 s,
// leaves a file that reads as a flight and holds all but its last second.
TEST(FlightRecorder, ACrashLosesAtMostTheLastSecond)
{
    TempDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child has to leave through abort or _exit. Returning would run the rest of the test
    // program a second time and destroy its copy of the folder object that the parent still uses.
    if (child == 0)
    {
        FlightRecorder recorder;
        std::string error;
        if (!recorder.start(dir.path(), aMoment(), 800, 600, error))
            _exit(3);
        // The division gives 87, so the last frame is made at 3480 ms, and the check below wants
        // one from 2500 ms or later.
        for (int i = 0; i <= 3500 / 40; ++i)
            recorder.add(liveFrame(40 * i, i), error);
        // Runs no destructors and does not flush buffers, so the file holds only what the recorder
        // had already passed on.
        std::abort();
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    FlightRecord record;
    std::string error;
    ASSERT_TRUE(FlightFile::read(dir.file("velmora-flight-2026-12-16-08-41-07.flight"), record,
                                 error))
        << error;
    EXPECT_GE(record.frames.back().ms, 3500 - 1000);
}

// A recording longer than a reader takes goes on in a new file at the
// bound: every file reads, and together they hold every frame.
TEST(FlightRecorder, AtTheBoundsOfAFileTheRecordingGoesOnInTheNext)
{
    TempDir dir;
    FlightRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.start(dir.path(), aMoment(), 800, 600, error));
    const std::string first = recorder.path();
    const std::int64_t day = FlightFile::maxMs;
    // Counted from the first frame at 7, these are 0, 993, day, day + 1 and 2 * day + 1. The third
    // lies exactly on the bound and stays in the first file; the fourth opens the second file as
    // its time 0, which puts the fifth exactly on the bound there.
    const std::int64_t times[] = {7, 1000, day + 7, day + 8, 2 * day + 8};
    double steps = 0.0;
    for (const std::int64_t ms : times)
        ASSERT_TRUE(recorder.add(liveFrame(ms, steps++), error)) << error;
    // Read again because path() now names the second file; the first had to be saved before any
    // frame was added.
    const std::string second = recorder.path();
    ASSERT_TRUE(recorder.stop(error)) << error;
    EXPECT_EQ(second, dir.file("velmora-flight-2026-12-16-08-41-07-2.flight"));

    FlightRecord a;
    FlightRecord b;
    ASSERT_TRUE(FlightFile::read(first, a, error)) << error;
    ASSERT_TRUE(FlightFile::read(second, b, error)) << error;
    EXPECT_TRUE(a.cutShort.empty() && b.cutShort.empty());
    ASSERT_EQ(a.frames.size(), 3u);
    ASSERT_EQ(b.frames.size(), 2u);
    EXPECT_EQ(a.frames.back().ms, day);
    EXPECT_EQ(b.frames.front().ms, 0);
    // Time starts again at 0 in the new file, but the step count carries on from the old one.
    EXPECT_EQ(b.frames.front().steps, 3.0);
    EXPECT_EQ(b.frames.back().ms, day);
    EXPECT_EQ(b.width, 800);
}

// A disk with no room for the first frame (a file size limit stands in for
// it) leaves no empty file behind, and the reason says it was removed.
TEST(FlightRecorder, AFullDiskLeavesNoEmptyFile)
{
    TempDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // By default this signal kills the process. With it ignored, the write fails with an error
        // the recorder can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit none = {0, 0};
        // Set in a child because the limit covers the whole process, and an ordinary user could
        // not raise it again for later tests. Creating a file still works under it, so start
        // succeeds and the failure comes with the first frame.
        setrlimit(RLIMIT_FSIZE, &none);
        FlightRecorder recorder;
        std::string error;
        if (!recorder.start(dir.path(), aMoment(), 800, 600, error))
            _exit(3);
        if (recorder.add(liveFrame(0, 0.0), error) || recorder.recording())
            _exit(4);
        // Expectations that fail in the child would not reach the parent's results, so each
        // outcome has its own exit code: 3 for start, 4 for add, 5 for the wrong reason.
        _exit(error == recorder.path() + ": File too large; the empty file was removed" ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(access(dir.file("velmora-flight-2026-12-16-08-41-07.flight").c_str(), F_OK), 0);
}

TEST(StampedFile, NamesLikeTheScreenshots)
{
    // Number 1 adds no suffix; from 2 on the number follows the time, as with 12 below.
    EXPECT_EQ(StampedFile::name("velmora-flight", aMoment(), 1, ".flight"),
              "velmora-flight-2026-12-16-08-41-07.flight");
    EXPECT_EQ(StampedFile::name("velmora", aMoment(), 12, ".png"),
              "velmora-2026-12-16-08-41-07-12.png");
}

// In the sky of a date the file is version 3, every frame with its date;
// where the window goes into the sky or out of it the recording goes on in
// the next file, which holds frames of one kind only and starts at 0 ms.
TEST(FlightRecorder, TheSkyOfADateIsAFileOfItsOwn)
{
    TempDir dir;
    FlightRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.start(dir.path(), aMoment(), 320, 180, error)) << error;
    const std::string first = recorder.path();
    std::vector<std::string> files = {first};
    const struct
    {
        std::int64_t ms;
        bool dated;
    } frames[] = {{1000, false}, {1016, false}, {1032, true}, {1048, true}, {1064, true}, {1080, false}};
    for (const auto& row : frames)
    {
        FlightFrame frame = liveFrame(row.ms, static_cast<double>(row.ms) / 16.0);
        frame.dated = row.dated;
        frame.skyDays = 10000.0 - static_cast<double>(row.ms) / 86400000.0;
        frame.skyRate = -1.0;
        ASSERT_TRUE(recorder.add(frame, error)) << error;
        EXPECT_EQ(recorder.dated(), row.dated);
        if (recorder.path() != files.back())
            files.push_back(recorder.path());
    }
    ASSERT_TRUE(recorder.stop(error)) << error;
    ASSERT_EQ(files.size(), 3u);
    const struct
    {
        const char* version;
        std::size_t frames;
        bool dated;
    } expected[] = {{"velmora-flight 2\n", 2, false}, {"velmora-flight 3\n", 3, true},
                    {"velmora-flight 2\n", 1, false}};
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        EXPECT_EQ(readFile(files[i]).rfind(expected[i].version, 0), 0u) << files[i];
        FlightRecord record;
        ASSERT_TRUE(FlightFile::read(files[i], record, error)) << error;
        ASSERT_EQ(record.frames.size(), expected[i].frames) << files[i];
        EXPECT_EQ(record.frames.front().ms, 0);
        for (const FlightFrame& frame : record.frames)
            EXPECT_EQ(frame.dated, expected[i].dated) << files[i];
    }
}
