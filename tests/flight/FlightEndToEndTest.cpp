// Recording and offline rendering with the real binary: a flight recorded
// in a window driven with xdotool, then rendered with no display at all,
// to an MP4 that decodes and to PNG folders that repeat byte for byte; bad
// flights and outputs refused with their reason and nothing left behind.
#include "flight/FlightFile.h"
#include "flight/FlightTimeline.h"

#include "AppRun.h"
#include "VideoProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

using Flight::FlightFile;
using Flight::FlightFrame;
using Flight::FlightRecord;
using Flight::FlightTimeline;

// posix_spawnp takes the child's environment as an argument, and the two interrupt tests hand it
// this process's own; POSIX leaves the declaration to the program.
extern char** environ;

namespace
{
// How long a key that acts once is held. The recording holds w for 1500 ms and d for 700 ms
// instead, since those move the camera for as long as they are down.
const int tapMs = 60;

// Full paths of the entries directly in the folder whose name starts with prefix and whose
// extension, dot included, equals extension. They are sorted because directory_iterator gives them
// in no set order. No match gives an empty list.
std::vector<std::string> filesLike(const std::string& folder, const std::string& prefix,
                                   const std::string& extension)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && entry.path().extension() == extension)
            found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Looks every 100 ms, up to 200 times, so it gives up after about 20 seconds and then returns an
