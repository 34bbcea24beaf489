// The flight file: what the writer prints reads back to the same bits, and
// every kind of broken or foreign file is refused with a one-line reason.
#include "flight/FlightFile.h"
#include "sky/SkyTime.h"

#include "TestFiles.h"
#include "TestName.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Flight::FlightFile;
using Flight::FlightFrame;
using Flight::FlightRecord;

namespace
{
// The floats are chosen to be hard to print: 0.1 has no exact binary form, 3.40282347e38 is the
// largest finite float, and -0.0 differs from 0 by its sign alone. The flags, the body and the
// rate keep their defaults until a test sets them.
FlightFrame frameAt(std::int64_t ms, double steps)
{
    FlightFrame frame;
    frame.ms = ms;
    frame.eye = {0.1f, -1.0e-7f, 150.0f};
    frame.centre = {123456.789f, 3.40282347e38f, -0.0f};
    frame.steps = steps;
    return frame;
}

const std::string goodHeader = "velmora-flight 1\nsize 800 600\n";
// Eleven fields, as version 1 wants them: time, eye x y z, centre x y z, follow state, body, rate,
// steps. Version 2 adds the marks as a twelfth, version 3 a date and a sky rate, which makes
// fourteen.
const std::string goodLine = "0 0 0 150 0 0 0 free 1 1 0\n";
const std::string dated = "velmora-flight 3\nsize 800 600\n";
// A full version 2 line. Placed under the version 3 header it is two fields short, which is how
// the table tests a frame without its date.
const std::string goodMarkedLine = "0 0 0 150 0 0 0 free 1 1 0 none\n";

// A version 3 frame at 0 ms with the date and the sky's rate given.
std::string datedLine(const std::string& date, const std::string& rate)
{
    // Date and rate go in unchecked, so that bad ones can be tried. Neither may hold a blank,
    // since that would change the field count and bring a different error.
    return "0 0 0 150 0 0 0 free 1 1 0 none " + date + " " + rate + "\n";
}

// Comparing the bytes tells -0 from 0, which == takes as equal; a lost minus sign on centre z
// would otherwise pass.
bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

TEST(FlightFile, WhatIsWrittenReadsBackBitForBit)
{
    // Times and steps both rise from frame to frame, because the reader objects to either going
    // back.
    std::vector<FlightFrame> frames = {frameAt(0, 0.0), frameAt(16, 1.25), frameAt(40, 7.5),
                                       frameAt(41, 1.0e12)};
    frames[1].following = true;
    frames[1].body = 12;
    frames[2].paused = true;
    // The two halves of the rate are set in different frames, so a reader that mixed them up would
    // show.
    frames[3].rateFrames = 4;
    frames[0].rateSteps = 100;
    frames[1].orbits = true;
    frames[2].names = true;
    frames[3].orbits = frames[3].names = true;
    std::string text = FlightFile::header(1280, 720);
    for (const FlightFrame& frame : frames)
        text += FlightFile::line(frame);

    FlightRecord record;
    std::string error;
    // A failed parse must end the test here, and so must a wrong frame count below, because the
    // loop indexes both lists by the same number.
    ASSERT_TRUE(FlightFile::parse(text, record, error)) << error;
    EXPECT_EQ(record.width, 1280);
    EXPECT_EQ(record.height, 720);
    ASSERT_EQ(record.frames.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        const FlightFrame& a = frames[i];
        const FlightFrame& b = record.frames[i];
        EXPECT_EQ(a.ms, b.ms);
        EXPECT_TRUE(sameBits(a.eye.x, b.eye.x) && sameBits(a.eye.y, b.eye.y) &&
                    sameBits(a.eye.z, b.eye.z) && sameBits(a.centre.x, b.centre.x) &&
                    sameBits(a.centre.y, b.centre.y) && sameBits(a.centre.z, b.centre.z))
            << "frame " << i;
        EXPECT_EQ(a.following, b.following);
        EXPECT_EQ(a.body, b.body);
        EXPECT_EQ(a.paused, b.paused);
        EXPECT_EQ(a.rateSteps, b.rateSteps);
        EXPECT_EQ(a.rateFrames, b.rateFrames);
        // Plain equality is right for the steps: 0, 1.25, 7.5 and 1e12 are exact as doubles, and
        // the file has to keep them so.
        EXPECT_EQ(a.steps, b.steps);
        EXPECT_EQ(a.orbits, b.orbits) << "frame " << i;
        EXPECT_EQ(a.names, b.names) << "frame " << i;
    }
    // Success from parse is not enough, since it also succeeds when it drops a bad end; an empty
    // cutShort says that the whole text was read.
    EXPECT_TRUE(record.cutShort.empty()) << record.cutShort;
    // rfind with position 0 can match at the very start only, so this means "begins with". The
    // same idiom checks the messages further down.
    EXPECT_EQ(text.rfind("velmora-flight 2\n", 0), 0u) << text;
    // The third frame's line in full, held between two line ends. Nine significant digits are
    // enough to bring a float back exactly, hence 0.100000001 for 0.1f. A paused frame has the
    // word "paused" where the rate would stand, and its steps follow as usual.
    EXPECT_NE(text.find("\n40 0.100000001 -1.00000001e-07 150 123456.789 3.40282347e+38 -0 free 1 "
                        "paused 7.5 names\n"),
              std::string::npos)
        << text;
}

struct BadFlight
{
    const char* name;
    // A std::string and not a char pointer, because some rows hold a NUL byte that would end a C
    // string early.
    std::string text;
    // The start of the reason, without the path before it; a row may leave out the rest of the
    // sentence.
    const char* message;
};

// A bad line refuses the file when no good frame comes before it or a well-formed line comes after
// it. Rows that begin with a good frame therefore end with one too: in "time goes back" the times
// are 0, 20, 10 and 0, and without the last line the 10 would count as a bad end and the flight
// would be kept.
std::vector<BadFlight> badFlights()
{
    const std::string h = goodHeader;
    // Several rows sit just past a bound: 16385 for the size, 86400001 for a day of 86400000 ms,
    // 1001 for the rate. 1e39 is a fine double but too large for a float. The NUL row passes its
    // length of 27 bytes, since the literal would otherwise stop after "fr"; its message shows the
    // byte as \x00, as other control bytes are shown escaped.
    return {
        {"empty", "", "empty file, not a flight"},
        {"a picture", std::string("\x89PNG\r\n\x1a\n", 8) + "binary", "not a flight file"},
        {"another program's text", "hello world\nsize 800 600\n" + goodLine, "not a flight file"},
        {"version 4", "velmora-flight 4\nsize 800 600\n" + goodLine,
         "flight format version '4', this program reads versions 1 to 3"},
        {"version line cut off", "velmora-fli", "line 1 is cut off: the file is truncated"},
        {"header only half there", "velmora-flight 1\n", "the file ends inside its header"},
        {"no frames", h, "holds no frames: truncated"},
        {"only frame cut off", h + "16 0 0 14", "line 3 is cut off: the file is truncated"},
        {"size missing", "velmora-flight 1\n" + goodLine, "line 2: expected 'size WIDTH HEIGHT'"},
        {"size 0 wide", "velmora-flight 1\nsize 0 600\n" + goodLine, "line 2: expected 'size"},
        {"size past the limit", "velmora-flight 1\nsize 16385 600\n" + goodLine,
         "line 2: expected 'size"},
        {"absurd size", "velmora-flight 1\nsize 99999999999999999999 600\n" + goodLine,
         "line 2: expected 'size"},
        {"ten fields", h + "0 0 0 150 0 0 0 free 1 1\n", "line 3: expected 11 fields"},
        {"two blanks", h + "0  0 0 150 0 0 0 free 1 1 0\n", "line 3: expected 11 fields"},
        {"a lone CR in a line", h + "0 0 0 150 0 0 0 free 1 1\r0\n", "line 3: expected 11 fields"},
        {"version 2 without marks", "velmora-flight 2\nsize 800 600\n" + goodLine, "line 3: expected 12 fields"},
        {"marks unknown", "velmora-flight 2\nsize 800 600\n0 0 0 150 0 0 0 free 1 1 0 lines\n",
         "line 3: marks 'lines' are not none, orbits, names or both"},
        {"an escape sequence in a field", "velmora-flight 2\nsize 800 600\n0 0 0 150 0 0 0 free 1 1 0 \x1B]0;x\x07\n",
         "line 3: marks '\\x1B]0;x\\x07' are not none, orbits, names or both"},
        {"a NUL in a field", h + std::string("0 0 0 150 0 0 0 fr\0e 1 1 0\n", 27),
         "line 3: follow state 'fr\\x00e' is neither free nor follow"},
        {"time past a day, first frame", h + "86400001 0 0 150 0 0 0 free 1 1 0\n" + goodLine,
         "line 3: time '86400001' is past a day"},
        {"negative time", h + "-5 0 0 150 0 0 0 free 1 1 0\n", "line 3: time '-5'"},
        {"time past a day", h + "86400001 0 0 150 0 0 0 free 1 1 0\n", "line 3: time '86400001'"},
        {"time goes back", h + goodLine + "20 0 0 150 0 0 0 free 1 1 0\n10 0 0 150 0 0 0 free 1 1 0\n" + goodLine,
         "line 5: time goes back"},
        {"eye x nan", h + "0 nan 0 150 0 0 0 free 1 1 0\n", "line 3: eye x is not a finite number"},
        {"eye y inf", h + "0 0 inf 150 0 0 0 free 1 1 0\n", "line 3: eye y is not a finite number"},
        {"eye z past float", h + "0 0 0 1e39 0 0 0 free 1 1 0\n", "line 3: eye z is not a finite"},
        {"centre x text", h + "0 0 0 150 zero 0 0 free 1 1 0\n", "line 3: centre x is not a finite"},
        {"centre z trailing junk", h + "0 0 0 150 0 0 0x free 1 1 0\n", "line 3: centre z is not a"},
        {"follow state", h + "0 0 0 150 0 0 0 maybe 1 1 0\n", "line 3: follow state 'maybe'"},
        {"body 256", h + "0 0 0 150 0 0 0 follow 256 1 0\n", "line 3: body '256'"},
        {"body negative", h + "0 0 0 150 0 0 0 follow -1 1 0\n", "line 3: body '-1'"},
        {"rate 0", h + "0 0 0 150 0 0 0 free 1 0 0\n", "line 3: rate '0'"},
        {"rate 1/0", h + "0 0 0 150 0 0 0 free 1 1/0 0\n", "line 3: rate '1/0'"},
        {"rate 1001", h + "0 0 0 150 0 0 0 free 1 1001 0\n", "line 3: rate '1001'"},
        {"rate 2/3", h + "0 0 0 150 0 0 0 free 1 2/3 0\n", "line 3: rate '2/3'"},
        {"steps negative", h + "0 0 0 150 0 0 0 free 1 1 -1\n", "line 3: steps '-1'"},
        {"steps nan", h + "0 0 0 150 0 0 0 free 1 1 nan\n", "line 3: steps 'nan'"},
        {"steps absurd", h + "0 0 0 150 0 0 0 free 1 1 1e300\n", "line 3: steps '1e300'"},
        {"steps go back", h + "0 0 0 150 0 0 0 free 1 1 5\n16 0 0 150 0 0 0 free 1 1 4\n" + goodLine,
         "line 4: steps go back"},
        {"line too long", h + "0 0 0 150 0 0 0 free 1 1 0" + std::string(300, '0') + "\n",
         "line 3 is longer than 256 bytes"},
        // The sky of a date: every frame of version 3 carries a date and a
        // rate, and a bad one refuses the file with its line.
        {"version 3 without a date", dated + goodMarkedLine, "line 3: expected 14 fields"},
        {"version 2 with a date", "velmora-flight 2\nsize 800 600\n" + datedLine("2027-08-02T10:07:00.000Z", "1"),
         "line 3: expected 12 fields"},
        {"a date with no month 13", dated + datedLine("2027-13-01T00:00:00.000Z", "1"),
         "line 3: date '2027-13-01T00:00:00.000Z' is not a date of the sky (no month 13)"},
        {"a date past the sky's years", dated + datedLine("2201-01-01T00:00:00.000Z", "1"),
         "line 3: date '2201-01-01T00:00:00.000Z' is not a date of the sky ("},
        {"a date of now", dated + datedLine("now", "1"),
         "line 3: date 'now' is not a date of the sky (a flight's frame keeps its own instant)"},
        {"a date in another zone", dated + datedLine("2027-08-02T10:07:00+02:00", "1"),
         "line 3: date '2027-08-02T10:07:00+02:00' is not a date of the sky"},
        {"a bad date before good frames",
         dated + datedLine("2027-08-02T10:07:00.000Z", "1") + datedLine("2027-02-30T10:07:00.000Z", "1") +
             datedLine("2027-08-02T10:07:00.000Z", "1"),
         "line 4: date '2027-02-30T10:07:00.000Z' is not a date of the sky"},
        {"a sky rate past the fastest", dated + datedLine("2027-08-02T10:07:00.000Z", "2e10"),
         "line 3: sky rate '2e10' is not a number of sky seconds a second from -1e10 to 1e10"},
        {"a sky rate not a number", dated + datedLine("2027-08-02T10:07:00.000Z", "fast"),
         "line 3: sky rate 'fast'"},
    };
}

// Makes a separate test of each row, so one failing row neither hides the others nor needs them to
// be run again.
class FlightFileBad : public ::testing::TestWithParam<BadFlight>
{
};

TEST_P(FlightFileBad, IsRefusedWithItsReasonOnOneLine)
{
    const BadFlight& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("bad.flight");
    // Goes through a real file, unlike the tests that call parse, because the path at the head of
    // the message is part of what is checked.
    writeFile(path, c.text);

    FlightRecord record;
    std::string error;
    EXPECT_FALSE(FlightFile::read(path, record, error));
    EXPECT_EQ(error.rfind(path + ": " + c.message, 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // A refused flight hands over no frames, even where good ones came before the bad line, as in
    // "steps go back".
    EXPECT_TRUE(record.frames.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, FlightFileBad, ::testing::ValuesIn(badFlights()),
                         [](const ::testing::TestParamInfo<BadFlight>& param) {
                             // Test names may hold letters, digits and underscores, while the rows
                             // use blanks and slashes, as in "rate 1/0". The names must still
                             // differ after the change, as GoogleTest refuses duplicates.
                             return testName(param.param.name);
                         });

// A flight whose end alone is bad, as a crash, a full disk or a recording
// past the bounds leaves it: the frames before are kept, and the reader
// says at which line and why it stopped.
TEST(FlightFile, OnlyABadEndKeepsTheFramesBeforeIt)
{
    const std::string h = goodHeader;
    const std::string second = "16 0 0 149 0 0 0 free 1 1 1\n";
    // A frame without its time, so it starts with the blank that follows one. "86400001" put
    // before it gives eleven sound fields whose only trouble is the time.
    const std::string late = " 0 0 150 0 0 0 free 1 1 2\n";
    const struct
    {
        const char* name;
        std::string text;
        std::size_t frames;
        const char* stop; // what cutShort begins with; "" for a whole flight
    } cases[] = {
        {"last frame cut off", h + goodLine + "16 0 0 14", 1, "line 4 is cut off: the file is truncated"},
        {"a crash's zeros at the end", h + goodLine + second + std::string(600, '\0'), 2, "line 5 is cut off"},
        {"last line garbled", h + goodLine + second + "32 x\n", 2, "line 5: expected 11 fields"},
        {"last line too long", h + goodLine + std::string(300, '7') + "\n", 1, "line 4 is longer than 256 bytes"},
        {"past a day, and on", h + goodLine + "86400001" + late + "86400017" + late, 1,
         "line 4: time '86400001' is past a day (the bound of a flight)"},
        {"CR LF line ends", "velmora-flight 1\r\nsize 800 600\r\n0 0 0 150 0 0 0 free 1 1 0\r\n"
                            "16 0 0 149 0 0 0 free 1 1 1\r\n", 2, ""},
        {"version 1 has no marks", h + goodLine, 1, ""},
    };
    for (const auto& c : cases)
    {
        FlightRecord record;
        std::string error;
        ASSERT_TRUE(FlightFile::parse(c.text, record, error)) << c.name << ": " << error;
        EXPECT_EQ(record.frames.size(), c.frames) << c.name;
        EXPECT_EQ(record.cutShort.rfind(c.stop, 0), 0u) << c.name << ": " << record.cutShort;
        // An empty stop is a prefix of any text, so the check above passes whatever cutShort
        // holds; this one makes a whole flight prove that nothing was cut.
        EXPECT_EQ(record.cutShort.empty(), std::string(c.stop).empty()) << c.name;
        EXPECT_EQ(record.width, 800) << c.name;
        // These texts are version 1, which has no marks field, so both marks have to read as off.
        EXPECT_FALSE(record.frames.front().orbits || record.frames.front().names) << c.name;
    }
}

// Opening a pipe that has no writer blocks, and /dev/zero has no end, so the kind of file has to
// be settled before reading. A reader without that check would hang here instead of failing.
TEST(FlightFile, PathsThatAreNoFlightFileAreRefusedWithoutReading)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe.flight");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A file claiming more than any flight holds; sparse, so it costs no disk.
    const std::string huge = dir.file("huge.flight");
    const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // One byte over the limit is the smallest size that counts as larger. ftruncate grows the file
    // without writing any data.
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(FlightFile::maxFileBytes + 1)), 0);
    ::close(fd);

    const struct
    {
        std::string path;
        // For the missing file this is the system's own text for the error; the others are the
        // reader's.
        const char* message;
    } cases[] = {
        {dir.path(), "is a folder, not a flight file"},
        {fifo, "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {huge, "is larger than any flight"},
        {dir.file("missing.flight"), "No such file or directory"},
    };
    for (const auto& c : cases)
    {
        FlightRecord record;
        std::string error;
        EXPECT_FALSE(FlightFile::read(c.path, record, error)) << c.path;
        EXPECT_EQ(error.rfind(c.path + ": " + c.message, 0), 0u) << error;
    }
}

// A flight in the sky of a date is version 3: each frame's date to the
// millisecond and its rate exactly, the sky standing, running fast and
// going back; one without a date stays version 2 line for line.
TEST(FlightFile, ADatedFlightKeepsEachFramesDateAndRate)
{
    Sky::SkyTime start;
    std::string why;
    ASSERT_TRUE(Sky::SkyTime::parse("2027-08-02T10:07:00Z", start, why)) << why;
    const struct
    {
        // Offsets from 10:07:00 on 2 August: 86400 s gives the same time on the 3rd, and -3600.5 s
        // gives 09:06:59.500 on the 2nd. The dates jump back between rows while time and steps
        // rise, which a flight allows.
        double skySeconds; // after the start
        double rate;
        bool paused;
    } rows[] = {{0.0, 1.0, false}, {86400.0, 86400.0, false}, {86400.0, 86400.0, true},
                {-3600.5, -31557600.0, false}, {1.0e-3, -1.0, false}};
    std::vector<FlightFrame> frames;
    for (std::size_t i = 0; i < std::size(rows); ++i)
    {
        FlightFrame frame = frameAt(static_cast<std::int64_t>(i) * 16, static_cast<double>(i));
        frame.dated = true;
        // A frame holds its instant as a count of terrestrial days, while the file shows a UTC
        // date, so writing and reading convert in opposite directions.
        frame.skyDays = start.later(rows[i].skySeconds).terrestrialDays();
        frame.skyRate = rows[i].rate;
        frame.paused = rows[i].paused;
        frames.push_back(frame);
    }
    // The third argument asks for the version 3 header. It has to agree with the dated flag of the
    // frames, since the reader takes the number of fields from the version.
    std::string text = FlightFile::header(640, 360, true);
    for (const FlightFrame& frame : frames)
        text += FlightFile::line(frame);
    EXPECT_EQ(text.rfind("velmora-flight 3\nsize 640 360\n", 0), 0u) << text;
    EXPECT_NE(text.find(" none 2027-08-03T10:07:00.000Z 86400\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" none 2027-08-02T09:06:59.500Z -31557600\n"), std::string::npos) << text;

    FlightRecord record;
    std::string error;
    ASSERT_TRUE(FlightFile::parse(text, record, error)) << error;
    ASSERT_EQ(record.frames.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        EXPECT_TRUE(record.frames[i].dated);
        // The difference in days times 86400 is in seconds. The text stops at milliseconds, so
        // rounding may move an instant by half of one, 5e-4 s; the rate below has no such loss and
        // must be equal.
        EXPECT_NEAR((record.frames[i].skyDays - frames[i].skyDays) * 86400.0, 0.0, 5e-4) << i;
        EXPECT_EQ(record.frames[i].skyRate, frames[i].skyRate) << i;
        EXPECT_EQ(record.frames[i].paused, frames[i].paused) << i;
    }

    // Without the third argument and the dated flag, header and line fall back to version 2, and
    // the line ends at its marks.
    FlightFrame plain = frameAt(0, 0.0);
    EXPECT_EQ(FlightFile::header(640, 360) + FlightFile::line(plain),
              "velmora-flight 2\nsize 640 360\n0 0.100000001 -1.00000001e-07 150 123456.789 "
              "3.40282347e+38 -0 free 1 1 0 none\n");
}

// The sky's first and last instants, and a leap second's, as the recorder
// writes them, read back: a recording held at an end of the sky's years
// is still a flight.
TEST(FlightFile, DatesAtTheEndsOfTheSkyAndInALeapSecondReadBack)
{
    // Second 60 exists only in a minute with a leap second. Half way into it, the instant must
    // come back as 23:59:60.500 and not slip into the next day.
    Sky::SkyTime leap;
    std::string why;
    ASSERT_TRUE(Sky::SkyTime::parse("2016-12-31T23:59:60.5Z", leap, why)) << why;
    std::string text = FlightFile::header(320, 180, true);
    const Sky::SkyTime instants[] = {Sky::SkyTime::earliest(), Sky::SkyTime::latest(), leap};
    std::int64_t ms = 0;
    for (const Sky::SkyTime& at : instants)
    {
        FlightFrame frame = frameAt(ms, 0.0);
        // Times must not go back, so the frames are 16 ms apart. The steps stay at 0 throughout,
        // which is allowed: equal steps are not steps going back.
        ms += 16;
        frame.dated = true;
        frame.skyDays = at.terrestrialDays();
        text += FlightFile::line(frame);
    }
    EXPECT_NE(text.find(" 1800-01-01T00:00:00.000Z 1\n"), std::string::npos) << text;
    // The latest instant is the beginning of the last second of 2200, not its end, hence .000.
    EXPECT_NE(text.find(" 2200-12-31T23:59:59.000Z 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" 2016-12-31T23:59:60.500Z 1\n"), std::string::npos) << text;
    FlightRecord record;
    std::string error;
    ASSERT_TRUE(FlightFile::parse(text, record, error)) << error << "\n" << text;
    ASSERT_EQ(record.frames.size(), 3u);
    // Compared in seconds again, here to within a millisecond, the unit in which the file writes
    // its dates.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR((record.frames[i].skyDays - instants[i].terrestrialDays()) * 86400.0, 0.0, 1e-3) << i;
}
