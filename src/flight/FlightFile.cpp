// FlightFile: the reader walks the text once, line by line, and checks each
// field against its bound before it is kept; nothing is sized by what a
// file claims. The writer prints floats with nine significant digits, which
// read back to the same bits, so an offline frame sees the camera the live
// frame saw.
#include "flight/FlightFile.h"

#include "placement/SkyClock.h"
#include "platform/Printable.h"
#include "sky/SkyTime.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace Flight
{

namespace
{
const char* const magic = "velmora-flight";
// A version 1 frame has no marks field, a version 3 frame two more: the
// sky's date and rate.
const std::size_t frameFields = 12;
const std::size_t datedFields = 14;
const int oldestVersion = 1;
const int datedVersion = 3;
// The sky's instant to the millisecond.
const int dateDecimals = 3;
const std::size_t readChunk = 64 * 1024;
// About a tenth of a second of reading.
const std::size_t askEveryLines = 32 * 1024;

// The words of one line, split at single blanks.
struct Words
{
    std::vector<std::string> items;

    explicit Words(const std::string& line)
    {
        std::size_t start = 0;
        for (;;)
        {
            const std::size_t blank = line.find(' ', start);
            items.push_back(line.substr(start, blank - start));
            if (blank == std::string::npos)
                break;
            start = blank + 1;
        }
    }

    bool anyEmpty() const
    {
        for (const std::string& item : items)
            if (item.empty())
                return true;
        return false;
    }
};

// Plain decimal digits, no sign, at most max.
bool readCount(const std::string& word, std::int64_t max, std::int64_t& value)
{
    if (word.empty() || word.size() > 18)
        return false;
    std::int64_t total = 0;
    for (const char c : word)
    {
        if (c < '0' || c > '9')
            return false;
        total = total * 10 + (c - '0');
    }
    if (total > max)
        return false;
    value = total;
    return true;
}

bool readInt(const std::string& word, int max, int& value)
{
    std::int64_t wide = 0;
    if (!readCount(word, max, wide))
        return false;
    value = static_cast<int>(wide);
    return true;
}

// The whole word must be the number.
bool readFloat(const std::string& word, float& value)
{
    errno = 0;
    char* end = nullptr;
    value = std::strtof(word.c_str(), &end);
    return end == word.c_str() + word.size() && std::isfinite(value);
}

bool readDouble(const std::string& word, double& value)
{
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size() && std::isfinite(value);
}

bool readRate(const std::string& word, FlightFrame& frame)
{
    frame.paused = false;
    frame.rateSteps = 1;
    frame.rateFrames = 1;
    if (word == "paused")
    {
        frame.paused = true;
        return true;
    }
    if (word.compare(0, 2, "1/") == 0)
        return readInt(word.substr(2), FlightFile::maxRate, frame.rateFrames) &&
               frame.rateFrames >= 1;
    return readInt(word, FlightFile::maxRate, frame.rateSteps) && frame.rateSteps >= 1;
}

std::string formatRate(const FlightFrame& frame)
{
    if (frame.paused)
        return "paused";
    if (frame.rateFrames > 1)
        return "1/" + std::to_string(frame.rateFrames);
    return std::to_string(frame.rateSteps);
}

// Faults that hold for every line after this one as well, since time
// never goes back: the reading stops there.
const char* const pastTheBound = " (the bound of a flight)";

// One frame line; previous is the frame before it, or null for the first.
// Returns the fault, or "" when the line is a good frame.
std::string parseFrame(const std::string& line, int version, const FlightFrame* previous,
                       FlightFrame& frame)
{
    const Words words(line);
    const std::size_t fields = version == oldestVersion ? frameFields - 1
                               : version == datedVersion ? datedFields
                                                         : frameFields;
    if (words.items.size() != fields || words.anyEmpty())
        return "expected " + std::to_string(fields) + " fields split by single blanks";
    const std::vector<std::string>& w = words.items;

    std::int64_t anyMs = 0;
    if (!readCount(w[0], std::numeric_limits<std::int64_t>::max() / 10, anyMs))
        return "time '" + printable(w[0]) + "' is not a whole number of ms up to a day";
    if (anyMs > FlightFile::maxMs)
        return "time '" + printable(w[0]) + "' is past a day" + pastTheBound;
    frame.ms = anyMs;
    if (previous != nullptr && frame.ms < previous->ms)
        return "time goes back";

    const char* const names[6] = {"eye x", "eye y", "eye z", "centre x", "centre y", "centre z"};
    float* const targets[6] = {&frame.eye.x,    &frame.eye.y,    &frame.eye.z,
                               &frame.centre.x, &frame.centre.y, &frame.centre.z};
    for (int i = 0; i < 6; ++i)
        if (!readFloat(w[1 + static_cast<std::size_t>(i)], *targets[i]))
            return std::string(names[i]) + " is not a finite number";

    if (w[7] != "free" && w[7] != "follow")
        return "follow state '" + printable(w[7]) + "' is neither free nor follow";
    frame.following = w[7] == "follow";
    if (!readInt(w[8], FlightFile::maxBody, frame.body))
        return "body '" + printable(w[8]) + "' is not a number from 0 to " +
               std::to_string(FlightFile::maxBody);
    if (!readRate(w[9], frame))
        return "rate '" + printable(w[9]) + "' is not paused, N or 1/N with N from 1 to " +
               std::to_string(FlightFile::maxRate);
    if (!readDouble(w[10], frame.steps) || frame.steps < 0.0 || frame.steps > FlightFile::maxSteps)
        return "steps '" + printable(w[10]) + "' is not a finite number from 0 to 1e13";
    if (previous != nullptr && frame.steps < previous->steps)
        return "steps go back";
    if (fields >= frameFields && !FlightFile::readMarks(w[11], frame.orbits, frame.names))
        return "marks '" + printable(w[11]) + "' are not none, orbits, names or both";
    if (fields < datedFields)
        return "";
    // The sky may run backwards and stand still: its date goes any way.
    Sky::SkyTime at;
    std::string why;
    if (w[12] == "now" || !Sky::SkyTime::parse(w[12], at, why))
        return "date '" + printable(w[12]) + "' is not a date of the sky (" +
               (why.empty() ? "a flight's frame keeps its own instant" : why) + ")";
    frame.dated = true;
    frame.skyDays = at.terrestrialDays();
    if (!readDouble(w[13], frame.skyRate) || std::fabs(frame.skyRate) > SkyClock::fastestRate)
        return "sky rate '" + printable(w[13]) + "' is not a number of sky seconds a second from " +
               SkyClock::fastestRateText();
    return "";
}

bool parseHeader(const std::string& first, const std::string& second, FlightRecord& record,
                 int& versionRead, std::string& error)
{
    const Words version(first);
    if (version.items.size() != 2 || version.items[0] != magic)
    {
        error = "not a flight file";
        return false;
    }
    versionRead = 0;
    for (int known = oldestVersion; known <= FlightFile::version; ++known)
        if (version.items[1] == std::to_string(known))
            versionRead = known;
    if (versionRead == 0)
    {
        error = "flight format version '" + printable(version.items[1]) +
                "', this program reads versions " +
                std::to_string(oldestVersion) + " to " + std::to_string(FlightFile::version);
        return false;
    }
    const Words size(second);
    if (size.items.size() != 3 || size.items[0] != "size" ||
        !readInt(size.items[1], FlightFile::maxSide, record.width) ||
        !readInt(size.items[2], FlightFile::maxSide, record.height) || record.width < 1 ||
        record.height < 1)
    {
        error = "line 2: expected 'size WIDTH HEIGHT', each 1 to " +
                std::to_string(FlightFile::maxSide);
        return false;
    }
    return true;
}
} // namespace

std::string FlightFile::header(int width, int height, bool dated)
{
    return std::string(magic) + " " + std::to_string(dated ? datedVersion : undatedVersion) + "\nsize " +
           std::to_string(width) + " " + std::to_string(height) + "\n";
}

std::string FlightFile::line(const FlightFrame& frame)
{
    // One formatting call: the live frame pays for this line.
    char text[maxLineBytes + 1];
    const int length = std::snprintf(
        text, sizeof text, "%lld %.9g %.9g %.9g %.9g %.9g %.9g %s %d %s %.17g %s\n",
        static_cast<long long>(frame.ms), static_cast<double>(frame.eye.x),
        static_cast<double>(frame.eye.y), static_cast<double>(frame.eye.z),
        static_cast<double>(frame.centre.x), static_cast<double>(frame.centre.y),
        static_cast<double>(frame.centre.z), frame.following ? "follow" : "free", frame.body,
        formatRate(frame).c_str(), frame.steps, marksWord(frame.orbits, frame.names));
    std::string written(text, static_cast<std::size_t>(std::min<int>(length, maxLineBytes)));
    if (!frame.dated)
        return written;
    std::snprintf(text, sizeof text, " %s %.17g\n",
                  Sky::SkyTime::fromTerrestrialDays(frame.skyDays).isoText(dateDecimals).c_str(),
                  frame.skyRate);
    written.pop_back();
    return written + text;
}

bool FlightFile::readMarks(const std::string& word, bool& orbits, bool& names)
{
    for (const bool o : {false, true})
        for (const bool p : {false, true})
            if (word == marksWord(o, p))
            {
                orbits = o;
                names = p;
                return true;
            }
    return false;
}

const char* FlightFile::marksWord(bool orbits, bool names)
{
    return orbits ? (names ? "both" : "orbits") : (names ? "names" : "none");
}

const char* const FlightFile::stoppedReading = "stopped";

bool FlightFile::parse(const std::string& text, FlightRecord& record, std::string& error,
                       const std::function<bool()>& stopAsked)
{
    record = FlightRecord();
    if (text.empty())
    {
        error = "empty file, not a flight";
        return false;
    }
    std::size_t at = 0;
    std::size_t number = 0;
    std::string first;
    int versionRead = version;
    // A fault past the first frame that nothing good can follow ends the
    // reading with the frames so far.
    const auto stopAt = [&](const std::string& fault, bool nothingAfter) {
        if (record.frames.empty() || !nothingAfter)
        {
            error = fault;
            record = FlightRecord();
            return false;
        }
        record.cutShort = fault;
        return true;
    };
    for (; at < text.size(); ++number)
    {
        if (stopAsked && number % askEveryLines == 0 && stopAsked())
        {
            record = FlightRecord();
            error = stoppedReading;
            return false;
        }
        const std::size_t end = text.find('\n', at);
        const std::string lineNumber = "line " + std::to_string(number + 1);
        if (end == std::string::npos)
        {
            // A first line cut off inside the magic word is still a cut.
            const std::size_t shared = std::min(text.size(), std::strlen(magic));
            if (number < 1 && text.compare(0, shared, magic, shared) != 0)
                return stopAt("not a flight file", false);
            return stopAt(lineNumber + " is cut off: the file is truncated", true);
        }
        // A line may end in CR LF, as a file passed through another system's
        // editor does.
        const std::size_t length = end > at && text[end - 1] == '\r' ? end - 1 - at : end - at;
        const bool last = end + 1 >= text.size();
        if (length > maxLineBytes)
            return stopAt(number < 1 ? "not a flight file"
                                     : lineNumber + " is longer than " +
                                           std::to_string(maxLineBytes) + " bytes",
                          last);
        const std::string current = text.substr(at, length);
        at = end + 1;
        if (number == 0)
        {
            first = current;
            continue;
        }
        if (number == 1)
        {
            if (!parseHeader(first, current, record, versionRead, error))
                return false;
            continue;
        }
        if (record.frames.size() >= maxFrames)
            return stopAt(lineNumber + ": more than " + std::to_string(maxFrames) + " frames" +
                              pastTheBound,
                          true);
        FlightFrame frame;
        const FlightFrame* previous = record.frames.empty() ? nullptr : &record.frames.back();
        const std::string fault = parseFrame(current, versionRead, previous, frame);
        if (!fault.empty())
            return stopAt(lineNumber + ": " + fault,
                          last || fault.find(pastTheBound) != std::string::npos);
        record.frames.push_back(frame);
    }
    if (number < 2)
    {
        // A lone first line: a version fault says more than the cut.
        if (number == 1 && !parseHeader(first, "size 1 1", record, versionRead, error))
            return false;
        error = "the file ends inside its header: truncated";
        return false;
    }
    if (record.frames.empty())
    {
        error = "holds no frames: truncated";
        return false;
    }
    return true;
}

bool FlightFile::read(const std::string& path, FlightRecord& record, std::string& error,
                      const std::function<bool()>& stopAsked)
{
    record = FlightRecord();
    // Without blocking, so a FIFO nobody writes to cannot hold the program,
    // and checked on the open descriptor.
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
    {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const std::string tooLarge = "is larger than any flight (" + std::to_string(maxFileBytes) +
                                 " bytes)";
    struct stat status = {};
    std::string fault;
    bool oversize = false;
    if (::fstat(file, &status) != 0)
        fault = std::strerror(errno);
    else if (S_ISDIR(status.st_mode))
        fault = "is a folder, not a flight file";
    else if (!S_ISREG(status.st_mode))
        fault = "is not a regular file";
    else
        oversize = static_cast<std::uintmax_t>(status.st_size) > maxFileBytes;
    std::string text;
    while (fault.empty() && text.size() < maxFileBytes)
    {
        const std::size_t used = text.size();
        const std::size_t chunk = std::min(readChunk, maxFileBytes - used);
        text.resize(used + chunk);
        const ssize_t got = ::read(file, &text[used], chunk);
        if (got < 0 && errno == EINTR)
        {
            text.resize(used);
            continue;
        }
        if (got < 0)
            fault = std::strerror(errno);
        text.resize(used + (got > 0 ? static_cast<std::size_t>(got) : 0));
        if (got <= 0)
            break;
        // Of an oversized file only a flight's beginning is worth reading on.
        if (oversize && used == 0 && text.compare(0, std::strlen(magic), magic) != 0)
            fault = tooLarge;
    }
    ::close(file);
    if (fault.empty() && !parse(text, record, fault, stopAsked))
    {
        record = FlightRecord();
        if (fault == stoppedReading)
        {
            error = fault;
            return false;
        }
        if (oversize)
            fault = tooLarge;
    }
    if (!fault.empty())
    {
        error = path + ": " + fault;
        return false;
    }
    // The rest of an oversized file is not read: its reading stops at the
    // byte bound, whatever line that cuts.
    if (oversize && record.cutShort.find(pastTheBound) == std::string::npos)
        record.cutShort = "the file goes on past " + std::to_string(maxFileBytes) + " bytes" +
                          pastTheBound;
    return true;
}

} // namespace Flight
