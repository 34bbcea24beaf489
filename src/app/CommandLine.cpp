// CommandLine: reads the options from left to right; the first of --help,
// --version, --where or a mistake decides what happens, later options are
// not read.
#include "app/CommandLine.h"

#include "flight/FlightFile.h"
#include "scale/RenderScale.h"
#include "video/OutputKind.h"
#include "video/VideoFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// One entry of the table of options that belong to the windowing library. They are recognised here
// only so that they can be copied to passedOn rather than refused as unknown.
struct WindowLibraryOption
{
    // Compared with the whole argument, dash included, so a spelling such as "-display=:0" matches
    // no entry and ends up as an unknown option.
    const char* name;
    bool takesValue;
};

// What freeglut's glutInit reads and removes itself.
const WindowLibraryOption windowLibraryOptions[] = {
    {"-display", true}, {"-geometry", true}, {"-direct", false}, {"-indirect", false},
    {"-iconic", false},  {"-gldebug", false},  {"-sync", false},
};

// Linear search by exact name. The pointer returned refers to the static table above, so it stays
// valid for the whole run and nobody frees it; null means the word is not one of the library's.
const WindowLibraryOption* findWindowLibraryOption(const std::string& name)
{
    // The loop variable has to be a reference: the address of a copy would dangle as soon as the
    // function returned.
    for (const WindowLibraryOption& option : windowLibraryOptions)
    {
        if (name == option.name)
            return &option;
    }
    return nullptr;
}

// Decimal digits only, no sign, no blanks, 1 to max.
bool parseSide(const std::string& text, int max, int& side)
{
    // The length limit comes before the arithmetic and keeps it in range: five digits give at most
    // 99999, which fits an int, so the sum below cannot overflow. Leading zeros count towards the
    // five, so "00800" reads as 800 while "000800" is refused.
    if (text.empty() || text.size() > 5)
        return false;
    // Collected in a local and copied to side only at the end, so a refused text leaves the
    // caller's value as it was.
    int value = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        // Shifts the digits read so far one place left and adds the next: "640" goes 6, 64, 640.
        value = value * 10 + (c - '0');
    }
    // Zero is refused here, not by the digit test. The constructor also uses this function for
    // frame rates, jobs and supersampling, so for those too a successful parse means at least 1.
    if (value < 1 || value > max)
        return false;
    side = value;
    return true;
}
} // namespace

