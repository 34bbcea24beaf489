// PngFolderOutput: the PNG encoding is the screenshots'; a lane's copy of
// the rows goes to it bottom-up as it is, not turned over.
#include "video/PngFolderOutput.h"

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
    if (!piece || number != next || !complete(folder + "/" + frameName(number, expected)))
        return false;
    // What a run stopped while writing it again left behind.
    ::unlink((folder + "/." + frameName(number, expected) + ".unfinished").c_str());
    ++next;
    return true;
}

namespace
{
// Room for the frames the lanes hold: four at 1920x1080 and at 4096x4096,
// two at 7680x3840.
const std::size_t lanesBudget = std::size_t{256} << 20;
const int mostLanes = 4;
} // namespace

bool PngFolderOutput::open(std::string& error)
{
    finished = false;
    const std::size_t frameBytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    lanes = std::make_unique<FrameLanes>(FrameLanes::fitting(mostLanes, frameBytes, lanesBudget),
                                         frameBytes);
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
        if (::access(folder.c_str(), W_OK | X_OK) == 0)
            return true;
        error = folder + ": " + std::strerror(errno);
        return false;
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
    // A piece writes under a name of its own and renames when the file is
    // whole, so a frame under its number is always complete, whichever of
    // the pieces sharing the folder stops when.
    const std::string writing = piece ? folder + "/." + frameName(number, expected) + ".unfinished"
                                      : path;
    const int fd = ::open(writing.c_str(),
                          O_WRONLY | O_CREAT | O_CLOEXEC | (piece ? O_TRUNC : O_EXCL), 0644);
    if (fd < 0)
    {
        error = path + ": " + (errno == EEXIST ? std::string("already exists")
                                               : std::string(std::strerror(errno)));
        return false;
    }
    std::size_t entry = 0;
    {
        std::lock_guard<std::mutex> lock(writtenMutex);
        entry = written.size();
        written.push_back(writing);
    }
    // The rows come bottom-up: start at the last and walk back.
    const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(width) * 3;
    const unsigned char* top = rgb + (height - 1) * rowBytes;
    if (!PngFile::write(fd, width, height, top, -rowBytes, error))
    {
        error = path + ": " + error;
        return false;
    }
    if (piece)
    {
        if (std::rename(writing.c_str(), path.c_str()) != 0)
        {
            error = path + ": " + std::strerror(errno);
            return false;
        }
        std::lock_guard<std::mutex> lock(writtenMutex);
        written[entry] = path;
    }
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
    for (const std::string& path : written)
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
