// CommandLine: the program's options and what passes on to the window
// library, as one table of command lines.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Action = CommandLine::Action;
using Words = std::vector<std::string>;

// One row of the first table. Rows are filled by position, so a field can only be set by spelling
// out the ones before it, and a new field belongs at the end with a default. The defaults are what
// the options must report when the command line leaves them alone; a row such as --help can
// therefore stop after its problem.
struct Case
{
    // Kept without the program name because the test puts "velmora" in front itself; a row that
    // included it would be read as having a stray argument.
    Words args; // after the program name
    Action action;
    std::string problem;
    // Also decides what hasSize must say: 0 expects false, anything else true. No accepted size
    // can clash with that, since the smallest is 1x1.
    int width = 0; // 0: no size given
    int height = 0;
    bool fullscreen = false;
    std::string data = "";
    // The words expected to reach the window library, in command-line order. The test finds each
    // one by its text, so a word listed here should occur only once in args.
    Words passedOn = {}; // after the program name
    // Stays 1 when the scale is auto: the row for "--render-scale auto" expects 1.0 together with
    // automatic set.
    float scale = 1.0f;
    // Follows the last --render-scale given. "auto" and then "0.7" expects 0.7 with this false
    // again, so a later number has to switch automatic off.
    bool automatic = false;
    // 30 is expected whenever --target-fps is absent. The rate is kept even without an automatic
    // scale: "--target-fps 15" alone expects 15 and automatic false.
    int fps = 30;
};

// Options with a value appear in both spellings, "--size 1024x768" and "--size=640x480", and must
// read the same. Where one is repeated the last wins: 800x600 followed by 640x480 gives 640x480.
// The accepted sizes include both ends of the range, 1x1 and 16384x16384; the refused neighbours
// are in badSizes.
const Case cases[] = {
    {{}, Action::Run, ""},
    {{"--help"}, Action::ShowHelp, ""},
    {{"--version"}, Action::ShowVersion, ""},
    {{"--size", "1024x768"}, Action::Run, "", 1024, 768},
    {{"--size=640x480"}, Action::Run, "", 640, 480},
    {{"--size", "1x1"}, Action::Run, "", 1, 1},
    {{"--size", "16384x16384"}, Action::Run, "", 16384, 16384},
    {{"--fullscreen"}, Action::Run, "", 0, 0, true},
    {{"--data", "/opt/v"}, Action::Run, "", 0, 0, false, "/opt/v"},
    {{"--data=rel/dir"}, Action::Run, "", 0, 0, false, "rel/dir"},
    {{"--size", "800x600", "--size", "640x480"}, Action::Run, "", 640, 480},
    {{"--fullscreen", "--size", "1280x1024", "--data", "d"}, Action::Run, "", 1280, 1024, true, "d"},
    // The window library's own options pass on, with their values.
    {{"-display", ":3", "--fullscreen", "-iconic"},
     Action::Run, "", 0, 0, true, "", {"-display", ":3", "-iconic"}},
    {{"-geometry", "300x200+5+5", "-sync", "-gldebug", "-direct", "-indirect"},
     Action::Run, "", 0, 0, false, "",
     {"-geometry", "300x200+5+5", "-sync", "-gldebug", "-direct", "-indirect"}},
    // The render scale and the frame rate it holds.
    {{"--render-scale", "0.5"}, Action::Run, "", 0, 0, false, "", {}, 0.5f},
    {{"--render-scale=0.25"}, Action::Run, "", 0, 0, false, "", {}, 0.25f},
    {{"--render-scale", "1"}, Action::Run, "", 0, 0, false, "", {}, 1.0f},
    {{"--render-scale", "auto"}, Action::Run, "", 0, 0, false, "", {}, 1.0f, true},
    {{"--render-scale", "auto", "--target-fps", "24"}, Action::Run, "", 0, 0, false, "", {}, 1.0f, true, 24},
    {{"--target-fps=1000", "--render-scale", "auto"}, Action::Run, "", 0, 0, false, "", {}, 1.0f, true, 1000},
    {{"--render-scale", "auto", "--render-scale", "0.7"}, Action::Run, "", 0, 0, false, "", {}, 0.7f},
    {{"--target-fps", "15"}, Action::Run, "", 0, 0, false, "", {}, 1.0f, false, 15},
    {{"--render-scale"}, Action::BadUsage, "option '--render-scale' needs a value"},
    {{"--target-fps"}, Action::BadUsage, "option '--target-fps' needs a value"},
    // The first of --help, --version or a mistake decides.
    {{"--help", "--bogus"}, Action::ShowHelp, ""},
    {{"--bogus", "--help"}, Action::BadUsage, "unknown option '--bogus'"},
    {{"--version", "--help"}, Action::ShowVersion, ""},
    // Mistakes.
    {{"--bogus"}, Action::BadUsage, "unknown option '--bogus'"},
    {{"--bogus=1"}, Action::BadUsage, "unknown option '--bogus'"},
    {{"-x"}, Action::BadUsage, "unknown option '-x'"},
    {{"--display", ":3"}, Action::BadUsage, "unknown option '--display'"},
    {{"stray"}, Action::BadUsage, "unexpected argument 'stray'"},
    {{"-"}, Action::BadUsage, "unexpected argument '-'"},
    {{"--size"}, Action::BadUsage, "option '--size' needs a value"},
    {{"--data"}, Action::BadUsage, "option '--data' needs a value"},
    {{"--data="}, Action::BadUsage, "option '--data' needs a folder"},
    {{"-display"}, Action::BadUsage, "option '-display' needs a value"},
    {{"--help=1"}, Action::BadUsage, "option '--help' takes no value"},
    {{"--fullscreen=yes"}, Action::BadUsage, "option '--fullscreen' takes no value"},
    {{"--marks", "both"}, Action::BadUsage, "option '--marks' goes with '--render'"},
    // A video is drawn at its own size and pace: the live window's options refused.
    {{"--render", "f", "--output", "o", "--render-scale", "0.5"}, Action::BadUsage, "option '--render-scale' does not go with '--render'", 0, 0, false, "", {}, 0.5f},
    {{"--target-fps", "24", "--render", "f", "--output", "o"}, Action::BadUsage, "option '--target-fps' does not go with '--render' (its frame rate is --fps)", 0, 0, false, "", {}, 1.0f, false, 24},
};