// Walks the words once, storing values and noting in the "given" flags what was asked for. A word
// is judged on its own here; whether the options fit together is left to checkRender, because they
// may come in any order.
CommandLine::CommandLine(int argc, char* argv[])
{
    // argc can be zero, and then there is no argv[0] to read. Otherwise the program name goes
    // first, which is the layout glutInit expects of an argument list.
    if (argc > 0)
        passedOn.push_back(argv[0]);
    for (int i = 1; i < argc && todo == Action::Run; ++i)
    {
        const std::string arg = argv[i];
        const std::string::size_type equals = arg.find('=');
        // Only words with two dashes may carry a value after "=". "--size=800x600" becomes the
        // name "--size" with an inline value; a single-dash word or a file name keeps its "=" as
        // part of the name.
        const bool longOption = arg.compare(0, 2, "--") == 0;
        // Without an "=" the position is npos, and substr then yields the whole word.
        const std::string name = longOption ? arg.substr(0, equals) : arg;
        const bool inlineValue = longOption && equals != std::string::npos;

        // The value of an option that takes one: after "=", or the next word.
        const auto value = [&](std::string& into) {
            // An inline value may be empty, as in "--output=", so the options that name a file or
            // folder test for that themselves. A following word is taken whatever it begins with,
            // and the increment of i keeps the loop from reading it again as an option.
            if (inlineValue)
                into = arg.substr(equals + 1);
            else if (i + 1 < argc)
                into = argv[++i];
            else
            {
                // The fault is recorded here, so callers only have to stop: they break, or let &&
                // skip their own check. A second call to fail would overwrite this message.
                fail("option '" + name + "' needs a value");
                return false;
            }
            return true;
        };

        if (name == "--projection")
        {
            std::string text;
            if (!value(text))
                break;
            // The parse result doubles as the "given" flag. checkRender needs to know that the
            // option was present, which the value in shape alone would not tell it.
            projectionGiven = Projections::Projection::parse(text, shape);
            if (!projectionGiven)
                fail("bad projection '" + text + "' (" + Projections::Projection::forms + ")");
        }
        else if (name == "--codec")
        {
            std::string text;
            if (!value(text))
                break;
            // codecNamed also decides later whether checkRender picks a codec from the output's
            // name or checks this one against it.
            codecNamed = Flight::VideoCodec::parse(text, videoCodec);
            if (!codecNamed)
                fail("bad codec '" + text + "' (" + Flight::VideoCodec::forms + ")");
        }
        else if (name == "--help" || name == "--version" || name == "--fullscreen")
        {
            if (inlineValue)
                fail("option '" + name + "' takes no value");
            else if (name == "--help")
                todo = Action::ShowHelp;
            else if (name == "--version")
                todo = Action::ShowVersion;
            else
                fullscreenGiven = true;
        }
        else if (name == "--where")
        {
            // The date is optional: a next word that is no option is it.
            std::string text = "now";
            // In "--where --size 800x600" the next word begins with a dash, so the text stays
            // "now", and --size is then never read because this branch ends the loop.
            if (inlineValue)
                text = arg.substr(equals + 1);
            else if (i + 1 < argc && argv[i + 1][0] != '-')
                text = argv[++i];
            // The moment goes into skyAt, the member --date fills as well. An earlier --date does
            // not serve as the default here: with no word of its own, --where parses "now".
            std::string problem;
            if (parseDate(text, skyAt, problem))
                todo = Action::ShowSky;
            else
                fail(problem);
        }
        else if (name == "--date")
        {
            std::string text;
            if (!value(text))
                break;
            std::string problem;
            dateGiven = parseDate(text, skyAt, problem);
            if (!dateGiven)
                fail(problem);
        }
        else if (name == "--size")
        {
            std::string text;
            if (!value(text))
                break;
            // The flag lets checkRender tell a size the user asked for from one that was never
            // set; the evenness and squareness rules apply only to the former.
            sizeGiven = parseSize(text, sizeWidth, sizeHeight);
            if (!sizeGiven)
                fail("bad size '" + text + "' (WIDTHxHEIGHT, each 1 to " + std::to_string(maxSide) +
                     ")");
        }
        else if (name == "--render-scale")
        {
            std::string text;
            if (!value(text))
                break;
            scaleGiven = true;
            if (!RenderScale::parse(text, scale, automatic))
                fail("bad render scale '" + text + "' (0.25 to 1, or auto)");
        }
        else if (name == "--target-fps")
        {
            std::string text;
            if (!value(text))
                break;
            targetFpsGiven = true;
            if (!parseSide(text, maxTargetFps, fps))
                fail("bad target frame rate '" + text + "' (1 to " + std::to_string(maxTargetFps) +
                     " frames a second)");
        }
        else if (name == "--render" || name == "--output" || name == "--play")
        {
            // A reference to the member the option fills, so that one value call and one emptiness
            // test serve all three. A repeated option simply overwrites the earlier file.
            std::string& into = name == "--render" ? flight : (name == "--play" ? play : output);
            if (value(into) && into.empty())
                fail("option '" + name + "' needs a file");
            // --join stores its file in output too, so a non-empty output does not prove that
            // --output was used. This flag does, and checkRender relies on it to refuse the pair.
            outputNamed = outputNamed || name == "--output";
        }
        else if (name == "--fps")
        {
            std::string text;
            if (!value(text))
                break;
            // parseSide leaves renderFps alone when it refuses the text, so only a valid rate is
            // ever stored here.
            renderFpsGiven = parseSide(text, maxFps, renderFps);
            if (!renderFpsGiven)
                fail("bad frame rate '" + text + "' (frames a second, 1 to " +
                     std::to_string(maxFps) + ")");
        }
        else if (name == "--marks")
        {
            std::string text;
            if (!value(text))
                break;
            marksGiven = true;
            // "recorded" is settled here and never reaches readMarks, which is asked only about
            // the other words. The flag is assigned each time, so "--marks recorded --marks none"
            // ends with it false.
            marksRecorded = text == "recorded";
            if (!marksRecorded && !Flight::FlightFile::readMarks(text, orbitsAsked, namesAsked))
                fail("bad marks '" + text + "' (recorded, none, orbits, names or both)");
        }
        else if (name == "--frames" || name == "--shard")
        {
            std::string text;
            if (!value(text))
                break;
            std::string problem;
            // Both options select part of the frames and report their own reason in problem, so
            // they share a branch. Each sets its own flag, since checkRender refuses the two
            // together.
            const bool read = name == "--frames" ? Flight::FrameRange::parse(text, frameRange, problem)
                                                 : Flight::Shard::parse(text, shardOf, problem);
            (name == "--frames" ? framesGiven : shardGiven) = read;
            if (!read)
                fail(problem);
        }
        else if (name == "--jobs")
        {
            std::string text;
            if (!value(text))
                break;
            // The word is tested first because parseSide takes digits only and would refuse it.
            // checkRender takes a jobCount of 0 to mean that --jobs was not used, a value
            // parseSide cannot produce.
            if (text == "auto")
                jobCount = autoJobs;
            else if (!parseSide(text, maxJobs, jobCount))
                fail("bad number of jobs '" + text + "' (1 to " + std::to_string(maxJobs) +
                     ", or auto)");
        }
        else if (name == "--join")
        {
            if (value(output) && output.empty())
                fail("option '--join' needs a file");
            // From here on bare words are collected as parts; before --join they are unexpected
            // arguments. So the pieces have to follow it on the command line. Options are still
            // recognised among them, while a lone "-" counts as a bare word.
            joining = true;
        }
        else if (name == "--supersample")
        {
            std::string text;
            if (!value(text))
                break;
            samplesGiven = parseSide(text, maxSupersample, samples);
            if (!samplesGiven)
                fail("bad supersampling '" + text + "' (1 to " + std::to_string(maxSupersample) +
                     ")");
        }
        else if (name == "--stereo")
        {
            std::string text;
            if (!value(text))
                break;
            const std::string mode = "top-bottom";
            // Only the start is compared here. Anything longer than the mode itself must still
            // pass the test below, which is where "top-bottomX" is refused.
            stereoGiven = text.compare(0, mode.size(), mode) == 0;
            if (stereoGiven && text.size() > mode.size())
            {
                // Skips the mode and one more character, which is checked to be ":" afterwards: in
                // "top-bottom:6.5" the number starts at index 11. The text is known to be longer
                // than the mode, so the start is at most its length and substr cannot throw.
                const std::string number = text.substr(mode.size() + 1);
                char* end = nullptr;
                // strtod stops at the first character it cannot use. Comparing end with the end of
                // the text therefore refuses "6.5cm", and the range test refuses infinities and
                // also NaN, for which every comparison is false.
                separation = std::strtod(number.c_str(), &end);
                stereoGiven = text[mode.size()] == ':' && !number.empty() &&
                              end == number.c_str() + number.size() && separation > 0.0 &&
                              separation <= maxSeparation;
            }
            if (!stereoGiven)
                fail("bad stereo '" + text + "' (top-bottom, or top-bottom:SEPARATION above 0 and "
                     "up to 10000 scene units)");
        }
        else if (name == "--audio")
        {
            // When value fails, && skips the second test, so the message about the missing value
            // is not replaced.
            if (value(audio) && audio.empty())
                fail("option '--audio' needs a file");
        }
        else if (name == "--data")
        {
            if (value(data) && data.empty())
                fail("option '--data' needs a folder");
        }
        else if (const WindowLibraryOption* option = findWindowLibraryOption(arg))
        {
            // Passed on as written, in the order given, with the value right behind its option,
            // since that is how the library looks for it.
            passedOn.push_back(argv[i]);
            if (option->takesValue)
            {
                // Checked here so that a missing value is reported like that of any other option.
                // The word taken may begin with a dash.
                if (i + 1 >= argc)
                    fail("option '" + arg + "' needs a value");
                else
                    passedOn.push_back(argv[++i]);
            }
        }
        else if (arg.size() > 1 && arg[0] == '-')
            fail("unknown option '" + name + "'");
        else if (joining)
            parts.push_back(arg);
        else
            fail("unexpected argument '" + arg + "'");
    }
    // Help, version, the sky listing and mistakes skip the cross-checks: "--frames 1-10 --help"
    // prints the help instead of complaining that --render is absent.
    if (todo == Action::Run)
        checkRender();
}

