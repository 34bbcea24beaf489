// The path file: what the live program writes reads back as it was, and a
// faulty path is refused in one line that names the line the fault is on.
#include "path/PathFile.h"
#include "sky/SkyTime.h"

#include "TestFiles.h"
#include "TestName.h"
#include "gengine/objects/SceneTable.h"

#include <gtest/gtest.h>

#include <cmath>

using CameraPaths::PathFile;
using CameraPaths::PathKeyframe;
using CameraPaths::PathRecord;

namespace
{
const std::string header = "velmora-path 1\nsize 1920 1080\n";
const std::string firstKey = "0 free 0 0 150 0 0 0\n";
} // namespace

TEST(PathFile, WrittenKeyframesReadBack)
{
    // The centre and the time stay as a new PathKeyframe has them. No rate but rateSteps is set,
    // so this line covers the whole-number form of a rate.
    PathKeyframe free;
    free.eye[0] = 0.125;
    free.eye[2] = 150.0;
    free.rateSteps = 5;
    PathKeyframe beside;
    beside.seconds = 4.5;
    beside.beside = true;
    beside.body = GE::SceneTable::indexOf("saturn");
    beside.distance = 60.0;
    // Already of length 1 (0.36 + 0.64), so the unit the parser makes of it is the same direction,
    // apart from rounding.
    beside.direction[0] = 0.6;
    beside.direction[1] = 0.0;
    beside.direction[2] = -0.8;
    // One step in 4 frames, the 1/N form of a rate: rateFrames is the number below the stroke.
    beside.rateFrames = 4;
    beside.rateSteps = 1;
    beside.holds = true;
    // The hold lasts from 4.5 to 6.5 seconds. The next keyframe has to come after that end, not
    // merely after 4.5, or the path is refused; 9 does.
    beside.holdSeconds = 2.0;
    // The copy keeps the eye and the rate of 5. Its time has to be moved on, since two keyframes
    // at the same time are refused.
    PathKeyframe paused = free;
    paused.seconds = 9.0;
    paused.paused = true;
    paused.upGiven = true;
    paused.up[0] = 1.0;
    // Cleared because a keyframe given no up has 1 here; left so, up would be (1, 1, 0) and come
    // back scaled to a unit. The sight runs nearly along -z, so an up along x is well clear of it.
    paused.up[1] = 0.0;

    // The order matters: the header's lines come first, then the keyframes by rising time, as
    // parse refuses a time that does not advance.
    const std::string text =
        PathFile::header(640, 360, 1241.25) + PathFile::line(free) + PathFile::line(beside) +
        PathFile::line(paused);
    PathRecord record;
    std::string error;
    // ASSERT, as the checks below index record.keys, which a refused path leaves empty.
    ASSERT_TRUE(PathFile::parse(text, record, error)) << error << "\n" << text;
    EXPECT_EQ(record.width, 640);
    EXPECT_EQ(record.height, 360);
    // Compared exactly: 1241.25, like 0.125 and 4.5 below, is a finite binary fraction, so its
    // decimal text gives back the same double.
    EXPECT_EQ(record.startSteps, 1241.25);
    ASSERT_EQ(record.keys.size(), 3u);
    EXPECT_EQ(record.keys[0].eye[0], 0.125);
    EXPECT_EQ(record.keys[0].rateSteps, 5);
    EXPECT_FALSE(record.keys[0].beside);
    EXPECT_TRUE(record.keys[1].beside);
    EXPECT_EQ(record.keys[1].body, beside.body);
    EXPECT_EQ(record.keys[1].seconds, 4.5);
    // -0.8 has no exact binary form and has also been through the scaling to a unit, so a few
    // last-place steps of difference are allowed.
    EXPECT_DOUBLE_EQ(record.keys[1].direction[2], -0.8);
    EXPECT_EQ(record.keys[1].rateFrames, 4);
    EXPECT_TRUE(record.keys[1].holds);
    EXPECT_EQ(record.keys[1].holdSeconds, 2.0);
    EXPECT_TRUE(record.keys[2].paused);
    // Up is written only where it was given, and reads back as written.
    EXPECT_EQ(text.find(" up "), text.rfind(" up ")) << text;
    EXPECT_FALSE(record.keys[0].upGiven);
    EXPECT_EQ(record.keys[0].up[1], 1.0);
    // The find and rfind above would also agree if the word were nowhere in the text; this is what
    // shows that it was written once and not left out.
    EXPECT_TRUE(record.keys[2].upGiven);
    EXPECT_EQ(record.keys[2].up[0], 1.0);
    EXPECT_EQ(record.keys[2].up[1], 0.0);
}