// Each entry breaks the WIDTHxHEIGHT form or its range: a half missing, a zero, a sign, a capital
// X, a space, something after the height, letters or an exponent. 16385x600 is one past the
// largest width that the table above accepts, so together they pin the limit exactly.
const char* const badSizes[] = {
    "",        "800",    "800x",    "x600",     "0x600",     "800x0",     "-800x600", "+800x600",
    "800X600", "80 x60", "800x600x", "800x600 ", "16385x600", "800x99999", "axb",     "1e3x600",
    "8x6x",    "x",
};

// Builds an argument array of the kind main receives. The pointers lead into the strings' own
// characters, so words must outlive the result and must not grow or be edited afterwards; it is
// taken by reference for that reason, as pointers into a copy would dangle on return.
std::vector<char*> argvOf(std::vector<std::string>& words)
{
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    // The language promises that argv[argc] is null, and this entry keeps that promise. It makes
    // the array one longer than words, so callers pass the number of words as argc, not the
    // array's size.
    argv.push_back(nullptr);
    return argv;
}

// Action and problem are checked for every row, the option values only for rows that run.
TEST(CommandLine, ReadsTheTable)
{
    for (const Case& c : cases)
    {
        std::vector<std::string> words = {"velmora"};
        // All the words must be in place before argvOf is called: growing the vector later could
        // move the strings, and short ones carry their characters with them, leaving the pointers
        // stale.
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv = argvOf(words);
        // The count comes from words because argv also holds the closing null. For {"--size",
        // "1x1"} that is 3 words and 4 pointers.
        CommandLine options(static_cast<int>(words.size()), argv.data());

        std::string line;
        for (const std::string& word : c.args)
            line += word + " ";
        // Every failure below is printed with the whole command line, which is the only way to
        // tell which row of the table it came from.
        SCOPED_TRACE("command line: " + line);
        EXPECT_EQ(options.action(), c.action);
        EXPECT_EQ(options.problem(), c.problem);
        // A command line that shows help or the version, or is refused, promises nothing about the
        // remaining values, so they are not compared for it.
        if (c.action != Action::Run)
            continue;
        EXPECT_EQ(options.hasSize(), c.width != 0);
        EXPECT_EQ(options.width(), c.width);
        EXPECT_EQ(options.height(), c.height);
        EXPECT_EQ(options.fullscreen(), c.fullscreen);
        EXPECT_EQ(options.dataFolder(), c.data);
        // Compared to within a few rounding steps, because a value such as 0.7 has no exact float
        // form.
        EXPECT_FLOAT_EQ(options.renderScale(), c.scale);
        EXPECT_EQ(options.automaticScale(), c.automatic);
        EXPECT_EQ(options.targetFps(), c.fps);
        // Handed on as the very same pointers, the program name first.
        std::vector<char*> expected = {argv[0]};
        // Rebuilds the expected pointers from the row's texts. For "-display :3 --fullscreen
        // -iconic" the words sit at 1 to 4, and the result is argv[0], argv[1], argv[2] and
        // argv[4]: the program's own option drops out and the order is kept.
        for (const std::string& word : c.passedOn)
        {
            // Starts after the program name, which is already in expected.
            for (std::size_t i = 1; i < words.size(); ++i)
            {
                // The text only finds the position; what is stored is the pointer from argv. A
                // word that stood twice on the command line would be added at both places, which
                // is why passed-on words have to be unique within a row.
                if (words[i] == word)
                    expected.push_back(argv[i]);
            }
        }
        // The elements are char pointers, so this compares addresses, not texts: copies of the
        // same words would fail. The sizes must agree too, so the returned list carries no closing
        // null.
        EXPECT_EQ(options.windowLibraryArguments(), expected);
    }
}