// Checks the combination of options once all are known, and turns Run into Join or Render if it
// holds together. A window run keeps Run. Each chain reports the first conflict it meets, so the
// order of the tests decides which message the user sees.
void CommandLine::checkRender()
{
    // Comes before the split below, because the branch for --render does not look at play again.
    if (!flight.empty() && !play.empty())
    {
        fail("option '--play' does not go with '--render'");
        return;
    }
    if (joining)
    {
        // A join copies finished pieces, so whatever would shape new frames is refused. The last
        // test picks the first conflicting option by name, and null, meaning none, lets the chain
        // reach Join. A new option that makes no sense with --join needs an entry there.
        if (!flight.empty())
            fail("option '--join' does not go with '--render'");
        else if (framesGiven || shardGiven || jobCount != 0 || renderFpsGiven || sizeGiven)
            fail("option '--join' takes the pieces' own size, rate and frames");
        else if (codecNamed)
            fail("option '--join' takes the pieces' own codec");
        else if (!Flight::VideoFile::isVideo(output))
            fail("option '--join' writes a video: '" + output + "' ends in neither .mp4 nor .mov");
        else if (const char* other = outputNamed        ? "--output"
                                     : projectionGiven  ? "--projection"
                                     : marksGiven       ? "--marks"
                                     : !data.empty()    ? "--data"
                                     : !play.empty()    ? "--play"
                                     : fullscreenGiven  ? "--fullscreen"
                                     : scaleGiven       ? "--render-scale"
                                     : targetFpsGiven   ? "--target-fps"
                                                        : nullptr)
            fail("option '--join' does not go with '" + std::string(other) + "'");
        else
            todo = Action::Join;
        return;
    }
    // No flight to render means a window run, unless --join was handled above. Options that matter
    // only to a render are refused rather than silently ignored; --size, --date, --play, --data
    // and the display options pass.
    if (flight.empty())
    {
        // The first of the three that was used, or null; they share one message, so only the name
        // varies.
        const char* alone = framesGiven ? "--frames" : shardGiven ? "--shard"
                                                   : jobCount != 0 ? "--jobs" : nullptr;
        if (alone != nullptr)
        {
            fail("option '" + std::string(alone) + "' goes with '--render'");
            return;
        }
        if (!output.empty())
            fail("option '--output' goes with '--render'");
        else if (renderFpsGiven)
            fail("option '--fps' goes with '--render'");
        else if (projectionGiven)
            fail("option '--projection' goes with '--render'");
        else if (codecNamed)
            fail("option '--codec' goes with '--render'");
        else if (!audio.empty())
            fail("option '--audio' goes with '--render' or '--join'");
        else if (stereoGiven)
            fail("option '--stereo' goes with '--render'");
        else if (samplesGiven)
            fail("option '--supersample' goes with '--render'");
        else if (marksGiven)
            fail("option '--marks' goes with '--render'");
        return;
    }
    // With no --codec the file name decides. This happens before the checks below but has no
    // effect on them, as they consult the codec only when it was named.
    if (!codecNamed && Flight::OutputKind::isVideo(output))
        videoCodec = Flight::VideoCodec::forFile(output);
    // Only a named codec can clash with the file; one derived from the file needs no check. Empty
    // text means no clash. An absent output is reported first in the chain, so its message wins
    // over this one.
    const std::string container = codecNamed ? videoCodec.containerProblem(output) : "";
    if (output.empty())
        fail("option '--render' needs '--output FILE'");
    else if (!container.empty())
        fail(container);
    else if (stereoGiven && shape.kind() != Projections::Projection::Kind::Equirect)
        fail("option '--stereo' goes with '--projection equirect'");
    else if (stereoGiven && sizeGiven && sizeHeight % 2 != 0)
        fail("a top-bottom stereo frame is two eyes of one height: " + std::to_string(sizeWidth) +
             "x" + std::to_string(sizeHeight) + " is not an even height");
    else if (!audio.empty() && !Flight::OutputKind::isVideo(output))
        fail("option '--audio' goes with a video (FILE.mp4 or FILE.mov), not PNG files");
    else if (fullscreenGiven)
        fail("option '--fullscreen' does not go with '--render'");
    // A video is drawn at its own size, and as slowly as every frame needs.
    else if (scaleGiven)
        fail("option '--render-scale' does not go with '--render'");
    else if (targetFpsGiven)
        fail("option '--target-fps' does not go with '--render' (its frame rate is --fps)");
    else if (sizeGiven && shape.round() && sizeWidth != sizeHeight)
        fail(std::string(shape.kind() == Projections::Projection::Kind::Dome ? "a dome master"
                                                                             : "a fisheye dome master") +
             " is square, not " + std::to_string(sizeWidth) + "x" +
             std::to_string(sizeHeight));
    else if (framesGiven && shardGiven)
        fail("option '--frames' does not go with '--shard'");
    else if (jobCount != 0 && (framesGiven || shardGiven))
        fail(std::string("option '--jobs' does not go with '") +
             (framesGiven ? "--frames" : "--shard") + "'");
    else
        todo = Action::Render;
}

