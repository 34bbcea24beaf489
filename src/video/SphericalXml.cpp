// SphericalXml: the file is written anew beside itself and takes its
// place in one rename, so a failure halfway leaves the video as it was.
// The boxes this program's muxer writes have 32-bit sizes but the large
// ones (mdat), so the grown sizes are written back in the width they had.
#include "video/SphericalXml.h"

#include "video/Mp4Boxes.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Flight
{

// Puts a uuid box holding an XML document at the end of an MP4's video track. addTo finds the
// boxes through Mp4Boxes and edits the index in memory: chunk offsets first, then the sizes of the
// track and the index, and the new box last, because positions taken from the parsed boxes hold
// only while nothing has been inserted. The finished index is then written between unchanged
// copies of the bytes before and after it. Numbers are read and written big-endian, as MP4 stores
// them.
const unsigned char SphericalXml::uuid[16] = {0xff, 0xcc, 0x82, 0x63, 0xf8, 0x55, 0x4a, 0x93,
                                              0x88, 0x14, 0x58, 0x7a, 0x02, 0x52, 0x1f, 0xdd};

std::string SphericalXml::document(bool topBottom)
{
    // The leading std::string makes each + a concatenation, and the parentheses keep + from
    // binding before ?:. A mono document has no StereoMode element at all.
    return std::string("<?xml version=\"1.0\"?>"
                       "<rdf:SphericalVideo xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
                       "xmlns:GSpherical=\"http://ns.google.com/videos/1.0/spherical/\">"
                       "<GSpherical:Spherical>true</GSpherical:Spherical>"
                       "<GSpherical:Stitched>true</GSpherical:Stitched>"
                       "<GSpherical:StitchingSoftware>Velmora</GSpherical:StitchingSoftware>"
                       "<GSpherical:ProjectionType>equirectangular</GSpherical:ProjectionType>") +
           (topBottom ? "<GSpherical:StereoMode>top-bottom</GSpherical:StereoMode>" : "") +
           "</rdf:SphericalVideo>";
}

namespace
{
std::uint64_t readBig(const std::string& bytes, std::size_t at, int count)
{
    std::uint64_t value = 0;
    // Without the cast a byte such as 0x80 in a signed char would spread ones over the higher
    // bits. Bytes 00 00 01 2c give 300.
    for (int i = 0; i < count; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Fills the field from its last byte backwards. Higher bits that do not fit are dropped silently,
// so a value that may be too large has to be checked before the call.
void writeBig(std::string& bytes, std::size_t at, int count, std::uint64_t value)
{
    for (int i = count - 1; i >= 0; --i)
    {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value & 0xff);
        value >>= 8;
    }
}

// A box grown by extra bytes: its size field made larger, in its width.
bool grow(std::string& moov, std::uint64_t moovAt, const Mp4Boxes::Box& box, std::uint64_t extra)
{
    // Box positions count from the start of the file, but moov begins at moovAt: a track at 1108
    // in an index at 1000 is at 108 here.
    const std::size_t at = static_cast<std::size_t>(box.at - moovAt);
    const int width = box.header == 16 ? 8 : 4;
    // A 16-byte header keeps its size in the eight bytes after the first size field and the type;
    // otherwise the first four bytes hold it.
    const std::size_t field = box.header == 16 ? at + 8 : at;
    const std::uint64_t size = box.size + extra;
    if (width == 4 && size > UINT32_MAX)
        return false;
    writeBig(moov, field, width, size);
    return true;
}

// A count of 0 succeeds without reading, as when nothing follows the index. A source that ends
// before count bytes is a failure.
bool copyRange(int from, std::uint64_t at, std::uint64_t count, int to)
{
    std::vector<char> buffer(1 << 20);
    while (count > 0)
    {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count, buffer.size()));
        // pread takes its own position, while write goes on from where the output stands, so
        // successive calls append their ranges in order.
        const ssize_t got = ::pread(from, buffer.data(), want, static_cast<off_t>(at));
        if (got <= 0)
            return false;
        // write may take only part of the buffer, so the rest is offered again.
        for (ssize_t done = 0; done < got;)
        {
            const ssize_t put = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put <= 0)
                return false;
            done += put;
        }
        at += static_cast<std::uint64_t>(got);
        count -= static_cast<std::uint64_t>(got);
    }
    return true;
}