// Complements the sizes accepted in the table: each bad one must be refused with a message that
// quotes it unchanged.
TEST(CommandLine, RejectsBadSizes)
{
    for (const char* size : badSizes)
    {
        // The size is a word of its own, so even the empty string arrives as a value and is
        // reported as bad size '', not as a missing value. "-800x600" likewise has to be taken as
        // the value of --size although it begins like an option.
        std::vector<std::string> words = {"velmora", "--size", size};
        std::vector<char*> argv = argvOf(words);
        // Three words are always passed: the program name, the option and the size. The null that
        // argvOf adds is not counted.
        const CommandLine options(3, argv.data());
        EXPECT_EQ(options.action(), Action::BadUsage) << "size '" << size << "'";
        EXPECT_EQ(options.problem(),
                  "bad size '" + std::string(size) + "' (WIDTHxHEIGHT, each 1 to 16384)");
    }
}

// Covers values just outside each range and values of the wrong form. The accepted ends, 0.25 and
// 1 for the scale and 1000 for the rate, are rows of the first table, so a moved limit fails in
// one test or the other.
TEST(CommandLine, RejectsBadScalesAndFrameRates)
{
    // Form matters as much as range here: "AUTO" is refused because only the lower-case word is
    // known, and "29.97" because the target rate takes whole numbers. "-1" must be read as the
    // scale's value and not as an unknown option.
    const struct
    {
        const char* option;
        const char* value;
        const char* problem;
    } badValues[] = {
        {"--render-scale", "0", "bad render scale '0' (0.25 to 1, or auto)"},
        {"--render-scale", "2", "bad render scale '2' (0.25 to 1, or auto)"},
        {"--render-scale", "fast", "bad render scale 'fast' (0.25 to 1, or auto)"},
        {"--render-scale", "", "bad render scale '' (0.25 to 1, or auto)"},
        {"--render-scale", "0.1", "bad render scale '0.1' (0.25 to 1, or auto)"},
        {"--render-scale", "-1", "bad render scale '-1' (0.25 to 1, or auto)"},
        {"--render-scale", "AUTO", "bad render scale 'AUTO' (0.25 to 1, or auto)"},
        {"--target-fps", "0", "bad target frame rate '0' (1 to 1000 frames a second)"},
        {"--target-fps", "1001", "bad target frame rate '1001' (1 to 1000 frames a second)"},
        {"--target-fps", "29.97", "bad target frame rate '29.97' (1 to 1000 frames a second)"},
        {"--target-fps", "", "bad target frame rate '' (1 to 1000 frames a second)"},
        {"--target-fps", "fast", "bad target frame rate 'fast' (1 to 1000 frames a second)"},
    };
    for (const auto& c : badValues)
    {
        std::vector<std::string> words = {"velmora", c.option, c.value};
        std::vector<char*> argv = argvOf(words);
        const CommandLine options(3, argv.data());
        EXPECT_EQ(options.action(), Action::BadUsage) << c.option << " '" << c.value << "'";
        // The full text is compared, so a change to a range has to be made in the message and in
        // these rows as well.
        EXPECT_EQ(options.problem(), c.problem);
    }
}

