// KeyframeRecorder: one write() of the whole line per keyframe; keyframes
// dropped within the same millisecond are moved on by one, as the format
// wants each later than the one before.
#include "path/KeyframeRecorder.h"

#include "path/PathFile.h"
#include "platform/StampedFile.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace CameraPaths
{

// Turns live views into the lines of a path file that stays open from one key press to the next.
// drop closes a file of the wrong kind, makes one with its header if none is open, and hands the
// text to write. The first time, the last time, the count and the dated flag belong to the open
// file and start afresh with a new one.
KeyframeRecorder::~KeyframeRecorder()
{
    close();
}

void KeyframeRecorder::close()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

PathKeyframe KeyframeRecorder::keyframeOf(const LiveView& view, double seconds)
{
    PathKeyframe key;
    key.seconds = seconds;
    key.paused = view.paused;
    key.rateSteps = view.rateSteps;
    key.rateFrames = view.rateFrames;
    key.skyRate = view.skyRate;
    double offset[3] = {};
    double length = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        offset[i] = view.eye[i] - view.centre[i];
        length += offset[i] * offset[i];
    }
    length = std::sqrt(length);
    // A length of zero would divide by zero below, so such a view is kept as free. An eye at 0 0
    // 150 following a body at 0 0 0 gives distance 150 and direction 0 0 1.
    if (view.following && view.body >= 0 && length > 0.0)
    {
        key.beside = true;
        key.body = view.body;
        key.distance = length;
        for (int i = 0; i < 3; ++i)
            key.direction[i] = offset[i] / length;
        return key;
    }
    for (int i = 0; i < 3; ++i)
    {
        key.eye[i] = view.eye[i];
        key.centre[i] = view.centre[i];
    }
    return key;
}

int KeyframeRecorder::drop(const LiveView& view, const std::string& folder, std::time_t when,
                           std::string& error)
{
    std::string text;
    // A path's rates are steps or the sky's, never both.
    if (fd >= 0 && view.dated != datedFile)
        close();
    if (fd < 0)
    {
        fd = StampedFile::create(folder, "velmora-path", ".path", when, filePath, error);
        if (fd < 0)
            return 0;
        firstMs = view.nowMs;
        lastSeconds = -1.0;
        count = 0;
        datedFile = view.dated;
        text = datedFile ? PathFile::datedHeader(view.width, view.height, view.skyDays)
                         : PathFile::header(view.width, view.height, view.sceneSteps);
    }
    double seconds = static_cast<double>(view.nowMs - firstMs) / 1000.0;
    // Two keyframes at 4.2 s become 4.2 and 4.201; a clock that went back is caught the same way.
    // The -1 set for a new file lets its first keyframe stand at 0.
    if (seconds <= lastSeconds)
        seconds = lastSeconds + 0.001;
    text += PathFile::line(keyframeOf(view, seconds), datedFile);
    // A failed write may leave half a line behind; closing keeps later keyframes from being joined
    // to it.
    if (!write(text, error))
    {
        close();
        return 0;
    }
    lastSeconds = seconds;
    return ++count;
}

bool KeyframeRecorder::write(const std::string& text, std::string& error)
{
    std::size_t done = 0;
    while (done < text.size())
    {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too, as going on would loop without progress.
        if (wrote <= 0)
        {
            error = filePath + ": " + (wrote < 0 ? std::strerror(errno) : "nothing written");
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

} // namespace CameraPaths
