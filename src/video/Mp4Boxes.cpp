// Mp4Boxes: sizes are big-endian, 32 bits or, after a size of 1, 64; a
// size of 0 runs to the end of what holds the box. A sample entry keeps
// its boxes after the fields its kind has before them.
#include "video/Mp4Boxes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Flight
{

namespace
{
// An index larger than this is not one this program wrote.
const std::uint64_t largestIndex = 512ull << 20;

// Holds at most 8 bytes; with more, the first ones would be shifted out. The bytes 0, 0, 1, 2 give
// 258.
std::uint64_t bigEndian(const unsigned char* bytes, int count)
{
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// Boxes made of boxes, and how many bytes of their own come first.
struct Container
{
    const char* type;
    // Counted from the end of the header, so the first inner box starts at the box's offset +
    // header + skip.
    std::uint32_t skip;
};

const Container containers[] = {
    {"moov", 0}, {"trak", 0}, {"mdia", 0}, {"minf", 0}, {"stbl", 0}, {"edts", 0},
    {"udta", 0}, {"dinf", 0}, {"sv3d", 0}, {"proj", 0}, {"stsd", 8},
    // Visual sample entries: 78 bytes of picture fields.
    {"avc1", 78}, {"hvc1", 78}, {"hev1", 78}, {"apch", 78}, {"apcn", 78}, {"apcs", 78},
    {"apco", 78}, {"ap4h", 78},
    // The audio sample entry: 28 bytes of sound fields.
    {"mp4a", 28},
};

// Null means a leaf: walk lists such a box but does not look inside it. To have another kind
// opened, add its row to the table.
const Container* containerOf(const std::string& type)
{
    for (const Container& row : containers)
        if (type == row.type)
            return &row;
    return nullptr;
}

// pread may return fewer bytes than asked for, hence the loop. Reaching the file's end early is a
// failure, so true means that all count bytes are there.
bool readAt(int fd, std::uint64_t at, void* into, std::size_t count)
{
    std::size_t done = 0;
    while (done < count)
    {
        const ssize_t got = ::pread(fd, static_cast<char*>(into) + done, count - done,
                                    static_cast<off_t>(at + done));
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}
} // namespace

// Hops from header to header and loads only the first moov, which it hands to walk. An empty file
// succeeds with no boxes; after a failure, the boxes found before it stay listed.
bool Mp4Boxes::read(const std::string& path, std::string& error)
{
    found.clear();
    moov.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status = {};
    if (fd < 0 || ::fstat(fd, &status) != 0)
    {
        // The message is built before close, which may change errno.
        error = path + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    const std::uint64_t end = static_cast<std::uint64_t>(status.st_size);
    bool good = true;
    for (std::uint64_t at = 0; good && at < end;)
    {
        unsigned char head[16] = {};
        Box box;
        box.at = at;
        good = end - at >= 8 && readAt(fd, at, head, 8);
        box.size = bigEndian(head, 4);
        box.type.assign(reinterpret_cast<const char*>(head + 4), 4);
        if (good && box.size == 1)
        {
            good = end - at >= 16 && readAt(fd, at + 8, head + 8, 8);
            box.size = bigEndian(head + 8, 8);
            box.header = 16;
        }
        else if (box.size == 0)
            box.size = end - at;
        // A size no smaller than its header moves the loop forward each time, so it ends.
        // Comparing with end - at, rather than adding at + size, keeps a huge 64-bit size from
        // wrapping past the test.
        good = good && box.size >= box.header && box.size <= end - at;
        if (!good)
        {
            error = path + ": a box at byte " + std::to_string(at) + " runs past the file's end";
            break;
        }
        // Listed before its inner boxes are walked, so found stays in file order with a parent
        // ahead of its children; find relies on this.
        found.push_back(box);
        if (box.type == "moov" && moov.empty())
        {
            // Tested before the resize, so that a damaged size cannot ask for a huge block of
            // memory.
            if (box.size > largestIndex)
            {
                error = path + ": an index of " + std::to_string(box.size) + " bytes";
                good = false;
                break;
            }
            moov.resize(static_cast<std::size_t>(box.size));
            // Has to be set before walk, which turns file offsets into places in moov by
            // subtracting it.
            moovAt = at;
            good = readAt(fd, at, &moov[0], moov.size()) &&
                   walk(at + box.header, at + box.size, 1, error);
            if (!good && error.empty())
                error = path + ": cannot read its index";
        }
        at += box.size;
    }
    ::close(fd);
    return good;
}

// The bytes begin with the moov box's own header, so moov itself is listed at depth 0 and its
// children at 1, the same depths read gives.
bool Mp4Boxes::readIndex(const std::string& bytes, std::uint64_t at, std::string& error)
{
    found.clear();
    moov = bytes;
    moovAt = at;
    return walk(at, at + bytes.size(), 0, error);
}

bool Mp4Boxes::walk(std::uint64_t from, std::uint64_t end, int depth, std::string& error)
{
    // Offsets stay those of the file throughout; this maps one to its byte in memory and is valid
    // only inside the loaded index.
    const auto byte = [this](std::uint64_t at) {
        return reinterpret_cast<const unsigned char*>(moov.data()) + (at - moovAt);
    };
    for (std::uint64_t at = from; at < end;)
    {
        Box box;
        box.at = at;
        box.depth = depth;
        if (end - at < 8)
        {
            error = "a box of the index at byte " + std::to_string(at) + " is cut short";
            return false;
        }
        box.size = bigEndian(byte(at), 4);
        box.type.assign(reinterpret_cast<const char*>(byte(at + 4)), 4);
        // A size of 1 with fewer than 16 bytes left stays 1 and is refused below as smaller than
        // its header.
        if (box.size == 1 && end - at >= 16)
        {
            box.size = bigEndian(byte(at + 8), 8);
            box.header = 16;
        }
        else if (box.size == 0)
            box.size = end - at;
        if (box.size < box.header || box.size > end - at)
        {
            error = "the index's " + box.type + " box at byte " + std::to_string(at) +
                    " runs past what holds it";
            return false;
        }
        found.push_back(box);
        const Container* container = containerOf(box.type);
        // A container too short for its own fields is kept as a leaf, not refused. An avc1 box
        // with an 8-byte header is opened from 86 bytes up, its first inner box 86 bytes in. An
        // error inside has already been told by the inner call.
        if (container != nullptr && box.size >= box.header + container->skip &&
            !walk(at + box.header + container->skip, at + box.size, depth + 1, error))
            return false;
        at += box.size;
    }
    return true;
}

// The pointer leads into found, so the next read or readIndex makes it invalid.
const Mp4Boxes::Box* Mp4Boxes::find(const std::string& type, const Box* within) const
{
    for (const Box& box : found)
    {
        // Anything starting after the parent's header and before its end counts, however deep, but
        // never the parent itself: for one at 100 with size 50 and header 8, offsets 108 to 149.
        if (within != nullptr &&
            (box.at < within->at + within->header || box.at >= within->at + within->size))
            continue;
        if (box.type == type)
            return &box;
    }
    return nullptr;
}

std::string Mp4Boxes::body(const Box& box) const
{
    // Top-level boxes other than the loaded moov have no bytes in memory and give "", the same
    // answer as a box with nothing after its header.
    if (box.at < moovAt || box.at + box.size > moovAt + moov.size())
        return "";
    return moov.substr(static_cast<std::size_t>(box.at - moovAt + box.header),
                       static_cast<std::size_t>(box.size - box.header));
}

} // namespace Flight