// A render's pieces: which frames, which shard, how many processes, and the
// join, with every combination that cannot be meant refused.
TEST(CommandLine, ReadsTheRenderPieceOptions)
{
    // The refused rows also fix which message is given. "10-5" has the right form but runs
    // backwards and gets a message of its own, while "0-5" and "5" get the one that explains the
    // form. For shards, both "4/3" and "1/10000" get the form message, although each is two whole
    // numbers.
    const struct
    {
        Words args;
        Action action;
        std::string problem;
        // Empty means that hasFrames must be false. Otherwise it is the range's text as frames()
        // gives it back, so "--frames=7-7" expects "7-7", a single frame.
        std::string frames = ""; // "A-B" when given
        // Empty means no shard. A plain "auto" is written "auto/0" here, because a count of 0 is
        // how the options report that no number of shards was given.
        std::string shard = "";  // "I/N", "auto/N" when given
        // 0 when --jobs is absent, and -1 for "auto". Neither can be mistaken for a number that
        // was asked for, since those run from 1 to 64 and "--jobs 0" is refused.
        int jobs = 0;
        // The pieces named after the joined file, in the order typed: "b a" must stay b, a and not
        // be sorted. Empty when none are named, which is still a valid join.
        Words parts = {};
    } rows[] = {
        {{"--render", "f", "--output", "o.mp4"}, Action::Render, ""},
        {{"--render", "f", "--output", "o", "--frames", "10-20"}, Action::Render, "", "10-20"},
        {{"--render", "f", "--output", "o", "--frames=7-7"}, Action::Render, "", "7-7"},
        {{"--render", "f", "--output", "o.mp4", "--shard", "3/16"}, Action::Render, "", "", "3/16"},
        {{"--render", "f", "--output", "o.mp4", "--shard", "auto"}, Action::Render, "", "", "auto/0"},
        {{"--render", "f", "--output", "o.mp4", "--shard=auto/8"}, Action::Render, "", "", "auto/8"},
        {{"--render", "f", "--output", "o.mp4", "--jobs", "2"}, Action::Render, "", "", "", 2},
        {{"--render", "f", "--output", "o.mp4", "--jobs", "auto"}, Action::Render, "", "", "", -1},
        {{"--join", "o.mp4"}, Action::Join, ""},
        {{"--join", "o.mp4", "b", "a"}, Action::Join, "", "", "", 0, {"b", "a"}},
        {{"--render", "f", "--output", "o", "--frames", "10-5"}, Action::BadUsage,
         "bad frames '10-5': the last frame comes before the first"},
        {{"--render", "f", "--output", "o", "--frames", "0-5"}, Action::BadUsage,
         "bad frames '0-5' (FIRST-LAST, frame numbers from 1)"},
        {{"--render", "f", "--output", "o", "--frames", "5"}, Action::BadUsage,
         "bad frames '5' (FIRST-LAST, frame numbers from 1)"},
        {{"--render", "f", "--output", "o", "--frames", "-5-9"}, Action::BadUsage,
         "bad frames '-5-9' (FIRST-LAST, frame numbers from 1)"},
        {{"--render", "f", "--output", "o", "--shard", "0/3"}, Action::BadUsage,
         "bad shard '0/3' (I/N with 1 <= I <= N <= 9999, auto, or auto/N)"},
        {{"--render", "f", "--output", "o", "--shard", "4/3"}, Action::BadUsage,
         "bad shard '4/3' (I/N with 1 <= I <= N <= 9999, auto, or auto/N)"},
        {{"--render", "f", "--output", "o", "--shard", "3"}, Action::BadUsage,
         "bad shard '3' (I/N with 1 <= I <= N <= 9999, auto, or auto/N)"},
        {{"--render", "f", "--output", "o", "--shard", "auto/0"}, Action::BadUsage,
         "bad shard 'auto/0' (I/N with 1 <= I <= N <= 9999, auto, or auto/N)"},
        {{"--render", "f", "--output", "o", "--shard", "1/10000"}, Action::BadUsage,
         "bad shard '1/10000' (I/N with 1 <= I <= N <= 9999, auto, or auto/N)"},
        {{"--render", "f", "--output", "o", "--jobs", "0"}, Action::BadUsage,
         "bad number of jobs '0' (1 to 64, or auto)"},
        {{"--render", "f", "--output", "o", "--frames", "1-2", "--shard", "1/2"}, Action::BadUsage,
         "option '--frames' does not go with '--shard'"},
        {{"--render", "f", "--output", "o", "--jobs", "2", "--shard", "1/2"}, Action::BadUsage,
         "option '--jobs' does not go with '--shard'"},
        {{"--frames", "1-2"}, Action::BadUsage, "option '--frames' goes with '--render'"},
        {{"--shard", "1/2"}, Action::BadUsage, "option '--shard' goes with '--render'"},
        {{"--jobs", "2"}, Action::BadUsage, "option '--jobs' goes with '--render'"},
        {{"--join", "o.mp4", "--render", "f"}, Action::BadUsage,
         "option '--join' does not go with '--render'"},
        {{"--join", "o.mp4", "--fps", "5"}, Action::BadUsage,
         "option '--join' takes the pieces' own size, rate and frames"},
        {{"--join"}, Action::BadUsage, "option '--join' needs a value"},
        {{"--join", "o.avi"}, Action::BadUsage,
         "option '--join' writes a video: 'o.avi' ends in neither .mp4 nor .mov"},
        {{"--join", "frames"}, Action::BadUsage,
         "option '--join' writes a video: 'frames' ends in neither .mp4 nor .mov"},
        {{"--join", "o.mp4", "--output", "p.mp4"}, Action::BadUsage,
         "option '--join' does not go with '--output'"},
        {{"--join", "o.mp4", "--projection", "equirect"}, Action::BadUsage,
         "option '--join' does not go with '--projection'"},
        {{"--join", "o.mp4", "--marks", "none"}, Action::BadUsage,
         "option '--join' does not go with '--marks'"},
        {{"--join", "o.mp4", "--data", "d"}, Action::BadUsage,
         "option '--join' does not go with '--data'"},
        {{"--join", "o.mp4", "--play", "p.path"}, Action::BadUsage,
         "option '--join' does not go with '--play'"},
        {{"--join", "o.mp4", "--fullscreen"}, Action::BadUsage,
         "option '--join' does not go with '--fullscreen'"},
        {{"--join", "o.mp4", "--render-scale", "0.5"}, Action::BadUsage,
         "option '--join' does not go with '--render-scale'"},
        {{"--join", "o.mp4", "--target-fps", "30"}, Action::BadUsage,
         "option '--join' does not go with '--target-fps'"},
        {{"stray", "--join", "o.mp4"}, Action::BadUsage, "unexpected argument 'stray'"},
    };
    // Both Render and Join rows go on to the value checks; only refused rows stop after their
    // message.
    for (const auto& row : rows)
    {
        std::vector<std::string> words = {"velmora"};
        words.insert(words.end(), row.args.begin(), row.args.end());
        std::vector<char*> argv = argvOf(words);
        const CommandLine options(static_cast<int>(words.size()), argv.data());
        std::string line;
        for (const std::string& word : row.args)
            line += word + " ";
        SCOPED_TRACE("command line: " + line);
        EXPECT_EQ(options.action(), row.action);
        EXPECT_EQ(options.problem(), row.problem);
        if (row.action == Action::BadUsage)
            continue;
        // Checked in both directions, so a range that appears without being asked for fails as
        // well. frames() is read only once hasFrames has said yes.
        EXPECT_EQ(options.hasFrames(), !row.frames.empty());
        if (options.hasFrames())
        {
            EXPECT_EQ(options.frames().text(), row.frames);
        }
        EXPECT_EQ(options.hasShard(), !row.shard.empty());
        if (options.hasShard())
        {
            // Puts the shard back into the notation of the rows. Index 3 of 16 becomes "3/16"; an
            // automatic one has no index to show and becomes "auto/8", or "auto/0" without a
            // count.
            EXPECT_EQ((options.shard().automatic() ? std::string("auto")
                                                   : std::to_string(options.shard().index())) +
                          "/" + std::to_string(options.shard().count()),
                      row.shard);
        }
        EXPECT_EQ(options.jobs(), row.jobs);
        EXPECT_EQ(options.joinParts(), row.parts);
        // The file named after --join is the one written, so it must come back as the output path.
        // The name is fixed here, so a new Join row has to use o.mp4 too.
        if (row.action == Action::Join)
        {
            EXPECT_EQ(options.outputPath(), "o.mp4");
        }
    }
}