// The track whose handler is video's.
const Mp4Boxes::Box* videoTrack(const Mp4Boxes& boxes)
{
    for (const Mp4Boxes::Box& box : boxes.boxes())
    {
        if (box.type != "trak")
            continue;
        const Mp4Boxes::Box* handler = boxes.find("hdlr", &box);
        const std::string body = handler != nullptr ? boxes.body(*handler) : "";
        // The handler type follows eight other bytes in the body, hence offset 8 and a length of
        // at least 12. A track with no hdlr gives an empty body and is passed over.
        if (body.size() >= 12 && body.compare(8, 4, "vide") == 0)
            return &box;
    }
    return nullptr;
}
} // namespace

bool SphericalXml::addTo(const std::string& path, bool topBottom, std::string& error)
{
    Mp4Boxes boxes;
    if (!boxes.read(path, error))
        return false;
    const Mp4Boxes::Box* index = boxes.find("moov");
    const Mp4Boxes::Box* pictures = boxes.find("mdat");
    const Mp4Boxes::Box* track = videoTrack(boxes);
    if (index == nullptr || pictures == nullptr || track == nullptr)
    {
        error = path + ": no video track to put the 360° metadata in";
        return false;
    }
    const std::string xml = document(topBottom);
    // Eight bytes are kept for size and type until the length is known. With the 16-byte user type
    // the box is 24 bytes longer than its XML.
    std::string box(8, '\0');
    box.append(reinterpret_cast<const char*>(uuid), sizeof uuid);
    box += xml;
    writeBig(box, 0, 4, box.size());
    box.replace(4, 4, "uuid");

    std::string moov = boxes.index();
    const std::uint64_t moovAt = boxes.indexAt();
    const std::uint64_t extra = box.size();
    // Chunks are in the pictures' box; they move on only when the index
    // that grows stands before it.
    const bool shifts = index->at < pictures->at;
    for (const Mp4Boxes::Box& table : boxes.boxes())
    {
        if (!shifts || (table.type != "stco" && table.type != "co64"))
            continue;
        const int width = table.type == "stco" ? 4 : 8;
        const std::size_t at = static_cast<std::size_t>(table.at - moovAt + table.header);
        const std::uint64_t count = readBig(moov, at + 4, 4);
        // Checked before the loop, so a wrong count cannot lead it past the table: three stco
        // entries under an 8-byte header need 8 + 8 + 12 = 28 bytes.
        if (table.size < table.header + 8 + count * static_cast<std::uint64_t>(width))
        {
            error = path + ": a chunk table runs past its box";
            return false;
        }
        for (std::uint64_t i = 0; i < count; ++i)
        {
            const std::size_t entry = at + 8 + static_cast<std::size_t>(i) * static_cast<std::size_t>(width);
            const std::uint64_t offset = readBig(moov, entry, width) + extra;
            // An offset of 4294967000 grown by 700 would pass 4294967295 and wrap round to the
            // wrong place in the file.
            if (width == 4 && offset > UINT32_MAX)
            {
                error = path + ": too near 4 GiB to add the 360° metadata to its 32-bit chunk table";
                return false;
            }
            writeBig(moov, entry, width, offset);
        }
    }
    if (!grow(moov, moovAt, *track, extra) || !grow(moov, moovAt, *index, extra))
    {
        error = path + ": its index is too large to grow";
        return false;
    }
    // The track's size in the parsed box is still the old one, so this is the track's old end, and
    // the new box becomes its last child.
    moov.insert(static_cast<std::size_t>(track->at + track->size - moovAt), box);

    const std::string rewritten = path + ".spherical";
    const int from = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // O_EXCL refuses a file already there under this name; to is then negative, so the cleanup
    // below does not remove that file.
    const int to = ::open(rewritten.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    struct stat status = {};
    bool good = from >= 0 && to >= 0 && ::fstat(from, &status) == 0;
    const std::uint64_t size = good ? static_cast<std::uint64_t>(status.st_size) : 0;
    const std::uint64_t after = index->at + index->size;
    good = good && copyRange(from, 0, index->at, to) &&
           ::write(to, moov.data(), moov.size()) == static_cast<ssize_t>(moov.size()) &&
           copyRange(from, after, size - after, to);
    // Kept before the closes, which can set errno themselves.
    const int cause = errno;
    if (from >= 0)
        ::close(from);
    // A delayed write error may show only at close, so it must count before the rename replaces
    // the video.
    if (to >= 0 && ::close(to) != 0)
        good = false;
    if (good && ::rename(rewritten.c_str(), path.c_str()) == 0)
        return true;
    error = path + ": cannot add the 360° metadata: " + std::strerror(cause != 0 ? cause : errno);
    if (to >= 0)
        ::unlink(rewritten.c_str());
    return false;
}

} // namespace Flight