TEST(PathFile, AnUpIsMadeAUnit)
{
    PathRecord record;
    std::string error;
    // The up given has length sqrt(0.5) = 0.7071, so each 0.5 becomes 0.5 / 0.7071 = 0.7071, which
    // is sqrt(0.5) again. The rate behind it shows that up takes three numbers and leaves the
    // following words to be read as usual.
    ASSERT_TRUE(PathFile::parse(header + "0 free 0 0 150 0 0 0 up 0 0.5 0.5 rate 2\n", record,
                                error))
        << error;
    EXPECT_DOUBLE_EQ(record.keys[0].up[1], std::sqrt(0.5));
    EXPECT_DOUBLE_EQ(record.keys[0].up[2], std::sqrt(0.5));
    EXPECT_EQ(record.keys[0].rateSteps, 2);
}

TEST(PathFile, CommentsBlankLinesAndTheRateGoingOn)
{
    // Comments stand here both on lines of their own and behind values, and a tab parts the first
    // keyframe's time from its view. The second keyframe names no rate, and there is no start line
    // at all.
    const std::string text = "velmora-path 1   # a path\n\nsize 800 600\n# keys\n"
                             "0\tfree 0 0 150 0 0 0 rate 1/2 # start slow\n"
                             "3 beside saturn 40 0 0 2\n";
    PathRecord record;
    std::string error;
    ASSERT_TRUE(PathFile::parse(text, record, error)) << error;
    ASSERT_EQ(record.keys.size(), 2u);
    // Unnamed, the time runs on at the rate before; the direction is made
    // a unit.
    EXPECT_EQ(record.keys[1].rateFrames, 2);
    // The direction written is (0, 0, 2), of length 2, so z comes out as 2 / 2 = 1.
    EXPECT_DOUBLE_EQ(record.keys[1].direction[2], 1.0);
    // Without a start line the path begins at step 0.
    EXPECT_EQ(record.startSteps, 0.0);
}

// Blank lines and comments may come first, and a UTF-8 byte-order mark:
// the file is still a path, and reads.
TEST(PathFile, TheFormatsLineMayFollowAByteOrderMarkBlanksAndComments)
{
    // Each row's text goes directly before a good path. The row of blank lines has one ended by a
    // carriage return and a newline; the leading blanks share their line with the format's word.
    const struct
    {
        const char* what;
        std::string before;
    } rows[] = {
        {"nothing", ""},
        {"a byte-order mark", "\xEF\xBB\xBF"},
        {"a comment line", "# over Saturn\n"},
        {"blank lines", "\n  \t\n\r\n"},
        {"leading blanks", "   "},
        {"all of them", "\xEF\xBB\xBF\n# made by hand\n\n\t"},
    };
    // One directory serves both loops; each turn writes p.path again before asking about it.
    TempDir dir;
    for (const auto& row : rows)
    {
        const std::string text = row.before + header + firstKey;
        PathRecord record;
        std::string error;
        // parse is given the text and isPath, below, the name of a file with the same bytes, so
        // the two have to agree on what may precede the format's line. EXPECT lets the remaining
        // rows run after one fails.
        EXPECT_TRUE(PathFile::parse(text, record, error)) << row.what << ": " << error;
        EXPECT_EQ(record.keys.size(), 1u) << row.what;
        writeFile(dir.file("p.path"), text);
        EXPECT_TRUE(PathFile::isPath(dir.file("p.path"))) << row.what;
    }
    // Another format's word, the right word but inside a comment, and two of the three bytes of a
    // byte-order mark with nothing after them: a file shorter than the mark must still get a plain
    // no.
    for (const char* other : {"velmora-flight 1\nsize 800 600\n", "# velmora-path 1\n", "\xEF\xBB"})
    {
        writeFile(dir.file("p.path"), other);
        EXPECT_FALSE(PathFile::isPath(dir.file("p.path"))) << other;
    }
}

// One refused text with the start of its message. Rows are given in the order of these fields.
struct BadPath
{
    // Also makes the test's name, by way of testName, so two rows must not come out with the same
    // name: GoogleTest wants them unique within a suite.
    const char* what;
    // A std::string so that it can hold a NUL. The row with one gives the length, 26 bytes up to
    // and including the newline, because building from the bare literal would stop at the NUL and
    // lose the rest of the word.
    std::string text;
    const char* reason; // the whole message starts with it
};