// The date is optional, which makes --where differ from options that need a value: alone, or
// before another option, it means now. An empty value after the equals sign is something else, a
// date that cannot be read, and is refused.
TEST(CommandLine, WhereTakesADateOrNone)
{
    const struct
    {
        Words args;
        Action action;
        std::string problem;
        // Left empty where the answer is the current moment, which no fixed text could match.
        // Otherwise it is the full form to the second: a day alone expects midnight UTC, and
        // 10:07Z expects 10:07:00Z.
        std::string date; // the instant read, for ShowSky with a date
    } whereCases[] = {
        {{"--where"}, Action::ShowSky, "", ""},
        {{"--where", "now"}, Action::ShowSky, "", ""},
        {{"--where", "2027-08-02"}, Action::ShowSky, "", "2027-08-02T00:00:00Z"},
        {{"--where=2027-08-02T10:07Z"}, Action::ShowSky, "", "2027-08-02T10:07:00Z"},
        {{"--size", "640x480", "--where", "1900-01-01T00:00:00Z"}, Action::ShowSky, "",
         "1900-01-01T00:00:00Z"},
        // The next word is an option: the date is now, and --where decides.
        {{"--where", "--bogus"}, Action::ShowSky, "", ""},
        {{"--where", "2027-13-01"}, Action::BadUsage, "bad date '2027-13-01': no month 13", ""},
        {{"--where="}, Action::BadUsage,
         "bad date '': not a date: give YYYY-MM-DD, YYYY-MM-DDTHH:MMZ, YYYY-MM-DDTHH:MM:SSZ (UTC) "
         "or now",
         ""},
        {{"--bogus", "--where"}, Action::BadUsage, "unknown option '--bogus'", ""},
    };
    for (const auto& c : whereCases)
    {
        // Names the row by its last word only, usually the date itself.
        SCOPED_TRACE(c.args.back());
        std::vector<std::string> words = {"velmora"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(&w[0]);
        // This array has no closing null, so here its own size is the argument count.
        const CommandLine options(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(options.action(), c.action);
        EXPECT_EQ(options.problem(), c.problem);
        // Skips refused rows and rows that mean now; skyTime() is compared only where a fixed
        // instant is expected.
        if (!c.date.empty())
        {
            EXPECT_EQ(options.skyTime().isoText(), c.date);
        }
    }
}

// Ties the two texts together, so that an option listed below cannot be dropped from the usage
// line or from the help unnoticed. A new option is covered only once it is added to the list.
TEST(CommandLine, TextsAreOneUsageLineAndAHelpStartingWithIt)
{
    const std::string usage = CommandLine::usage();
    EXPECT_EQ(usage.find('\n'), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so the result is 0
    // exactly when the help opens with the usage line and a line break. A match further on would
    // not count.
    EXPECT_EQ(CommandLine::help().rfind(usage + "\n", 0), 0u);
    for (const char* option :
         {"--size", "--fullscreen", "--render-scale", "--target-fps", "--data", "--frames", "--shard",
          "--jobs", "--join", "--where", "--help", "--version"})
    {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
        // The two spaces ask for the option where it stands indented, as an entry of the help.
        EXPECT_NE(CommandLine::help().find(std::string("  ") + option), std::string::npos) << option;
    }
    // The literals are joined at compile time, so VELMORA_VERSION has to be defined as a quoted
    // string.
    EXPECT_EQ(CommandLine::version(), "velmora " VELMORA_VERSION "\n");
}
} // namespace

namespace
{
// A row for --play and --projection. Kind and degrees default to what must be reported when no
// projection is given: flat, and 180 degrees.
struct VideoCase
{
    Words args;
    Action action;
    std::string problem;
    std::string play = "";
    Projections::Projection::Kind kind = Projections::Projection::Kind::Flat;
    // 180 is also expected for a fisheye or dome without a number, and for equirect. Only a number
    // in the option changes it: "fisheye:220" expects 220.
    double degrees = 180.0;
};

// A fisheye or dome picture must be square, so 512x512 passes and 800x600 is refused, each with
// its own wording. With no --size a fisheye is accepted as well. An empty file name for --play is
// told apart from a missing one: "needs a file" against "needs a value".
const VideoCase videoCases[] = {
    {{"--play", "a.path"}, Action::Run, "", "a.path"},
    {{"--play=f.flight", "--size", "640x360"}, Action::Run, "", "f.flight"},
    {{"--render", "a.path", "--output", "v.mp4", "--projection", "equirect"}, Action::Render, "",
     "", Projections::Projection::Kind::Equirect},
    {{"--render", "a.path", "--output", "d", "--projection=fisheye:220", "--marks", "orbits"},
     Action::Render, "", "", Projections::Projection::Kind::Fisheye, 220.0},
    {{"--render", "a.path", "--output", "d", "--projection", "fisheye", "--size", "512x512"},
     Action::Render, "", "", Projections::Projection::Kind::Fisheye},
    {{"--play"}, Action::BadUsage, "option '--play' needs a value"},
    {{"--play", ""}, Action::BadUsage, "option '--play' needs a file"},
    {{"--play", "a.path", "--render", "a.path", "--output", "v.mp4"}, Action::BadUsage,
     "option '--play' does not go with '--render'"},
    {{"--projection", "equirect"}, Action::BadUsage, "option '--projection' goes with '--render'"},
    {{"--render", "a.path", "--output", "v.mp4", "--projection", "cube"}, Action::BadUsage,
     "bad projection 'cube' (flat, equirect, fisheye[:DEGREES] with 1 to 360 degrees, or "
     "dome[:DEGREES[:TILT]] with a tilt of 0 to 90 degrees)"},
    {{"--render", "a.path", "--output", "v.mp4", "--projection", "fisheye:400"}, Action::BadUsage,
     "bad projection 'fisheye:400' (flat, equirect, fisheye[:DEGREES] with 1 to 360 degrees, or "
     "dome[:DEGREES[:TILT]] with a tilt of 0 to 90 degrees)"},
    {{"--render", "a.path", "--output", "d", "--projection", "fisheye", "--size", "800x600"},
     Action::BadUsage, "a fisheye dome master is square, not 800x600"},
    {{"--render", "a.path", "--output", "d", "--projection", "dome:180:0", "--size", "512x512"},
     Action::Render, "", "", Projections::Projection::Kind::Dome},
    {{"--render", "a.path", "--output", "d", "--projection", "dome", "--size", "800x600"},
     Action::BadUsage, "a dome master is square, not 800x600"},
};
} // namespace

// Rows that play in the window and rows that render share the checks, so a render must also report
// an empty play path, and a played path a flat projection.
TEST(CommandLine, PlayAndTheVideosProjection)
{
    for (const VideoCase& c : videoCases)
    {
        std::vector<std::string> words = {"velmora"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(&word[0]);
        const CommandLine options(static_cast<int>(argv.size()), argv.data());
        // Only the first option is named in a failure; the problem text printed with the action
        // says why a command line was refused unexpectedly.
        const std::string line = words.size() > 1 ? words[1] + " ..." : "";
        EXPECT_EQ(options.action(), c.action) << line << ": " << options.problem();
        EXPECT_EQ(options.problem(), c.problem) << line;
        if (c.action == Action::BadUsage)
            continue;
        EXPECT_EQ(options.playPath(), c.play) << line;
        EXPECT_EQ(options.projection().kind(), c.kind) << line;
        // An exact comparison is fine for the degrees used here, 180 and 220, which a double holds
        // without rounding. A row with a fraction would have to be read to the very same double.
        EXPECT_EQ(options.projection().degrees(), c.degrees) << line;
    }
}

namespace
{
// A row for how the video is written: codec, sound, stereo and supersampling. Of the values read,
// the test compares only the codec.
struct EncodingCase
{
    Words args;
    Action action;
    std::string problem;
    // Expected wherever a row names no other codec, joins included. A .mov without --codec is the
    // exception: there ProRes is the default, and the row has to say so.
    Flight::VideoCodec::Kind codec = Flight::VideoCodec::Kind::H264;
};

// The output's ending and the codec are judged together. .mp4 defaults to H.264 and refuses
// ProRes, .mov defaults to ProRes but takes h264 when asked, and a folder of PNG files refuses a
// codec. The ending is read without regard to case, as v.MOV shows. The sound, stereo and
// supersampling rows that pass show that the combination is accepted, not which values were
// stored.
const EncodingCase encodingCases[] = {
    {{"--render", "a.path", "--output", "v.mp4"}, Action::Render, ""},
    {{"--render", "a.path", "--output", "v.mp4", "--codec", "hevc"}, Action::Render, "",
     Flight::VideoCodec::Kind::Hevc},
    {{"--render", "a.path", "--output", "v.mov"}, Action::Render, "",
     Flight::VideoCodec::Kind::ProRes},
    {{"--render", "a.path", "--output", "v.MOV", "--codec=prores:4444"}, Action::Render, "",
     Flight::VideoCodec::Kind::ProRes4444},
    {{"--render", "a.path", "--output", "v.mov", "--codec", "h264"}, Action::Render, ""},
    {{"--render", "a.path", "--output", "v.mp4", "--codec", "prores"}, Action::BadUsage,
     "ProRes 422 HQ goes in a .mov, not an .mp4"},
    {{"--render", "a.path", "--output", "frames", "--codec", "hevc"}, Action::BadUsage,
     "a HEVC video is a FILE.mp4 or FILE.mov, not a folder of PNG files"},
    {{"--render", "a.path", "--output", "v.mp4", "--codec", "vp9"}, Action::BadUsage,
     "bad codec 'vp9' (h264, hevc, prores or prores:4444)"},
    {{"--codec", "hevc"}, Action::BadUsage, "option '--codec' goes with '--render'"},
    {{"--join", "v.mp4", "--codec", "hevc"}, Action::BadUsage,
     "option '--join' takes the pieces' own codec"},
    {{"--render", "a.path", "--output", "v.mp4", "--audio", "song.flac"}, Action::Render, ""},
    {{"--join", "v.mp4", "--audio=song.flac"}, Action::Join, ""},
    {{"--render", "a.path", "--output", "frames", "--audio", "song.flac"}, Action::BadUsage,
     "option '--audio' goes with a video (FILE.mp4 or FILE.mov), not PNG files"},
    {{"--audio", "song.flac"}, Action::BadUsage, "option '--audio' goes with '--render' or '--join'"},
    {{"--render", "a.path", "--output", "v.mp4", "--audio", ""}, Action::BadUsage,
     "option '--audio' needs a file"},
    {{"--render", "a.path", "--output", "v.mp4", "--projection", "equirect", "--stereo",
      "top-bottom"},
     Action::Render, ""},
    {{"--render", "a.path", "--output", "v.mp4", "--projection", "equirect",
      "--stereo=top-bottom:0.25", "--size", "2048x2048"},
     Action::Render, ""},
    {{"--render", "a.path", "--output", "v.mp4", "--stereo", "top-bottom"}, Action::BadUsage,
     "option '--stereo' goes with '--projection equirect'"},
    {{"--render", "a.path", "--output", "v.mp4", "--projection", "equirect", "--stereo",
      "side-by-side"},
     Action::BadUsage,
     "bad stereo 'side-by-side' (top-bottom, or top-bottom:SEPARATION above 0 and up to 10000 "
     "scene units)"},
    {{"--render", "a.path", "--output", "v.mp4", "--projection", "equirect", "--stereo",
      "top-bottom:0"},
     Action::BadUsage,
     "bad stereo 'top-bottom:0' (top-bottom, or top-bottom:SEPARATION above 0 and up to 10000 "
     "scene units)"},
    {{"--render", "a.path", "--output", "v.mp4", "--projection", "equirect", "--stereo",
      "top-bottom", "--size", "1024x1023"},
     Action::BadUsage,
     "a top-bottom stereo frame is two eyes of one height: 1024x1023 is not an even height"},
    {{"--stereo", "top-bottom"}, Action::BadUsage, "option '--stereo' goes with '--render'"},
    {{"--render", "a.path", "--output", "frames", "--supersample", "4"}, Action::Render, ""},
    {{"--render", "a.path", "--output", "frames", "--supersample", "5"}, Action::BadUsage,
     "bad supersampling '5' (1 to 4)"},
    {{"--render", "a.path", "--output", "frames", "--supersample", "0"}, Action::BadUsage,
     "bad supersampling '0' (1 to 4)"},
    {{"--supersample", "2"}, Action::BadUsage, "option '--supersample' goes with '--render'"},
};
} // namespace

// Has no scoped trace, so each check carries the command line itself.
TEST(CommandLine, TheVideosEncoding)
{
    for (const EncodingCase& c : encodingCases)
    {
        std::vector<std::string> words = {"velmora"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(&word[0]);
        const CommandLine options(static_cast<int>(argv.size()), argv.data());
        std::string line;
        for (const std::string& word : c.args)
            line += word + " ";
        EXPECT_EQ(options.action(), c.action) << line << ": " << options.problem();
        EXPECT_EQ(options.problem(), c.problem) << line;
        // Join rows go on to the codec check, where they expect the default.
        if (c.action == Action::BadUsage)
            continue;
        EXPECT_EQ(options.codec().kind(), c.codec) << line;
    }
}
