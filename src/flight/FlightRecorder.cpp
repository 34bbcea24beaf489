// FlightRecorder: one write() per flush, of whole lines only, so the file
// on disk always ends at the end of a frame.
#include "flight/FlightRecorder.h"

#include "flight/FlightFile.h"
#include "platform/StampedFile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace Flight
{

namespace
{
const std::int64_t flushGapMs = 1000;
} // namespace

FlightRecorder::~FlightRecorder()
{
    std::string ignored;
    stop(ignored);
}

bool FlightRecorder::start(const std::string& folderPath, std::time_t when, int widthValue,
                           int heightValue, std::string& error)
{
    if (recording() && !stop(error))
        return false;
    fd = StampedFile::create(folderPath, "velmora-flight", ".flight", when, filePath, error);
    if (fd < 0)
        return false;
    folder = folderPath;
    width = widthValue;
    height = heightValue;
    began = when;
    pending = FlightFile::header(width, height);
    started = false;
    datedFile = false;
    framesInFile = 0;
    flightOnDisk = false;
    return true;
}

bool FlightRecorder::startNext(std::string& error)
{
    if (!stop(error))
        return false;
    // Named by the moment the recording began, the next free number.
    return start(folder, began, width, height, error);
}

bool FlightRecorder::add(FlightFrame frame, std::string& error)
{
    if (!recording())
        return true;
    if (started && (framesInFile >= FlightFile::maxFrames ||
                    frame.ms - firstMs > FlightFile::maxMs || frame.dated != datedFile))
    {
        if (!startNext(error))
            return false;
    }
    if (!started)
    {
        started = true;
        // Nothing has gone out yet: the header says what the frames are.
        datedFile = frame.dated;
        pending = FlightFile::header(width, height, datedFile);
        firstMs = frame.ms;
        lastSteps = 0.0;
        lastFlushMs = frame.ms;
    }
    const std::int64_t liveMs = frame.ms;
    frame.ms = liveMs - firstMs;
    // A new rate counts its frames afresh, dropping the part of a step
    // already waited for; the flight's time never goes back.
    if (frame.steps < lastSteps)
        frame.steps = lastSteps;
    lastSteps = frame.steps;
    pending += FlightFile::line(frame);
    ++framesInFile;
    // The first frame goes out at once with the header: from then on the
    // file on disk is a flight.
    if (frame.ms == 0 || liveMs - lastFlushMs >= flushGapMs)
    {
        lastFlushMs = liveMs;
        if (!flush(error))
        {
            std::string ignored;
            stop(ignored);
            // Less than a flight is no flight: nothing of it is kept.
            if (!flightOnDisk && ::unlink(filePath.c_str()) == 0)
                error += "; the empty file was removed";
            return false;
        }
        flightOnDisk = true;
    }
    return true;
}

bool FlightRecorder::flush(std::string& error)
{
    std::size_t done = 0;
    while (done < pending.size())
    {
        const ssize_t wrote = ::write(fd, pending.data() + done, pending.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
        {
            error = filePath + ": " + (wrote < 0 ? std::strerror(errno) : "nothing written");
            // A frame cut in two would make the file unreadable: back to
            // the last whole line.
            if (done > 0)
            {
                const std::size_t lineEnd = pending.rfind('\n', done - 1);
                const off_t keep = ::lseek(fd, 0, SEEK_CUR) -
                                   static_cast<off_t>(done - (lineEnd == std::string::npos ? 0 : lineEnd + 1));
                if (ftruncate(fd, keep) != 0)
                    error += " (and the last line could not be cut off)";
            }
            pending.clear();
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    pending.clear();
    return true;
}

bool FlightRecorder::stop(std::string& error)
{
    if (!recording())
        return true;
    bool ok = flush(error);
    if (::close(fd) != 0 && ok)
    {
        error = filePath + ": " + std::strerror(errno);
        ok = false;
    }
    fd = -1;
    pending.clear();
    return ok;
}

std::int64_t FlightRecorder::elapsedMs(std::int64_t nowMs) const
{
    return recording() && started ? nowMs - firstMs : 0;
}

} // namespace Flight
