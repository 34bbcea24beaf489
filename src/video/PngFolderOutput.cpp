// PngFolderOutput: the PNG encoding is the screenshots'; a lane's copy of
// the rows goes to it bottom-up as it is, not turned over.
#include "video/PngFolderOutput.h"

#include "platform/HiddenFile.h"
#include "platform/PngFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Flight
{

PngFolderOutput::PngFolderOutput(const std::string& folderPath, int widthValue, int heightValue,
                                 std::size_t expectedFrames)
    : folder(folderPath), width(widthValue), height(heightValue), expected(expectedFrames)
{
}

// Never finished is half-made.
PngFolderOutput::~PngFolderOutput()
{
    if (!finished)
        discard();
}

std::string PngFolderOutput::frameName(std::size_t number, std::size_t expectedFrames)
{
    std::string digits = std::to_string(number);
    const std::size_t wanted = std::max<std::size_t>(6, std::to_string(expectedFrames).size());
    if (digits.size() < wanted)
        digits.insert(0, wanted - digits.size(), '0');
    return "frame-" + digits + ".png";
}

void PngFolderOutput::asPiece(std::size_t first)
{
    piece = true;
    next = first;
}

void PngFolderOutput::stampFrames(const RenderStamp& render)
{
    stamped = true;
    stamp = render;
}

std::string PngFolderOutput::stampOf(std::size_t number) const
{
    RenderStamp frame = stamp;
    frame.first = number;
    frame.last = number;
    return frame.text();
}

bool PngFolderOutput::ofThisRender(const std::string& path, std::size_t number,
                                   std::string& error) const
{
    if (!stamped)
        return true;
    RenderStamp there;
    if (!RenderStamp::parse(PngFile::comment(path), there))
    {
        error = path + ": not a frame of a render (no stamp of one)";
        return false;
    }
    if (!there.sameRender(stamp) || there.first != number || there.last != number)
    {
        error = path + " is from another render (" + there.renderText() + ", not " +
                stamp.renderText() + ")";
        return false;
    }
    return true;
}

bool PngFolderOutput::complete(const std::string& path)
{
    // The IEND chunk: no data, and its fixed CRC.
    static const char end[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', '\xae', '\x42', '\x60', '\x82'};
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file || file.tellg() < static_cast<std::streamoff>(8 + sizeof end))
        return false;
    char tail[sizeof end] = {};
    file.seekg(-static_cast<std::streamoff>(sizeof end), std::ios::end);
    return file.read(tail, sizeof tail) && std::memcmp(tail, end, sizeof end) == 0;
}

bool PngFolderOutput::alreadyHas(std::size_t number)
{
    const std::string path = folder + "/" + frameName(number, expected);
    if (!piece || number != next)
        return false;
    if (!complete(path))
    {
        // Half a frame under its number, as earlier versions could leave.
        ::unlink(path.c_str());
        return false;
    }
    // What a run stopped while writing it again left behind.
    ::unlink((folder + "/." + frameName(number, expected) + ".unfinished").c_str());
    ++next;
    return true;
}

namespace
{
// Room for the frames the lanes hold: four at 1920x1080 and at 4096x4096,
// three at 7680x3840; and one more for the next frame drawn.
const std::size_t lanesBudget = std::size_t{256} << 20;
const int mostLanes = 4;
} // namespace

bool PngFolderOutput::open(std::string& error)
{
    finished = false;
    const std::size_t frameBytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    const int count = FrameLanes::fitting(mostLanes, frameBytes, lanesBudget);
    lanes = std::make_unique<FrameLanes>(count, count + 1, frameBytes);
    // The missing parents first, as mkdir -p makes them; each one made is
    // taken away again by discard.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1))
    {
        const std::string parent = folder.substr(0, slash);
        if (::mkdir(parent.c_str(), 0755) == 0)
            madeParents.push_back(parent);
        else if (errno != EEXIST)
        {
            error = folder + ": " + std::strerror(errno);
            discard();
            return false;
        }
    }
    if (::mkdir(folder.c_str(), 0755) == 0)
    {
        madeFolder = true;
        return true;
    }
    const int cause = errno;
    struct stat status = {};
    if (cause == EEXIST && ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
    {
        if (::access(folder.c_str(), W_OK | X_OK) != 0)
        {
            error = folder + ": " + std::strerror(errno);
            return false;
        }
        // Frames of another flight, path or size are never mixed in.
        for (std::size_t number = 1; piece && number <= expected; ++number)
        {
            const std::string path = folder + "/" + frameName(number, expected);
            if (complete(path) && !ofThisRender(path, number, error))
                return false;
        }
        return true;
    }
    error = folder + ": " +
            (cause == EEXIST ? std::string("is a file, not a folder for PNG frames (a video "
                                           "file's name ends in .mp4 or .mov)")
                             : std::string(std::strerror(cause)));
    discard();
    return false;
}

bool PngFolderOutput::addFrame(const unsigned char* rgb, std::string& error)
{
    const std::size_t number = next;
    if (!lanes->hand(rgb,
                     [this, number](const unsigned char* pixels, std::string& failure) {
                         return writeFrame(number, pixels, failure);
                     },
                     error))
        return false;
    ++next;
    return true;
}

bool PngFolderOutput::writeFrame(std::size_t number, const unsigned char* rgb, std::string& error)
{
    const std::string path = folder + "/" + frameName(number, expected);
    HiddenFile writing(path);
    const int fd = writing.create(error);
    if (fd < 0)
        return false;
    // The rows come bottom-up: start at the last and walk back.
    const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(width) * 3;
    const unsigned char* top = rgb + (height - 1) * rowBytes;
    if (!PngFile::write(fd, width, height, top, -rowBytes, error,
                        stamped ? stampOf(number) : std::string()))
    {
        error = path + ": " + error;
        return false;
    }
    if (!writing.place(error))
    {
        // A run of the same piece sharing the folder finished it first.
        std::string unused;
        if (!piece || !complete(path) || !ofThisRender(path, number, unused))
            return false;
        error.clear();
        return true;
    }
    std::lock_guard<std::mutex> lock(writtenMutex);
    written.push_back(path);
    return true;
}

bool PngFolderOutput::finish(std::string& error)
{
    if (lanes != nullptr && !lanes->drain(error))
        return false;
    finished = true;
    return true;
}

void PngFolderOutput::discard()
{
    std::string ignored;
    if (lanes != nullptr)
        lanes->drain(ignored);
    // A piece's frames are whole and of this render: they stay for the next
    // run, and for any other run that has already counted them.
    for (const std::string& path : written)
        if (!piece)
            ::unlink(path.c_str());
    written.clear();
    if (madeFolder)
        ::rmdir(folder.c_str());
    madeFolder = false;
    for (auto parent = madeParents.rbegin(); parent != madeParents.rend(); ++parent)
        ::rmdir(parent->c_str());
    madeParents.clear();
}

} // namespace Flight