// Rebuilds the value of --stereo in the form the constructor reads. A separation of zero or less
// cannot be asked for, so it stands for the bare mode without a number.
std::string CommandLine::stereoText() const
{
    if (separation <= 0.0)
        return "top-bottom";
    // The prefix takes 11 characters and a positive double in this format at most 23, so with the
    // final NUL the text fits well within 60.
    char text[60];
    // Seventeen significant digits are enough for strtod to get exactly the same double back. The
    // text may look longer than what was typed: 0.1 is written as 0.10000000000000001.
    std::snprintf(text, sizeof text, "top-bottom:%.17g", separation);
    return text;
}

// Keeps a single message and replaces any earlier one. The first mistake still wins, because the
// reading loop stops after it and checkRender is then skipped.
void CommandLine::fail(const std::string& what)
{
    todo = Action::BadUsage;
    fault = what;
}

// Wraps the sky parser so that --date and --where word a bad date alike, with the text the user
// gave in front of the parser's reason. problem is written only on failure.
bool CommandLine::parseDate(const std::string& text, Sky::SkyTime& time, std::string& problem)
{
    std::string why;
    if (Sky::SkyTime::parse(text, time, why))
        return true;
    problem = "bad date '" + text + "': " + why;
    return false;
}

bool CommandLine::parseSize(const std::string& text, int& width, int& height)
{
    // Splits at the first "x", lower case only. "1920x1080" gives "1920" and "1080"; in
    // "1920x1080x2" the second half is "1080x2", which parseSide refuses, as it does the empty
    // half of "800x".
    const std::string::size_type x = text.find('x');
    if (x == std::string::npos)
        return false;
    // Both sides are read into locals first, so a good width with a bad height changes neither of
    // the caller's values.
    int w = 0;
    int h = 0;
    if (!parseSide(text.substr(0, x), maxSide, w) || !parseSide(text.substr(x + 1), maxSide, h))
        return false;
    width = w;
    height = h;
    return true;
}