// Holds no state; TEST_P needs a class to carry the parameter.
class PathFileFault : public ::testing::TestWithParam<BadPath>
{
};

// The quoted words show how bytes of the file get into a message: control bytes, C1 controls and
// broken UTF-8 as \xNN, a backslash doubled, well-formed UTF-8 as it stands. That is why a row's
// reason may look different from its text.
TEST_P(PathFileFault, IsRefusedNamingTheLine)
{
    PathRecord record;
    std::string error = "";
    EXPECT_FALSE(PathFile::parse(GetParam().text, record, error));
    EXPECT_EQ(error.substr(0, std::string(GetParam().reason).size()), GetParam().reason)
        << "the whole message: " << error;
    // Holds for the words quoted from the file too: a message stays on one line whatever the text
    // contains.
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_TRUE(record.keys.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PathFileFault,
    ::testing::Values(
        BadPath{"empty", "", "empty file"},
        BadPath{"a flight", "velmora-flight 1\nsize 800 600\n", "line 1: not a path file"},
        BadPath{"another version", "velmora-path 2\nsize 800 600\n" + firstKey,
                "line 1: path format version '2'"},
        BadPath{"another version alone", "velmora-path 2\n", "line 1: path format version '2'"},
        BadPath{"another version after a comment", "# old\nvelmora-path 3\n",
                "line 2: path format version '3'"},
        BadPath{"a NUL byte in a word", header + std::string("0 free 0 0 150 0 0 0 sl\0w\n", 26),
                "line 3: unknown word 'sl\\x00w'"},
        BadPath{"an escape sequence", header + "0 free 0 0 150 0 0 0 \x1B[2Jgone\n",
                "line 3: unknown word '\\x1B[2Jgone'"},
        BadPath{"a control and a broken character", header + "0 beside s\x07t\xC3rn 40 1 0 0\n",
                "line 3: unknown body 's\\x07t\\xC3rn'"},
        BadPath{"a C1 control", header + "0 beside sat\xC2\x9Burn 40 1 0 0\n",
                "line 3: unknown body 'sat\\xC2\\x9Burn'"},
        BadPath{"text in UTF-8 kept", header + "0 beside s\xC3\xA4turn\\ 40 1 0 0\n",
                "line 3: unknown body 's\xC3\xA4turn\\\\'"},
        BadPath{"no size", "velmora-path 1\n" + firstKey, "line 2: expected 'size WIDTH HEIGHT'"},
        BadPath{"size too large", "velmora-path 1\nsize 20000 600\n" + firstKey,
                "line 2: expected 'size"},
        BadPath{"no keyframes", header, "line 3: the path holds no keyframes"},
        BadPath{"bad start", header + "start -4\n" + firstKey, "line 3: expected 'start STEPS'"},
        BadPath{"unknown body", header + firstKey + "4 beside saturnus 40 1 0 0\n",
                "line 4: unknown body 'saturnus'"},
        BadPath{"the ship", header + firstKey + "4 beside ship 40 1 0 0\n",
                "line 4: 'ship' is not a body to stand beside"},
        BadPath{"time going back", header + "\n5 free 0 0 150 0 0 0\n" + firstKey,
                "line 5: time goes back"},
        BadPath{"the same time", header + firstKey + firstKey,
                "line 4: time 0 is not after the keyframe before"},
        BadPath{"a time inside the hold", header + "0 free 0 0 150 0 0 0 hold 3\n" +
                                              "2 free 0 0 150 0 0 0\n",
                "line 4: time 2 is not after the keyframe before and its hold (3)"},
        BadPath{"a time past a day", header + "90000 free 0 0 150 0 0 0\n",
                "line 3: time 90000 is out of range"},
        BadPath{"no view", header + "0\n", "line 3: missing the view"},
        BadPath{"an unknown view", header + "0 orbit 0 0 150 0 0 0\n",
                "line 3: view 'orbit' is neither free nor beside"},
        BadPath{"a missing field", header + "0 free 0 0 150 0 0\n",
                "line 3: missing centre z"},
        BadPath{"a missing direction", header + firstKey + "2 beside earth 10 1 0\n",
                "line 4: missing direction z"},
        BadPath{"a word for a number", header + "0 free 0 zero 150 0 0 0\n",
                "line 3: eye y 'zero' is not a number"},
        BadPath{"not finite", header + "0 free 0 0 inf 0 0 0\n",
                "line 3: eye z 'inf' is not a number"},
        BadPath{"a coordinate out of range", header + "0 free 0 0 2e6 0 0 0\n",
                "line 3: eye z 2e6 is out of range"},
        BadPath{"a distance of 0", header + "0 beside earth 0 1 0 0\n",
                "line 3: distance 0 is out of range"},
        BadPath{"a distance past the far plane", header + "0 beside earth 20000 1 0 0\n",
                "line 3: distance 20000 is out of range"},
        BadPath{"no direction", header + "0 beside earth 10 0 0 0\n",
                "line 3: direction 0 0 0 points nowhere"},
        BadPath{"looking nowhere", header + "0 free 1 2 3 1 2 3\n",
                "line 3: the centre is the eye"},
        BadPath{"a rate out of range", header + "0 free 0 0 150 0 0 0 rate 1001\n",
                "line 3: rate '1001' is not N or 1/N"},
        BadPath{"a rate of 1/0", header + "0 free 0 0 150 0 0 0 rate 1/0\n",
                "line 3: rate '1/0' is not N or 1/N"},
        BadPath{"a rate without a value", header + "0 free 0 0 150 0 0 0 rate\n",
                "line 3: missing rate"},
        BadPath{"a negative hold", header + "0 free 0 0 150 0 0 0 hold -1\n",
                "line 3: hold -1 is out of range"},
        BadPath{"an up of no length", header + "0 free 0 0 150 0 0 0 up 0 0 0\n",
                "line 3: up 0 0 0 points nowhere"},
        BadPath{"an up along the sight", header + "0 free 0 0 150 0 0 0 up 0 0 -2\n",
                "line 3: up is along the line of sight"},
        BadPath{"an up along a body's sight", header + "0 beside earth 10 0 1 0 up 0 1 0\n",
                "line 3: up is along the line of sight"},
        BadPath{"a short up", header + "0 free 0 0 150 0 0 0 up 1 0\n", "line 3: missing up z"},
        BadPath{"an unknown word", header + "0 free 0 0 150 0 0 0 slowly\n",
                "line 3: unknown word 'slowly'"},
        BadPath{"a long line", header + std::string(600, ' ') + "\n",
                "line 3 is longer than 512 bytes"},
        // The sky of a date in place of the start.
        BadPath{"a date with no month 13", header + "date 2027-13-01\n" + firstKey,
                "line 3: date '2027-13-01' is not a date of the sky (no month 13)"},
        BadPath{"a date of 30 February", header + "# the eclipse\ndate 2027-02-30T10:07Z\n" + firstKey,
                "line 4: date '2027-02-30T10:07Z' is not a date of the sky"},
        BadPath{"a date past the sky's years", header + "date 2201-01-01\n" + firstKey,
                "line 3: date '2201-01-01' is not a date of the sky ("},
        BadPath{"a date before them", header + "date 1799-12-31T23:59Z\n" + firstKey,
                "line 3: date '1799-12-31T23:59Z' is not a date of the sky ("},
        BadPath{"a date of now", header + "date now\n" + firstKey,
                "line 3: date 'now': a path's date is a fixed instant"},
        BadPath{"a date without its instant", header + "date\n" + firstKey,
                "line 3: expected 'date WHEN'"},
        BadPath{"a date and more", header + "date 2027-08-02 10:07\n" + firstKey,
                "line 3: expected 'date WHEN'"},
        BadPath{"a date twice", header + "date 2027-08-02\n\ndate 2027-08-03\n" + firstKey,
                "line 5: a second 'date' (the first is on line 3)"},
        BadPath{"a date after the start", header + "start 40\ndate 2027-08-02\n" + firstKey,
                "line 4: 'date' with 'start' (line 3): a path runs on a date or on the scene's steps"},
        BadPath{"a start after the date", header + "date 2027-08-02\nstart 40\n" + firstKey,
                "line 4: 'start' with 'date' (line 3): a path runs on a date or on the scene's steps"},
        BadPath{"a date among the keyframes", header + firstKey + "date 2027-08-02\n",
                "line 4: 'date' after the first keyframe"},
        BadPath{"a step rate in a dated path", header + "date 2027-08-02\n0 free 0 0 150 0 0 0 rate 1/4\n",
                "line 4: rate '1/4' is not sky seconds a second, a number from -1e10 to 1e10 (the path "
                "has a date)"},
        BadPath{"a sky rate past the fastest", header + "date 2027-08-02\n0 free 0 0 150 0 0 0 rate -2e10\n",
                "line 4: rate '-2e10' is not sky seconds a second"},
        BadPath{"a sky run past 2200", header + "date 2200-06-01\n" + firstKey +
                    "5 free 0 0 150 0 0 0 rate 31557600\n10 free 0 0 150 0 0 0\n",
                "line 6: the sky runs out of its years by this keyframe (1800-01-01T00:00:00Z to "
                "2200-12-31T23:59:59Z)"},
        BadPath{"a sky run back past 1800", header + "date 1800-01-02\n0 free 0 0 150 0 0 0 rate -86400\n"
                    "2 free 0 0 150 0 0 0\n",
                "line 5: the sky runs out of its years by this keyframe"}),
    [](const ::testing::TestParamInfo<BadPath>& row) { return testName(row.param.what); });

// A path in the sky of a date: its date in place of the start, its rates
// the sky's in any of their forms, and the live program's file of one
// reading back as it was written.
TEST(PathFile, ADatedPathTakesItsDateAndTheSkysRates)
{
    PathRecord record;
    std::string error;
    // The rates come as a whole number, a negative fraction, with an exponent and as 0. The
    // keyframes at 4 and 6 seconds name none, to show what carries over.
    ASSERT_TRUE(PathFile::parse(header + "date 2027-08-02T10:07Z  # the eclipse\n"
                                         "0 free 0 0 150 0 0 0 rate 86400\n"
                                         "2 free 0 0 150 0 0 0 rate -3600.5\n"
                                         "4 free 0 0 150 0 0 0 paused\n"
                                         "6 free 0 0 150 0 0 0\n"
                                         "8 free 0 0 150 0 0 0 rate 3.15576e7\n"
                                         "9 free 0 0 150 0 0 0 rate 0\n",
                                record, error))
        << error;
    Sky::SkyTime eclipse;
    ASSERT_TRUE(Sky::SkyTime::parse("2027-08-02T10:07:00Z", eclipse, error)) << error;
    EXPECT_TRUE(record.dated);
    // An exact match: the path's time to the minute and the one above with its seconds name the
    // same instant.
    EXPECT_EQ(record.startDays, eclipse.terrestrialDays());
    // The third and fourth values are the second's, carried on. The last is a rate of 0 that was
    // written out, which must not be taken for a rate left unnamed.
    const double rates[] = {86400.0, -3600.5, -3600.5, -3600.5, 3.15576e7, 0.0};
    // The pause set at 4 seconds lasts through the keyframe at 6, which says nothing of it, and
    // ends at 8, where a rate is named.
    const bool paused[] = {false, false, true, true, false, false};
    // Checked before the loop, which indexes both arrays and the keyframes alike.
    ASSERT_EQ(record.keys.size(), std::size(rates));
    for (std::size_t i = 0; i < std::size(rates); ++i)
    {
        EXPECT_EQ(record.keys[i].skyRate, rates[i]) << i;
        EXPECT_EQ(record.keys[i].paused, paused[i]) << i;
    }

    PathKeyframe key;
    // A day a second, backwards. The other fields stay as they are made, and the line expected
    // below shows them: time 0, a free view from (0, 0, 150) to the origin.
    key.skyRate = -86400.0;
    // later takes seconds, so 0.25 shows as .250 in the date. The true given to line makes it
    // write skyRate in place of the rate in steps.
    const std::string text = PathFile::datedHeader(640, 360, eclipse.later(0.25).terrestrialDays()) +
                             PathFile::line(key, true);
    EXPECT_EQ(text, "velmora-path 1\nsize 640 360\ndate 2027-08-02T10:07:00.250Z\n"
                    "0 free 0 0 150 0 0 0 rate -86400\n");
    ASSERT_TRUE(PathFile::parse(text, record, error)) << error;
    // The difference in days times 86400 is in seconds. A day count in a double has limited digits
    // and the product enlarges their rounding, so the quarter second is met to a ten-thousandth,
    // not exactly.
    EXPECT_NEAR((record.startDays - eclipse.terrestrialDays()) * 86400.0, 0.25, 1e-4);
    // record came in holding the six keyframes of the first path, the first at 86400. Finding
    // -86400 at index 0 shows that parse replaces them and does not append.
    EXPECT_EQ(record.keys[0].skyRate, -86400.0);
}
