// RenderStamp: FNV-1a over the flight's bytes; a fingerprint to tell
// renders apart, not a guard against anyone forging one.
#include "video/RenderStamp.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

namespace Flight
{

// Makes the stamp that ties a piece to its render, writes it as one line of text, and reads that
// line back. text and parse share one format and must change together, or pieces already written
// can no longer be read.
std::string RenderStamp::fingerprint(const std::string& bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes)
    {
        // Without the cast, a byte above 0x7f would be sign-extended where char is signed and
        // change the upper bits of the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016" PRIx64, hash);
    return digits;
}

std::string RenderStamp::text() const
{
    char line[160];
    std::snprintf(line, sizeof line, "velmora render %s %dx%d %dfps frames %zu-%zu of %zu",
                  flight.c_str(), width, height, fps, first, last, total);
    return line;
}

bool RenderStamp::parse(const std::string& text, RenderStamp& stamp)
{
    char id[17] = {};
    RenderStamp read;
    int consumed = 0;
    // %n stores how far the scan got but isn't counted among the 7 conversions; comparing it with
    // the length refuses trailing text.
    if (std::sscanf(text.c_str(), "velmora render %16[0-9a-f] %dx%d %dfps frames %zu-%zu of %zu%n",
                    id, &read.width, &read.height, &read.fps, &read.first, &read.last,
                    &read.total, &consumed) != 7 ||
        static_cast<std::size_t>(consumed) != text.size())
        return false;
    read.flight = id;
    // The scan also accepts fewer than 16 digits, so the length is tested here.
    if (read.flight.size() != 16 || read.width < 1 || read.height < 1 || read.fps < 1 ||
        read.first < 1 || read.last < read.first || read.total < read.last)
        return false;
    // Assigned only now, so a refused text leaves the caller's stamp untouched.
    stamp = read;
    return true;
}

bool RenderStamp::sameRender(const RenderStamp& other) const
{
    return flight == other.flight && width == other.width && height == other.height &&
           fps == other.fps && total == other.total;
}

std::string RenderStamp::renderText() const
{
    return std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(fps) +
           " fps, " + std::to_string(total) + " frames of flight " + flight;
}

} // namespace Flight