std::string CommandLine::usage()
{
    // Adjacent literals join into one line, so each piece after the first starts with its own
    // blank. There is no newline at the end; help adds it.
    return "usage: velmora [--size WIDTHxHEIGHT] [--fullscreen] [--render-scale S|auto] [--target-fps N]"
           " [--data DIR] [--date WHEN] [--play FILE] [--render FILE --output FILE [--fps N] [--marks M]"
           " [--codec C] [--audio FILE] [--stereo top-bottom[:SEPARATION]]"
           " [--supersample N]"
           " [--projection flat|equirect|fisheye[:DEGREES]|dome[:DEGREES[:TILT]]] [--frames A-B | --shard I/N|auto | --jobs N|auto]]"
           " [--join OUTPUT.mp4 [PART...] [--audio FILE]] [--where [WHEN]] [--help] [--version]";
}

std::string CommandLine::help()
{
    // The ranges and defaults in this text are written by hand, while the parser uses constants
    // such as maxFps, maxTargetFps and maxSupersample. Changing a limit means changing the words
    // here as well.
    return usage() + "\n"
                     "A real-time 3D solar system: fly with w, a, s, d and the mouse, + and - change\n"
                     "speed, n follows the next planet or moon, 1 to 9 fly to a planet, f frees the\n"
                     "camera, o shows orbit lines, p names the bodies, [ and ] lower and raise the\n"
                     "render scale, r records the flight, m drops a camera path keyframe, h shows\n"
                     "every key, Escape quits.\n"
                     "\n"
                     "  --size WIDTHxHEIGHT  window or full-screen size, over config.txt; with\n"
                     "                       --render, the video's size (default: the flight's)\n"
                     "  --fullscreen         full screen, over config.txt\n"
                     "  --render-scale S     draw the scene at S (0.25 to 1) of the window's width and\n"
                     "                       height and bring it up to the window; auto picks the\n"
                     "                       scale that holds --target-fps (default 1)\n"
                     "  --target-fps N       the frame rate auto holds, 1 to 1000, at most one frame\n"
                     "                       every 16 ms (default 30)\n"
                     "  --data DIR           read textures/, shaders/ and models/ from DIR\n"
                     "  --date WHEN          the real sky at WHEN, then running on in real time: in\n"
                     "                       the window, with --play and with --render, where a\n"
                     "                       flight or path with a date of its own runs from\n"
                     "                       WHEN instead; WHEN is UTC, 2027-08-02T10:07:00Z,\n"
                     "                       2027-08-02T10:07Z, 2027-08-02 (midnight) or now,\n"
                     "                       1800 to 2200\n"
                     "  --play FILE          fly a flight recorded with r, or a camera path, in the\n"
                     "                       window at its pace; Space pauses, a flying key takes\n"
                     "                       the camera, at the end it is yours\n"
                     "  --render FILE        render a flight recorded with r, or a camera path\n"
                     "                       (docs/path-format.md), offline, with no window; every\n"
                     "                       frame fresh at the pace it was flown\n"
                     "  --output FILE        FILE.mp4: an H.264 video; FILE.mov: a ProRes one;\n"
                     "                       anything else: a folder of numbered PNG files (made\n"
                     "                       if missing); never replaces. Every video has its\n"
                     "                       index first and BT.709 colours\n"
                     "  --codec C            h264 (default for .mp4), hevc (tagged hvc1), prores\n"
                     "                       (422 HQ, default for .mov) or prores:4444; ProRes\n"
                     "                       only in a .mov\n"
                     "  --stereo top-bottom[:SEPARATION]  with equirect, a stereo 360° video for\n"
                     "                       headsets, left eye on top (4096x4096 unless --size):\n"
                     "                       each direction seen from an eye on a circle of that\n"
                     "                       diameter; by default the nearest any body comes\n"
                     "                       gets 0.75° of disparity\n"
                     "  --supersample N      each pixel the mean of N x N draws (1 to 4), as fine\n"
                     "                       as N times the size filtered down, the bloom as it\n"
                     "                       is; N x N times the drawing (default 1)\n"
                     "  --audio FILE         a soundtrack (WAV, FLAC, MP3, Ogg...) as AAC in the\n"
                     "                       video, cut to its length; a shorter one ends early;\n"
                     "                       with --join, put with the joined video\n"
                     "  --fps N              video frames a second, 1 to 240 (default 30)\n"
                     "  --marks M            orbit lines and names in the video: recorded (as o\n"
                     "                       and p were while flying, the default), none,\n"
                     "                       orbits, names or both\n"
                     "  --projection P       flat (the window's view), equirect (360° video, 2:1,\n"
                     "                       3840x1920 unless --size) or fisheye[:DEGREES] (a\n"
                     "                       square dome master, 180° unless given, up to 360°,\n"
                     "                       2048x2048 unless --size) or dome[:DEGREES[:TILT]] (a\n"
                     "                       dome master as the fisheye, the zenith in the middle,\n"
                     "                       the front at the bottom edge, the view TILT degrees\n"
                     "                       above the front horizon, 0 to 90, default 30); 360°\n"
                     "                       frames leave out the ship, the names, and the orbit\n"
                     "                       lines unless --marks asks for orbits or both\n"
                     "                       (default flat)\n"
                     "  --frames A-B         only frames A to B of the video (numbered from 1)\n"
                     "  --shard I/N          only the I-th of N near-equal ranges of frames; auto\n"
                     "                       takes I and N from a Slurm job array, auto/N takes I\n"
                     "                       from a Kubernetes indexed job; an MP4 piece goes to\n"
                     "                       FILE.part-000I-of-000N, PNG frames into the folder;\n"
                     "                       what an earlier run completed is kept\n"
                     "  --jobs N             render in N processes on this machine, sharing its\n"
                     "                       cores, then join them; auto: one a core\n"
                     "  --join OUTPUT.mp4    join the pieces OUTPUT.mp4.part-* (or those named\n"
                     "                       after it) into one video, without re-encoding\n"
                     "  --where [WHEN]       print where every body stands at WHEN (default now)\n"
                     "                       and exit: longitude, latitude and distance on the\n"
                     "                       ecliptic and equinox of J2000, the point under the\n"
                     "                       Sun and the opening of Saturn's rings\n"
                     "  --help               print this help and exit\n"
                     "  --version            print the version and exit\n"
                     "\n"
                     "Example: a flight recorded with r, as a video of its window's size:\n"
                     "  velmora --render velmora-flight-2026-12-16-08-41-07.flight --output a.mp4\n"
                     "\n"
                     "Started in a folder holding textures/, shaders/ and models/ (not the installed\n"
                     "one), Velmora reads config.txt and writes log.txt there. Started anywhere\n"
                     "else it finds its data beside the program and keeps config.txt and log.txt in\n"
                     "$XDG_DATA_HOME/velmora (~/.local/share/velmora); with no such folder to be had\n"
                     "it runs in the data with the default settings and logs to standard error.\n"
                     "The window system's -display DISPLAY, -geometry GEOMETRY, -iconic, -direct,\n"
                     "-indirect, -sync and -gldebug are passed on to it; the window's size and place\n"
                     "stay those of config.txt and --size, whatever -geometry says.\n";
}

std::string CommandLine::version()
{
    // The version is joined by literal concatenation, so VELMORA_VERSION has to be a macro that
    // expands to a quoted string; a number or a variable would not compile.
    return "velmora " VELMORA_VERSION "\n";
}