// empty list. It returns as soon as one look finds something, so a second file that comes later is
// not in the result.
std::vector<std::string> waitForFiles(const std::string& folder, const std::string& prefix,
                                      const std::string& extension)
{
    std::vector<std::string> found;
    for (int i = 0; i < 200 && found.empty(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        found = filesLike(folder, prefix, extension);
    }
    return found;
}

// The binary in render mode with no display: a server can make videos.
ProcessResult renderOffline(const std::vector<std::string>& args, const std::string& dir,
                            int timeoutMs = 600000)
{
    // env -u takes DISPLAY out of the child's environment, so neither the suite's own Xvfb nor a
    // developer's desktop can serve the render by accident.
    std::vector<std::string> argv = {"env", "-u", "DISPLAY", VELMORA_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProcess(argv, dir, {}, timeoutMs);
}

std::string frameFile(const std::string& folder, int number)
{
    // Frames are numbered from 1 and padded to six digits: 7 gives frame-000007.png. The number
    // must have at most six digits, since the padding's length is an unsigned subtraction that
    // would wrap round for a longer one.
    const std::string digits = std::to_string(number);
    return folder + "/frame-" + std::string(6 - digits.size(), '0') + digits + ".png";
}

std::size_t entryCount(const std::string& folder)
{
    // Counts files and folders alike, hidden ones too, but does not look inside subfolders. The
    // tests use it both to count rendered frames and to notice anything a failed render leaves
    // behind, whatever its name.
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        (void)entry;
        ++count;
    }
    return count;
}

FlightRecord readFlight(const std::string& path)
{
    FlightRecord record;
    std::string error;
    // EXPECT and not ASSERT, because ASSERT returns from the function without a value and so does
    // not compile in one that returns a record. After a failed read the test is marked failed but
    // runs on with whatever the record holds.
    EXPECT_TRUE(FlightFile::read(path, record, error)) << error;
    return record;
}

// The header takes the picture size from the record and the frames follow in the order they are
// held, so a test can change a recorded flight in memory and write it out as a new one.
void writeFlight(const std::string& path, const FlightRecord& record)
{
    std::string text = FlightFile::header(record.width, record.height);
    for (const FlightFrame& frame : record.frames)
        text += FlightFile::line(frame);
    writeFile(path, text);
}

// The tests share one recording and one screenshot, which they read but do not change. What a test
// writes goes to out, which is new for each test because gtest builds a fresh fixture object every
// time. A test that needs a different flight makes a changed copy there.
class FlightEndToEnd : public XvfbSuite
{
protected:
    // One flight for the whole suite, recorded once: paused and still at
    // first, with a screenshot of that picture; then time running, flying
    // forward, time faster.
    static void SetUpTestSuite()
    {
        // The server has to run and the assets have to be linked before AppRun starts the program,
        // which is given the server's display and this folder.
        startServer(1024, 768);
        run = new TempDir;
        linkAssets(*run);
        Launch launch;
        // The recorded size is also the default size of the renders, so the first rendered frame
        // can be compared pixel by pixel with the screenshot. The first two tests check for these
        // same numbers.
        launch.args = {"--size", "320x180"};
        AppRun app(run->path(), server->display(), {}, launch);
        // Leaving here keeps flight empty, and SetUp then fails each test with a plain reason
        // instead of letting it work on a missing file.
        if (app.waitForWindow().empty() || !app.waitForMainLoop())
            return;
        // The order matters: pause first, then the screenshot, then r. With the bodies and the
        // camera still, the picture saved by F12 is the same one the recording starts with.
        app.press("space", tapMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        app.press("F12", tapMs);
        const std::vector<std::string> shots = waitForFiles(run->path(), "velmora-2", ".png");
        app.press("r", tapMs);
        // Half a second of recording before time runs again gives the flight its paused opening
        // frames. The first test expects them, and the thinning test leaves them out.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        app.press("space", tapMs);
        app.press("w", 1500);
        app.press("l", tapMs);
        app.press("d", 700);
        app.press("r", tapMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        app.press("Escape");
        // The exit code is kept for the first test to check. A bad exit therefore fails that test
        // by name, while the others can still use the flight if it was written.
        recorderExit = app.wait(30000);
        const std::vector<std::string> flights = filesLike(run->path(), "velmora-flight-", ".flight");
        // Exactly one of each is required. With none or several it would be unclear which files
        // belong together, so both paths stay empty and SetUp stops the tests.
        if (shots.size() == 1 && flights.size() == 1)
        {
            screenshot = shots[0];
            flight = flights[0];
        }
    }

    // This hides the base class's function of the same name, so the base has to be called by hand.
    // The pointer is cleared so that nothing is left pointing at the deleted folder.
    static void TearDownTestSuite()
    {
        delete run;
        run = nullptr;
        XvfbSuite::TearDownTestSuite();
    }

    // A fatal failure in SetUp makes gtest skip the test's body, so the tests can use flight and
    // screenshot without checking them again.
    void SetUp() override { ASSERT_FALSE(flight.empty()) << "no flight was recorded"; }

    // Owned by the suite: made in SetUpTestSuite and deleted in TearDownTestSuite. The folder with
    // the recording therefore outlives the single tests but not the suite.
    static TempDir* run;
    static std::string screenshot;
    static std::string flight;
    static int recorderExit;
    TempDir out;
};

TempDir* FlightEndToEnd::run = nullptr;
std::string FlightEndToEnd::screenshot;
std::string FlightEndToEnd::flight;
// Stays at -1 when the program never got as far as being waited for, so an early return cannot
// pass for a clean exit.
int FlightEndToEnd::recorderExit = -1;

TEST_F(FlightEndToEnd, TheRecordingIsAFlightOfWhatWasFlown)
{
    EXPECT_EQ(recorderExit, 0);
    const FlightRecord record = readFlight(flight);
    EXPECT_EQ(record.width, 320);
    EXPECT_EQ(record.height, 180);
    // Stops the test before front() and back() are used on an empty or nearly empty flight.
    ASSERT_GT(record.frames.size(), 10u);
    EXPECT_TRUE(record.frames.front().paused);
    EXPECT_FALSE(record.frames.back().paused);
    EXPECT_EQ(record.frames.back().rateSteps, 2);
    // Holding w carries the eye towards smaller z, so the camera's movement is in the file and not
    // just its start. The steps on the next line show the same for the scene's time, which runs
    // again after the second space.
    EXPECT_LT(record.frames.back().eye.z, record.frames.front().eye.z - 5.0f);
    EXPECT_GT(record.frames.back().steps, record.frames.front().steps);
    // Roughly the 3.5 s between the two presses of r.
    EXPECT_GT(record.frames.back().ms, 2500);
    EXPECT_LT(record.frames.back().ms, 8000);
}

TEST_F(FlightEndToEnd, RendersWithoutADisplayToAnMp4AsLongAsTheFlight)
{
    const std::string video = out.file("flight.mp4");
    const ProcessResult result = renderOffline({"--render", flight, "--output", video}, out.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Not a terminal: no line rewritten in place.
    EXPECT_EQ(result.err.find('\r'), std::string::npos) << result.err;

    const FlightRecord record = readFlight(flight);
    // No --fps is given, so the rate is the default of 30. A flight of 3500 ms gives 3500 * 30 /
    // 1000 = 105, and 104 to 106 frames pass. Multiplying before dividing keeps the part of a
    // second that integer division would otherwise drop.
    const long expected = static_cast<long>(record.frames.back().ms - record.frames.front().ms) * 30 / 1000;
    VideoProbe probe;
    ASSERT_TRUE(probe.open(video)) << probe.error();
    EXPECT_EQ(probe.codecName(), "h264");
    EXPECT_EQ(probe.width(), 320);
    EXPECT_EQ(probe.height(), 180);
    Picture first;
    // The first frame is kept for the comparison with the screenshot, which is why the count below
    // starts at 1.
    ASSERT_TRUE(probe.next(first));
    long frames = 1;
    Picture picture;
    while (probe.next(picture))
        ++frames;
    // The recording's length times the frame rate, within one.
    EXPECT_LE(std::labs(frames - expected), 1L) << frames << " frames";

    // The first frame is the live picture at the recording's start (the
    // screenshot leaves the overlay out), as far as the video's
    // compression keeps it.
    const Picture live = readPngFile(screenshot);
    ASSERT_EQ(live.width, 320);
    EXPECT_LT(meanDifference(first, live), 3.0);
}

TEST_F(FlightEndToEnd, TheSameFlightTwiceGivesTheSamePngFiles)
{
    const std::string a = out.file("a");
    const std::string b = out.file("b");
    for (const std::string& folder : {a, b})
    {
        const ProcessResult result =
            renderOffline({"--render", flight, "--output", folder, "--fps", "10"}, out.path());
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }
    // The counts are compared before the files because the loop runs up to the count of a and
    // would not notice extra frames in b. More than 20 frames at 10 a second also shows that over
    // two seconds were rendered.
    const std::size_t count = entryCount(a);
    EXPECT_GT(count, 20u);
    ASSERT_EQ(entryCount(b), count);
    for (std::size_t i = 1; i <= count; ++i)
        ASSERT_EQ(readFile(frameFile(a, static_cast<int>(i))),
                  readFile(frameFile(b, static_cast<int>(i))))
            << "frame " << i;
    // At scale 1 and without the overlay the first frame is the live one.
    const Picture live = readPngFile(screenshot);
    const Picture first = readPngFile(frameFile(a, 1));
    // PNG loses nothing, so this frame is held much closer to the live picture than the MP4's
    // first frame is.
    EXPECT_LT(shareDifferent(first, live, 2), 0.001);
}

// The moving part of the recording thinned to five frames a second, as a
// slow machine would have recorded it, rendered at 30: every frame new, and
// none a leap beside the others.
TEST_F(FlightEndToEnd, FiveFramesASecondRenderedAtThirtyHasNoRepeatsOrJumps)
{
    const FlightRecord recorded = readFlight(flight);
    FlightRecord thin;
    thin.width = 160;
    thin.height = 90;
    for (const FlightFrame& frame : recorded.frames)
    {
        // While paused the camera and the bodies stand still, so these frames would render as
        // equal pictures and fail the check below that every frame is new.
        if (frame.paused)
            continue;
        // Keeps the first moving frame, then the next one at least 200 ms after the last one kept.
        // Frames recorded every 16 ms from 0 would be kept at 0, 208 and 416.
        if (thin.frames.empty() || frame.ms - thin.frames.back().ms >= 200)
            thin.frames.push_back(frame);
    }
    ASSERT_GE(thin.frames.size(), 8u);
    const std::string slow = out.file("slow.flight");
    writeFlight(slow, thin);
    const std::string folder = out.file("frames");
    const ProcessResult result = renderOffline({"--render", slow, "--output", folder}, out.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;

    // The expected count comes from the thinned frames in memory, at 30 a second because the
    // command line gives no rate.
    const std::size_t count = FlightTimeline(thin).frameCount(30);
    ASSERT_EQ(entryCount(folder), count);
    // steps[i] is the change from frame i + 1 to frame i + 2, which is why a jump is reported with
    // i + 2. The limit uses the larger neighbour: with 1.0 on both sides, 2.7 passes and 2.9 fails
    // against 2.8. The added 0.3 leaves room where the picture hardly changes. The first and last
    // changes have one neighbour and serve just as limits.
    std::vector<double> steps;
    Picture previous = readPngFile(frameFile(folder, 1));
    for (std::size_t i = 2; i <= count; ++i)
    {
        const Picture now = readPngFile(frameFile(folder, static_cast<int>(i)));
        const double change = meanDifference(previous, now);
        EXPECT_GT(change, 0.0) << "frame " << i << " repeats the one before";
        steps.push_back(change);
        previous = now;
    }
    // A jump stands out from the changes on either side of it.
    for (std::size_t i = 1; i + 1 < steps.size(); ++i)
        EXPECT_LT(steps[i], 2.5 * std::max(steps[i - 1], steps[i + 1]) + 0.3)
            << "a jump into frame " << i + 2;
}

// One command line that has to fail. In the table, exit code 2 goes with options that are wrong or
// do not fit together, and 1 with a flight or an output that cannot be used. The message need only
// be part of what the program prints.
struct BadRender
{
    const char* name;
    std::vector<std::string> args; // FLIGHT and OUT stand for the paths below
    std::string flightText;        // written to the flight's path, unless empty
    int exitCode;
    const char* message;
};

TEST_F(FlightEndToEnd, BadFlightsAndOutputsSayWhyAndLeaveNothing)
{
    const std::string good = readFile(flight);
    const BadRender cases[] = {
        {"no output", {"--render", "FLIGHT"}, good, 2, "option '--render' needs '--output FILE'"},
        {"output without render", {"--output", "OUT/v.mp4"}, good, 2, "option '--output' goes with '--render'"},
        {"fps 0", {"--render", "FLIGHT", "--output", "OUT/v.mp4", "--fps", "0"}, good, 2, "bad frame rate '0'"},
        {"fps text", {"--render", "FLIGHT", "--output", "OUT/v.mp4", "--fps", "fast"}, good, 2, "bad frame rate 'fast'"},
        {"size 0", {"--render", "FLIGHT", "--output", "OUT/v.mp4", "--size", "0x90"}, good, 2, "bad size '0x90'"},
        {"with full screen", {"--render", "FLIGHT", "--output", "OUT/v.mp4", "--fullscreen"}, good, 2, "option '--fullscreen' does not go with '--render'"},
        {"missing flight", {"--render", "OUT/none.flight", "--output", "OUT/v.mp4"}, "", 1, "none.flight: No such file or directory"},
        {"folder as flight", {"--render", "OUT", "--output", "OUT/v.mp4"}, "", 1, "is a folder, not a flight file"},
        {"with render scale", {"--render", "FLIGHT", "--output", "OUT/v.mp4", "--render-scale", "0.5"}, good, 2, "option '--render-scale' does not go with '--render'"},
        {"bad marks", {"--render", "FLIGHT", "--output", "OUT/v.mp4", "--marks", "lines"}, good, 2, "bad marks 'lines' (recorded, none, orbits, names or both)"},
        {"with target fps", {"--render", "FLIGHT", "--output", "OUT/v.mp4", "--target-fps", "24"}, good, 2, "option '--target-fps' does not go with '--render'"},
        {"truncated in its first frame", {"--render", "FLIGHT", "--output", "OUT/v.mp4"}, good.substr(0, good.find('\n', good.find('\n') + 1) + 9), 1, "line 3 is cut off: the file is truncated"},
        {"wrong version", {"--render", "FLIGHT", "--output", "OUT/v.mp4"}, "velmora-flight 9\n" + good.substr(good.find('\n') + 1), 1, "flight format version '9'"},
        {"not finite", {"--render", "FLIGHT", "--output", "OUT/v.mp4"}, "velmora-flight 1\nsize 320 180\n0 nan 0 150 0 0 0 free 1 1 0\n", 1, "line 3: eye x is not a finite number"},
        {"absurd size", {"--render", "FLIGHT", "--output", "OUT/v.mp4"}, "velmora-flight 1\nsize 320 99999\n0 0 0 150 0 0 0 free 1 1 0\n", 1, "line 2: expected 'size WIDTH HEIGHT'"},
        {"body the scene lacks", {"--render", "FLIGHT", "--output", "OUT/v.mp4"}, "velmora-flight 1\nsize 320 180\n0 0 0 150 0 0 0 follow 40 1 0\n", 1, "test.flight: line 3: body 40 is not in the scene, which has 19 (0 to 18)"},
        {"a date the sky lacks", {"--render", "FLIGHT", "--output", "OUT/v.mp4"}, "velmora-flight 3\nsize 320 180\n0 0 0 150 0 0 0 free 1 1 0 none 1700-01-01T00:00:00.000Z 1\n", 1, "test.flight: line 3: date '1700-01-01T00:00:00.000Z' is not a date of the sky"},
        {"a bad date before good frames", {"--render", "FLIGHT", "--output", "OUT/frames"}, "velmora-flight 3\nsize 320 180\n0 0 0 150 0 0 0 free 1 1 0 none 2027-08-02T10:07:00.000Z 1\n16 0 0 150 0 0 0 free 1 1 1 none 2027-13-02T10:07:00.000Z 1\n32 0 0 150 0 0 0 free 1 1 2 none 2027-08-02T10:07:00.032Z 1\n", 1, "test.flight: line 4: date '2027-13-02T10:07:00.000Z' is not a date of the sky (no month 13)"},
        {"output in no folder", {"--render", "FLIGHT", "--output", "OUT/gone/v.mp4"}, good, 1, "gone/v.mp4: No such file or directory"},
        {"output already there", {"--render", "FLIGHT", "--output", "OUT/there.mp4"}, good, 1, "there.mp4: already exists"},
        {"frames under a file", {"--render", "FLIGHT", "--output", "OUT/there.mp4/a/frames"}, good, 1, "there.mp4/a/frames: Not a directory"},
        {"too big for H.264", {"--render", "FLIGHT", "--output", "OUT/v.mp4", "--size", "16384x16384"}, good, 1, "v.mp4: 16384x16384 is too big for the H.264 encoder, which takes (width + 128) x (height + 128) below 268435455 pixels: at this width at most 16384x16128"},
    };
    for (const BadRender& c : cases)
    {
        TempDir dir;
        const std::string flightPath = dir.file("test.flight");
        if (!c.flightText.empty())
            writeFile(flightPath, c.flightText);
        writeFile(dir.file("there.mp4"), "the user's");
        const std::size_t before = entryCount(dir.path());
        std::vector<std::string> args;
        for (std::string arg : c.args)
        {
            if (arg == "FLIGHT")
                arg = flightPath;
            else if (arg.rfind("OUT", 0) == 0)
                arg = dir.path() + arg.substr(3);
            args.push_back(arg);
        }
        const ProcessResult result = renderOffline(args, dir.path(), 60000);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << c.name << ": " << result.err;
        EXPECT_EQ(entryCount(dir.path()), before) << c.name;
        EXPECT_EQ(readFile(dir.file("there.mp4")), "the user's") << c.name;
    }
}

// A flight whose end alone is bad (a crash's cut line) renders up to it and
// says where the reading stopped; one with CR LF line ends renders as the
// same flight with LF; a folder of frames is made with its missing parents.
TEST_F(FlightEndToEnd, ABadEndCrLfAndNestedFoldersStillRender)
{
    const std::string good = readFile(flight);
    const FlightRecord record = readFlight(flight);
    std::string crlf;
    for (const char c : good)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string cut = out.file("cut.flight");
    const std::string crlfPath = out.file("crlf.flight");
    writeFile(cut, good.substr(0, good.size() - 3));
    writeFile(crlfPath, crlf);

    ProcessResult result =
        renderOffline({"--render", cut, "--output", out.file("cut"), "--fps", "5"}, out.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string stop = "cut.flight: line " + std::to_string(record.frames.size() + 2) +
                             " is cut off: the file is truncated; the " +
                             std::to_string(record.frames.size() - 1) +
                             " frames before it are rendered\n";
    EXPECT_NE(result.err.find(stop), std::string::npos) << result.err;
    EXPECT_GT(entryCount(out.file("cut")), 5u);

    const std::string nested = out.file("a/b/frames");
    for (const auto& [path, folder] : {std::pair<std::string, std::string>{flight, out.file("lf")},
                                       {crlfPath, nested}})
    {
        result = renderOffline({"--render", path, "--output", folder, "--fps", "5"}, out.path());
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }
    const std::size_t count = entryCount(out.file("lf"));
    ASSERT_EQ(entryCount(nested), count);
    // The same pictures; the files differ only in the stamp naming each
    // flight file's bytes.
    for (std::size_t i = 1; i <= count; ++i)
    {
        const Picture lf = readPngFile(frameFile(out.file("lf"), static_cast<int>(i)));
        const Picture crlfFrame = readPngFile(frameFile(nested, static_cast<int>(i)));
        ASSERT_EQ(lf.width, crlfFrame.width) << "frame " << i;
        ASSERT_EQ(lf.height, crlfFrame.height) << "frame " << i;
        ASSERT_TRUE(lf.rgb == crlfFrame.rgb) << "frame " << i;
    }
}

// The orbit lines and names show in the video where the flight recorded
// them, unless --marks says otherwise.
TEST_F(FlightEndToEnd, MarksShowAsRecordedUnlessToldOtherwise)
{
    const std::string marked = out.file("marked.flight");
    writeFile(marked, "velmora-flight 2\nsize 240 135\n"
                      "0 0 20 150 0 0 0 free 1 1 100 none\n"
                      "1000 0 20 150 0 0 0 free 1 1 110 orbits\n"
                      "2000 0 20 150 0 0 0 free 1 1 120 names\n"
                      "3000 0 20 150 0 0 0 free 1 1 130 both\n");
    const struct
    {
        const char* folder;
        std::vector<std::string> marks;
    } renders[] = {{"recorded", {}}, {"none", {"--marks", "none"}}, {"both", {"--marks", "both"}}};
    for (const auto& r : renders)
    {
        std::vector<std::string> args = {"--render", marked, "--output", out.file(r.folder), "--fps", "2"};
        args.insert(args.end(), r.marks.begin(), r.marks.end());
        const ProcessResult result = renderOffline(args, out.path());
        ASSERT_EQ(result.exitCode, 0) << r.folder << ": " << result.err;
        ASSERT_EQ(entryCount(out.file(r.folder)), 7u) << r.folder;
    }
    // Pictures: each file's stamp names the marks it was made with.
    const auto frame = [&](const char* folder, int number) {
        return readPngFile(frameFile(out.file(folder), number)).rgb;
    };
    // At 0 s nothing was on; at 1 s the orbit lines, at 2.5 s the names,
    // at 3 s both.
    EXPECT_EQ(frame("recorded", 1), frame("none", 1));
    for (const int number : {3, 6, 7})
        EXPECT_GT(shareDifferent(readPngFile(frameFile(out.file("recorded"), number)),
                                 readPngFile(frameFile(out.file("none"), number)), 40),
                  0.002)
            << "frame " << number;
    EXPECT_GT(shareDifferent(readPngFile(frameFile(out.file("both"), 1)),
                             readPngFile(frameFile(out.file("none"), 1)), 40),
              0.002);
}

// With --marks names, every frame of a flight or a path shows the names,
// the first one too: a frame does not wait for names to fade in.
TEST_F(FlightEndToEnd, NamesShowInEveryFrameOfAFlightAndOfAPath)
{
    writeFile(out.file("plain.flight"), "velmora-flight 1\nsize 240 135\n"
                                        "0 0 20 260 0 0 0 free 1 1 100\n"
                                        "1000 0 20 250 0 0 0 free 1 1 110\n");
    writeFile(out.file("plain.path"), "velmora-path 1\nsize 240 135\n0 free 0 20 260 0 0 0\n"
                                      "1 free 0 20 250 0 0 0\n");
    for (const char* course : {"plain.flight", "plain.path"})
    {
        SCOPED_TRACE(course);
        for (const char* marks : {"none", "names"})
        {
            const ProcessResult result =
                renderOffline({"--render", out.file(course), "--output", out.file(std::string(course) + "." + marks),
                               "--fps", "4", "--marks", marks},
                              out.path());
            ASSERT_EQ(result.exitCode, 0) << marks << ": " << result.err;
        }
        const std::string none = out.file(std::string(course) + ".none");
        const std::string named = out.file(std::string(course) + ".names");
        ASSERT_EQ(entryCount(named), 5u);
        for (int number = 1; number <= 5; ++number)
            EXPECT_GT(shareDifferent(readPngFile(frameFile(named, number)),
                                     readPngFile(frameFile(none, number)), 40),
                      0.002)
                << "frame " << number;
    }
}

// The largest scene time a flight holds is placed at once: the bodies'
// counters and offsets are worked out where stepping would take hours.
TEST_F(FlightEndToEnd, TheLargestSceneTimeRendersAtOnce)
{
    const std::string far = out.file("far.flight");
    // The two frames lie 1000000 steps apart near the top of the range, and the second is written
    // with an exponent to show that this form is read too.
    writeFile(far, "velmora-flight 1\nsize 160 90\n"
                   "0 0 0 150 0 0 0 follow 5 1000 9999999000000\n"
                   "1000 0 0 150 0 0 0 follow 5 1000 1e13\n");
    // The 60 second limit is what would catch a program that steps its way to this time. One
    // second at 4 frames a second, both ends included, gives the 5 pictures expected.
    const ProcessResult result =
        renderOffline({"--render", far, "--output", out.file("far"), "--fps", "4"}, out.path(), 60000);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(entryCount(out.file("far")), 5u);
}

// A disk that fills up mid-render, and a folder the user may not write:
// the file size limit and an unprivileged user stand in for them.
TEST_F(FlightEndToEnd, AnOutputThatCannotBeWrittenLeavesNothing)
{
    // The other user below has to get into this folder and read the flight, or the render would
    // fail on its input before it ever reached the locked folder.
    chmod(out.path().c_str(), 0755);
    linkAssets(out);
    const std::string flightCopy = out.file("copy.flight");
    writeFile(flightCopy, readFile(flight));
    chmod(flightCopy.c_str(), 0644);
    const std::string locked = out.file("locked");
    // With 0755 others may enter the folder but not create anything in it, which is the refusal
    // the second half of the test is about.
    mkdir(locked.c_str(), 0755);

    // A write past the file size limit raises SIGXFSZ, which by default ends the process. Ignoring
    // it, which survives exec, makes the write fail with an error the program can report. Bash
    // counts the limit in units of 1024 bytes, so it is 16 KiB. exec makes the exit code the
    // program's own, and 2>&1 puts the message into out.
    const std::string full = "trap '' XFSZ; ulimit -f 16; exec " + std::string(VELMORA_BINARY) +
                             " --render " + flightCopy + " --output " + out.file("full.mp4") +
                             " 2>&1";
    ProcessResult result = runProcess({"env", "-u", "DISPLAY", "bash", "-c", full}, out.path(), {}, 600000);
    EXPECT_EQ(result.exitCode, 1) << result.out;
    EXPECT_NE(result.out.find("full.mp4: cannot write: File too large"), std::string::npos) << result.out;
    EXPECT_FALSE(std::filesystem::exists(out.file("full.mp4")));

    // Changing the user this way needs root's rights. The supplementary groups are cleared as
    // well, so that none of them can give access to the folder.
    result = runProcess({"env", "-u", "DISPLAY", "setpriv", "--reuid=nobody", "--regid=nogroup",
                         "--clear-groups", VELMORA_BINARY, "--render", flightCopy, "--output",
                         locked + "/v.mp4"},
                        out.path(), {}, 600000);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("locked/v.mp4: Permission denied"), std::string::npos) << result.err;
    EXPECT_EQ(entryCount(locked), 0u);
}

// Where Mesa's EGL is missing (no vendor library here), a display serves
// instead, with the same pictures; with neither the program says how to
// get one.
TEST_F(FlightEndToEnd, WithoutEglADisplayServesOrIsAskedFor)
{
    const std::string noEgl = "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent";
    // Ends with --output, so each of the two runs adds its own folder next.
    const std::vector<std::string> render = {VELMORA_BINARY, "--render", flight, "--output"};
    std::vector<std::string> args = {"env", "-u", "DISPLAY", noEgl};
    args.insert(args.end(), render.begin(), render.end());
    args.push_back(out.file("none"));
    ProcessResult result = runProcess(args, out.path(), {}, 60000);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("run it on a virtual display: xvfb-run"), std::string::npos)
        << result.err;
    EXPECT_FALSE(std::filesystem::exists(out.file("none")));

    // The same broken EGL setting with the suite's Xvfb as display, so the pictures have to come
    // by way of the window system.
    args = {"env", "DISPLAY=" + server->display(), noEgl};
    args.insert(args.end(), render.begin(), render.end());
    args.insert(args.end(), {out.file("windowed"), "--fps", "5"});
    result = runProcess(args, out.path(), {}, 600000);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(renderOffline({"--render", flight, "--output", out.file("headless"), "--fps", "5"},
                            out.path())
                  .exitCode,
              0);
    EXPECT_LT(meanDifference(readPngFile(frameFile(out.file("windowed"), 3)),
                             readPngFile(frameFile(out.file("headless"), 3))),
              0.5);
}

// Ctrl+C part way: the render stops after the frame in hand and the video
// it leaves plays.
TEST_F(FlightEndToEnd, CtrlCLeavesAVideoThatPlays)
{
    FlightRecord longFlight = readFlight(flight);
    const FlightFrame last = longFlight.frames.back();
    FlightFrame later = last;
    later.ms = last.ms + 600000; // ten minutes more of a still camera
    later.steps = last.steps + 36000.0;
    longFlight.frames.push_back(later);
    const std::string path = out.file("long.flight");
    writeFlight(path, longFlight);

    // The PNG files are written several at once behind the drawing: those
    // handed over when the request comes are finished, so the folder holds
    // whole frames from the first on and nothing else.
    for (const std::string name : {"cut.mp4", "cut-frames"})
    {
        SCOPED_TRACE(name);
        const std::string output = out.file(name);
        std::vector<std::string> args = {"env", "-u", "DISPLAY", VELMORA_BINARY, "--render", path,
                                         "--output", output, "--size", "160x90"};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t child = -1;
        ASSERT_EQ(posix_spawnp(&child, "env", nullptr, nullptr, argv.data(), environ), 0);
        std::this_thread::sleep_for(std::chrono::seconds(8));
        kill(child, SIGINT);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 130);
        if (std::filesystem::is_directory(output))
        {
            const std::size_t files = static_cast<std::size_t>(std::distance(
                std::filesystem::directory_iterator(output), std::filesystem::directory_iterator()));
            EXPECT_GT(files, 5u);
            for (std::size_t i = 1; i <= files; ++i)
                ASSERT_EQ(readPngFile(frameFile(output, static_cast<int>(i))).width, 160)
                    << "frame " << i << " of " << files << " is not whole";
            continue;
        }
        std::string error;
        const int frames = VideoProbe::countFrames(output, error);
        EXPECT_GT(frames, 5) << error;
        EXPECT_LT(frames, 18000);
    }
}

// A request to stop is answered while a long flight is still being read,
// with nothing written; a render killed outright leaves its name free for
// the next, which then makes the video.
TEST_F(FlightEndToEnd, StoppedWhileReadingOrKilledLeavesNothingInTheWay)
{
    // Long enough that reading it outlasts the wait below on a fast machine:
    // a million frames are read in about 0.7 s on fifteen cores.
    FlightRecord longFlight = readFlight(flight);
    const FlightFrame last = longFlight.frames.back();
    for (int i = 1; i <= 3500000; ++i)
    {
        FlightFrame later = last;
        later.ms = last.ms + 16 * i;
        later.steps = last.steps + i;
        longFlight.frames.push_back(later);
    }
    const std::string path = out.file("long.flight");
    writeFlight(path, longFlight);
    const std::string video = out.file("v.mp4");

    const auto spawnRender = [&](const std::string& flightPath) {
        std::vector<std::string> args = {"env", "-u", "DISPLAY", VELMORA_BINARY, "--render",
                                         flightPath, "--output", video, "--size", "160x90"};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t child = -1;
        posix_spawnp(&child, "env", nullptr, nullptr, argv.data(), environ);
        return child;
    };
    const auto endOf = [](pid_t child) {
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        return status;
    };

    pid_t child = spawnRender(path);
    ASSERT_GT(child, 0);
    // Past the program's start, where the signal is taken as a request.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    kill(child, SIGTERM);
    int status = endOf(child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_EQ(entryCount(out.path()), 1u) << "more than the flight in the folder";

    child = spawnRender(path);
    ASSERT_GT(child, 0);
    // Killed once the video is on its way.
    for (int i = 0; i < 600 && entryCount(out.path()) < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(child, SIGKILL);
    status = endOf(child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(std::filesystem::exists(video));

    const ProcessResult result =
        renderOffline({"--render", flight, "--output", video, "--fps", "5"}, out.path());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::string error;
    EXPECT_GT(VideoProbe::countFrames(video, error), 5) << error;
}
} // namespace
