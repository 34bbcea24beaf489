// PathFile: words split at blanks and tabs, "#" to the end of a line is a
// comment; keyframe lines are read word by word, so a fault names the
// field it stopped at.
#include "path/PathFile.h"

#include "flight/FlightFile.h"
#include "gengine/objects/SceneTable.h"
#include "platform/FileBytes.h"
#include "placement/SkyClock.h"
#include "platform/Printable.h"
#include "sky/SkyTime.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace CameraPaths
{

namespace
{
// Reads and writes the text form of a camera path. isPath looks only at a file's first word; read
// loads the bytes and hands them to parse, which takes the lines in a fixed order: name and
// version, size, an optional start or date, then keyframes. A keyframe line is split by wordsOf
// and goes through parseKey, which draws words from a KeyReader and takes over the pace of the
// keyframe before. Faults come back as short texts, to which parse adds the line and read the
// file. The writing methods follow the same grammar, so both sides must change together.
const char* const magic = "velmora-path";

// Where the text begins after a UTF-8 byte-order mark, as editors on some
// systems write one.
std::size_t afterByteOrderMark(const std::string& text)
{
    return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
}

// A "#" ends the line even inside a word, so "60#far" gives "60". The carriage return counts as a
// blank, which lets files with CRLF line ends read the same. A line of blanks or comment alone
// gives no words, and the callers skip it.
std::vector<std::string> wordsOf(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : line)
    {
        if (c == '#')
            break;
        if (c == ' ' || c == '\t' || c == '\r')
        {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        }
        else
            word += c;
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

bool readNumber(const std::string& word, double& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtod(word.c_str(), &end);
    // The whole word must be used up, so "12x" is refused, and so is a word with a zero byte in
    // it, where strtod stops early. The finite test turns away "nan", "inf" and numbers too large
    // for a double, such as 1e999; range checks after it can then rely on plain comparisons.
    return !word.empty() && end == word.c_str() + word.size() && std::isfinite(value);
}

bool readWhole(const std::string& word, int max, int& value)
{
    // Six digits at most keep the total at 999999 or below, so the sum cannot overflow an int
    // whatever max is. Signs and points fail the digit test, and value is left alone on every
    // failure.
    if (word.empty() || word.size() > 6)
        return false;
    int total = 0;
    for (const char c : word)
    {
        if (c < '0' || c > '9')
            return false;
        total = total * 10 + (c - '0');
    }
    if (total < 1 || total > max)
        return false;
    value = total;
    return true;
}

// Nine significant digits are enough for a keyframe's time to the millisecond up to the longest
// path: 86399.999 needs eight. Values that must come back exactly are written with 17 digits
// elsewhere.
std::string formatNumber(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// Reads a keyframe's words in order; the first fault stays.
class KeyReader
{
public:
    // Only a reference to the words is kept, so the vector must outlive the reader.
    explicit KeyReader(const std::vector<std::string>& given) : words(given) {}

    bool done() const { return at >= words.size(); }
    const std::string& peek() const { return words[at]; }
    // No bound is checked here: ask done() first, as number and parseKey do.
    std::string take() { return words[at++]; }
    const std::string& fault() const { return problem; }
    bool failed() const { return !problem.empty(); }

    // Returns false so that a caller can record the fault and leave in one statement.
    bool fail(const std::string& what)
    {
        if (problem.empty())
            problem = what;
        return false;
    }

    // A number named what, from min to max.
    bool number(const char* what, double min, double max, double& value)
    {
        if (done())
            return fail(std::string("missing ") + what);
        const std::string word = take();
        // The value is stored before its range is checked, so after a false return it may hold a
        // number out of range; parse then drops the whole keyframe.
        if (!readNumber(word, value))
            return fail(std::string(what) + " '" + printable(word) + "' is not a number");
        if (value < min || value > max)
            return fail(std::string(what) + " " + word + " is out of range (" + formatNumber(min) +
                        " to " + formatNumber(max) + ")");
        return true;
    }

    // Each axis is named in its own fault, so a line that ends after two eye coordinates reports
    // "missing eye z".
    bool point(const char* what, double into[3])
    {
        static const char* const axes[3] = {" x", " y", " z"};
        for (int i = 0; i < 3; ++i)
            if (!number((std::string(what) + axes[i]).c_str(), -PathFile::maxCoordinate,
                        PathFile::maxCoordinate, into[i]))
                return false;
        return true;
    }

private:
    const std::vector<std::string>& words;
    std::size_t at = 0;
    std::string problem;
};

bool readRate(const std::string& word, PathKeyframe& key)
{
    // Both halves are reset because the key already carries the rate of the keyframe before.
    // Without this, "rate 5" after "rate 1/4" would become 5 steps every 4 frames. "1/4" leaves
    // steps at 1 and sets frames to 4; "5" sets steps to 5 and leaves frames at 1.
    key.rateSteps = 1;
    key.rateFrames = 1;
    if (word.compare(0, 2, "1/") == 0)
        return readWhole(word.substr(2), Flight::FlightFile::maxRate, key.rateFrames);
    return readWhole(word, Flight::FlightFile::maxRate, key.rateSteps);
}

// A rate of the sky in sky seconds a second, as far as the sky goes.
bool readSkyRate(const std::string& word, double& rate)
{
    return readNumber(word, rate) && std::fabs(rate) <= SkyClock::fastestRate;
}

// One keyframe line; previous is the keyframe before it, or null. In a
// dated path the rates are the sky's.
std::string parseKey(const std::vector<std::string>& words, const PathKeyframe* previous,
                     bool dated, PathKeyframe& key)
{
    KeyReader reader(words);
    if (!reader.number("time", 0.0, PathFile::maxSeconds, key.seconds))
        return reader.fault();
    if (previous != nullptr)
    {
        // The camera stands still until the hold ends, and the next keyframe must come strictly
        // later, which leaves a span above zero to move in. After a keyframe at 6 with hold 2, a
        // time of 8 is refused and 8.5 is taken. Going back before the keyframe itself is tested
        // first, for a plainer message.
        const double after = previous->seconds + previous->holdSeconds;
        if (key.seconds < previous->seconds)
            return "time goes back (" + formatNumber(key.seconds) + " after " +
                   formatNumber(previous->seconds) + ")";
        if (key.seconds <= after)
            return "time " + formatNumber(key.seconds) + " is not after the keyframe before" +
                   (previous->holdSeconds > 0.0 ? " and its hold (" + formatNumber(after) + ")"
                                                : std::string(" (") +
                                                      formatNumber(previous->seconds) + ")");
        // A keyframe that says nothing of the time goes on at the rate before.
        key.paused = previous->paused;
        // Only the pace is taken over. Hold and up are not copied, so each keyframe that wants
        // them must say them itself.
        key.rateSteps = previous->rateSteps;
        key.rateFrames = previous->rateFrames;
        key.skyRate = previous->skyRate;
    }
    if (reader.done())
        return "missing the view: free or beside";
    const std::string view = reader.take();
    if (view == "free")
    {
        if (!reader.point("eye", key.eye) || !reader.point("centre", key.centre))
            return reader.fault();
        // An eye on its centre has no line of sight; refusing it here also keeps the division by
        // the sight's length, in the check of up, from dividing by zero.
        const double dx = key.centre[0] - key.eye[0];
        const double dy = key.centre[1] - key.eye[1];
        const double dz = key.centre[2] - key.eye[2];
        if (dx * dx + dy * dy + dz * dz <= 0.0)
            return "the centre is the eye: the view looks nowhere";
    }
    else if (view == "beside")
    {
        key.beside = true;
        if (reader.done())
            return "missing body";
        const std::string name = reader.take();
        // The index is negative for an unknown name, so it must be checked before the table is
        // asked for the body's kind.
        key.body = GE::SceneTable::indexOf(name);
        if (key.body < 0)
            return "unknown body '" + printable(name) + "'";
        const GE::BodyKind kind = GE::SceneTable::body(key.body).kind;
        if (kind == GE::BodyKind::Background || kind == GE::BodyKind::Ship)
            return "'" + name + "' is not a body to stand beside";
        if (!reader.number("distance", 1e-3, PathFile::maxDistance, key.distance) ||
            !reader.point("direction", key.direction))
            return reader.fault();
        const double length = std::sqrt(key.direction[0] * key.direction[0] +
                                        key.direction[1] * key.direction[1] +
                                        key.direction[2] * key.direction[2]);
        // Checked before the division that makes a unit vector. The file may give any length: -1
        // 0.3 0.2 has length 1.063 and becomes about -0.941 0.282 0.188.
        if (length <= 0.0)
            return "direction 0 0 0 points nowhere";
        for (double& part : key.direction)
            part /= length;
    }
    else
        return "view '" + view + "' is neither free nor beside";

    // The words after the view may come in any order and may repeat, the later one winning:
    // "paused rate 5" runs at 5, while "rate 5 paused" stands still. The view has to be read
    // before this loop, as the check of up needs its line of sight.
    while (!reader.done())
    {
        const std::string word = reader.take();
        if (word == "paused")
            key.paused = true;
        else if (word == "rate")
        {
            if (reader.done())
                return "missing rate after 'rate'";
            const std::string rate = reader.take();
            // Giving a rate ends a pause taken over from the keyframe before; without this the
            // scene would stay stopped.
            key.paused = false;
            if (dated && !readSkyRate(rate, key.skyRate))
                return "rate '" + printable(rate) +
                       "' is not sky seconds a second, a number from " +
                       SkyClock::fastestRateText() + " (the path has a date)";
            if (!dated && !readRate(rate, key))
                return "rate '" + rate + "' is not N or 1/N with N from 1 to " +
                       std::to_string(Flight::FlightFile::maxRate);
        }
        else if (word == "up")
        {
            key.upGiven = true;
            if (!reader.point("up", key.up))
                return reader.fault();
            const double length =
                std::sqrt(key.up[0] * key.up[0] + key.up[1] * key.up[1] + key.up[2] * key.up[2]);
            if (length <= 0.0)
                return "up 0 0 0 points nowhere";
            for (double& part : key.up)
                part /= length;
            // Along the line of sight an up says nothing of the roll.
            double sight[3] = {};
            // Beside a body the eye looks back at the centre, so the sight is the direction turned
            // round; free, it runs from eye to centre.
            for (int i = 0; i < 3; ++i)
                sight[i] = key.beside ? -key.direction[i] : key.centre[i] - key.eye[i];
            const double sightLength =
                std::sqrt(sight[0] * sight[0] + sight[1] * sight[1] + sight[2] * sight[2]);
            const double along =
                (sight[0] * key.up[0] + sight[1] * key.up[1] + sight[2] * key.up[2]) / sightLength;
            // The value is the cosine of the angle between up and the sight, and its size is taken
            // so that an up pointing backwards counts too. 0.9999 is about 0.8 degrees, so
            // anything nearer the line than that is refused.
            if (std::fabs(along) > 0.9999)
                return "up is along the line of sight: it gives no roll";
        }
        else if (word == "hold")
        {
            // Kept apart from the seconds, so that "hold 0" is still known as a hold that was
            // given and line writes it out again.
            key.holds = true;
            if (!reader.number("hold", 0.0, PathFile::maxSeconds, key.holdSeconds))
                return reader.fault();
        }
        else
            return "unknown word '" + printable(word) + "'";
    }
    return "";
}

// A date line's instant; the fault, or "".
std::string readDate(const std::vector<std::string>& words, double& days)
{
    if (words.size() != 2)
        return "expected 'date WHEN', WHEN in UTC as 2027-08-02T10:07:00Z";
    if (words[1] == "now")
        return "date 'now': a path's date is a fixed instant (--date now shows the present)";
    Sky::SkyTime at;
    std::string why;
    if (!Sky::SkyTime::parse(words[1], at, why))
        return "date '" + printable(words[1]) + "' is not a date of the sky (" + why + ")";
    // Stored only after a good parse; on a fault days keeps the value it had.
    days = at.terrestrialDays();
    return "";
}

// The format's first line: its name and the version this program reads.
bool checkFirstLine(const std::vector<std::string>& first, std::string& error)
{
    if (first.size() != 2 || first[0] != magic)
    {
        error = "not a path file (it begins with 'velmora-path 1')";
        return false;
    }
    // Compared as text, so only the plain number passes: "01" or "1.0" is refused as another
    // version.
    if (first[1] != std::to_string(PathFile::version))
    {
        error = "path format version '" + printable(first[1]) + "', this program reads version " +
                std::to_string(PathFile::version);
        return false;
    }
    return true;
}

bool parseHeader(const std::vector<std::string>& second, PathRecord& record, std::string& error)
{
    if (second.size() != 3 || second[0] != "size" ||
        !readWhole(second[1], PathFile::maxSide, record.width) ||
        !readWhole(second[2], PathFile::maxSide, record.height))
    {
        error = "expected 'size WIDTH HEIGHT', each 1 to " + std::to_string(PathFile::maxSide);
        return false;
    }
    return true;
}
} // namespace

std::string PathFile::header(int width, int height, double startSteps)
{
    char text[120];
    // 17 significant digits bring a double back unchanged, so the start is not rounded as
    // formatNumber would round it.
    std::snprintf(text, sizeof text, "%s %d\nsize %d %d\nstart %.17g\n", magic, version, width,
                  height, startSteps);
    return text;
}

std::string PathFile::datedHeader(int width, int height, double startDays)
{
    char text[120];
    std::snprintf(text, sizeof text, "%s %d\nsize %d %d\ndate %s\n", magic, version, width, height,
                  Sky::SkyTime::fromTerrestrialDays(startDays).isoText(3).c_str());
    return text;
}

std::string PathFile::line(const PathKeyframe& key, bool dated)
{
    // The order of words here is the order parseKey needs: time, view, the view's numbers, then
    // the optional words.
    std::string text = formatNumber(key.seconds);
    if (key.beside)
    {
        text += " beside ";
        text += GE::SceneTable::body(key.body).name;
        text += " " + formatNumber(key.distance);
        for (const double part : key.direction)
            text += " " + formatNumber(part);
    }
    else
    {
        text += " free";
        for (const double part : key.eye)
            text += " " + formatNumber(part);
        for (const double part : key.centre)
            text += " " + formatNumber(part);
    }
    char rate[40];
    std::snprintf(rate, sizeof rate, "%.17g", key.skyRate);
    // The pace is written out for every keyframe, never left to be taken over from the line
    // before. A pause leaves the rate unsaid. Each form of rate holds one number, so once
    // rateFrames is above 1 rateSteps is not written.
    if (key.paused)
        text += " paused";
    else if (dated)
        text += std::string(" rate ") + rate;
    else if (key.rateFrames > 1)
        text += " rate 1/" + std::to_string(key.rateFrames);
    else
        text += " rate " + std::to_string(key.rateSteps);
    if (key.holds)
        text += " hold " + formatNumber(key.holdSeconds);
    if (key.upGiven)
        for (int i = 0; i < 3; ++i)
            text += (i == 0 ? " up " : " ") + formatNumber(key.up[i]);
    return text + "\n";
}

bool PathFile::parse(const std::string& text, PathRecord& record, std::string& error)
{
    // Nothing from an earlier use of the record may remain, as keyframes are appended and their
    // absence is tested below.
    record = PathRecord();
    bool named = false;
    bool sized = false;
    bool started = false;
    std::size_t number = 0;
    // The lines of the date and of the start, once read; the sky's instant
    // at the last keyframe, in a dated path.
    std::size_t dateLine = 0;
    std::size_t startLine = 0;
    double days = 0.0;
    for (std::size_t at = afterByteOrderMark(text); at < text.size();)
    {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        // Blank and comment lines are counted as well, so the number in a message matches what an
        // editor shows.
        ++number;
        const std::string lineNumber = "line " + std::to_string(number);
        // Checked before the line is copied and split. The newline is not counted but a comment
        // is: 512 bytes pass, 513 do not.
        if (end - at > maxLineBytes)
        {
            error = lineNumber + " is longer than " + std::to_string(maxLineBytes) + " bytes";
            return false;
        }
        const std::vector<std::string> words = wordsOf(text.substr(at, end - at));
        // Moved on before any of the continues below, or a skipped line would be read forever. On
        // a last line without a newline this lands one past the end, which ends the loop.
        at = end + 1;
        if (words.empty())
            continue;
        // Blank and comment lines may come before the format's line too.
        if (!named)
        {
            if (!checkFirstLine(words, error))
            {
                error = lineNumber + ": " + error;
                return false;
            }
            named = true;
            continue;
        }
        if (!sized)
        {
            if (!parseHeader(words, record, error))
            {
                if (error.compare(0, 5, "line ") != 0)
                    error = lineNumber + ": " + error;
                return false;
            }
            sized = true;
            continue;
        }
        if (words[0] == "date")
        {
            // The order of the cases matters: readDate runs only when the line is allowed to stand
            // here, so a second date cannot overwrite the first one's instant. 'start' and 'date'
            // exclude each other whichever comes first; this is one half of that rule, and the
            // test for 'start' below is the other.
            const std::string fault = dateLine > 0 ? "a second 'date' (the first is on line " +
                                                         std::to_string(dateLine) + ")"
                                      : startLine > 0 ? "'date' with 'start' (line " +
                                                            std::to_string(startLine) +
                                                            "): a path runs on a date or on the "
                                                            "scene's steps, not both"
                                      : !record.keys.empty()
                                          ? std::string("'date' after the first keyframe: it "
                                                        "comes before them")
                                          : readDate(words, record.startDays);
            if (!fault.empty())
            {
                error = lineNumber + ": " + fault;
                record = PathRecord();
                return false;
            }
            record.dated = true;
            // startDays stays the instant of the first keyframe, while days moves along with each
            // keyframe read.
            days = record.startDays;
            dateLine = number;
            continue;
        }
        // Must come before the general handling of 'start', which would otherwise accept it in a
        // dated path. After a keyframe the word is left to parseKey, which reports that the time
        // is not a number.
        if (words[0] == "start" && dateLine > 0 && record.keys.empty())
        {
            error = lineNumber + ": 'start' with 'date' (line " + std::to_string(dateLine) +
                    "): a path runs on a date or on the scene's steps, not both";
            record = PathRecord();
            return false;
        }
        if (!started && words[0] == "start")
        {
            started = true;
            startLine = number;
            if (words.size() != 2 || !readNumber(words[1], record.startSteps) ||
                record.startSteps < 0.0 || record.startSteps > Flight::FlightFile::maxSteps)
            {
                error = lineNumber + ": expected 'start STEPS', the scene's time from 0 to 1e13";
                return false;
            }
            continue;
        }
        // The first keyframe closes the place for 'start'. The line is optional: without it, and
        // without a date, the path begins at step 0.
        started = true;
        if (record.keys.size() >= maxKeys)
        {
            error = lineNumber + ": more than " + std::to_string(maxKeys) + " keyframes";
            return false;
        }
        PathKeyframe key;
        // This points into the vector, so it must not be used after the push_back below, which may
        // move the keyframes.
        const PathKeyframe* previous = record.keys.empty() ? nullptr : &record.keys.back();
        std::string fault = parseKey(words, previous, record.dated, key);
        if (fault.empty() && record.dated && previous != nullptr)
        {
            // The span up to this keyframe runs at the rate of the one before; this keyframe's own
            // rate counts only from here on. Holds are part of the span, as the sky runs on while
            // the camera rests. At rate 3600, 24 seconds make 86400 sky seconds, which moves days
            // on by 1.
            const double rate = previous->paused ? 0.0 : previous->skyRate;
            days += rate * (key.seconds - previous->seconds) / 86400.0;
            if (days < Sky::SkyTime::earliest().terrestrialDays() ||
                days > Sky::SkyTime::latest().terrestrialDays())
                fault = "the sky runs out of its years by this keyframe (" +
                        Sky::SkyTime::earliest().isoText() + " to " +
                        Sky::SkyTime::latest().isoText() + ")";
        }
        if (!fault.empty())
        {
            error = lineNumber + ": " + fault;
            record = PathRecord();
            return false;
        }
        record.keys.push_back(key);
    }
    // Reached when the text had no words at all, be it empty or made of blanks and comments.
    if (!named)
    {
        error = "empty file, not a path";
        return false;
    }
    if (!sized)
    {
        error = "line " + std::to_string(number + 1) + ": missing 'size WIDTH HEIGHT'";
        return false;
    }
    if (record.keys.empty())
    {
        error = "line " + std::to_string(number + 1) + ": the path holds no keyframes";
        return false;
    }
    return true;
}

bool PathFile::read(const std::string& path, PathRecord& record, std::string& error)
{
    std::vector<unsigned char> bytes;
    // Cleared so that a value left by an earlier call is not taken for this read's reason. If it
    // is still 0 after a failure, the message speaks of the file's kind and size instead.
    errno = 0;
    if (!GE::FileBytes::read(path.c_str(), maxFileBytes, bytes))
    {
        error = path + ": cannot be read as a path (" +
                (errno != 0 ? std::string(std::strerror(errno))
                            : "not a regular file of at most " + std::to_string(maxFileBytes) +
                                  " bytes") +
                ")";
        return false;
    }
    const std::string text(bytes.begin(), bytes.end());
    if (!parse(text, record, error))
    {
        error = path + ": " + error;
        // parse can fail with the size or some keyframes already stored; emptying the record here
        // gives the caller all of a path or nothing.
        record = PathRecord();
        return false;
    }
    return true;
}

bool PathFile::isPath(const std::string& path)
{
    std::size_t size = 0;
    // The flight reader's size bound is used because the file may still turn out to be a flight;
    // read applies the path's own bound later. A file that cannot be opened gives false, so
    // CourseFile hands it to the flight reader and reports that reader's reason.
    const int file = GE::FileBytes::openRegular(path.c_str(), Flight::FlightFile::maxFileBytes, size);
    if (file < 0)
        return false;
    // The first line with words says: blank lines and comments may stand
    // before it, as far as the first 64 KiB.
    std::string start(std::min<std::size_t>(size, 64 * 1024), '\0');
    const bool read = GE::FileBytes::readExactly(file, reinterpret_cast<unsigned char*>(&start[0]),
                                                 start.size());
    ::close(file);
    // Tested only after the close above, so the descriptor is given back on both outcomes.
    if (!read)
        return false;
    for (std::size_t at = afterByteOrderMark(start); at < start.size();)
    {
        std::size_t end = start.find('\n', at);
        if (end == std::string::npos)
            end = start.size();
        const std::vector<std::string> words = wordsOf(start.substr(at, end - at));
        // The first line with words decides alone. The version is not looked at, so a path of
        // another version still counts as a path and gets parse's message about it.
        if (!words.empty())
            return words[0] == magic;
        at = end + 1;
    }
    return false;
}

} // namespace CameraPaths
