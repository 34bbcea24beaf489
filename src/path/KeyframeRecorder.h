// KeyframeRecorder: keyframes dropped while flying live, one key press
// each, into velmora-path-<when>.path in the run folder. The file is made
// by the first keyframe (never over a file that is there) and every
// keyframe is on disk as soon as it is dropped. In the sky of a date the
// file begins with that date and its rates are the sky's; a keyframe
// dropped after the window went from the default scene into a date's sky,
// or back, begins a new file.
#pragma once

#include "path/PathKeyframe.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace CameraPaths
{

// The live view a keyframe is taken from.
struct LiveView
{
    std::int64_t nowMs = 0; // the live clock
    double eye[3] = {0.0, 0.0, 150.0};
    double centre[3] = {0.0, 0.0, 0.0};
    // Following a body, which stands at the centre.
    bool following = false;
    int body = -1;
    bool paused = false;
    int rateSteps = 1;
    int rateFrames = 1;
    double sceneSteps = 0.0;
    // The sky of a date, once the window shows one: days of TT since
    // J2000, and its rate in sky seconds a second.
    bool dated = false;
    double skyDays = 0.0;
    double skyRate = 1.0;
    int width = 800;
    int height = 600;
};

class KeyframeRecorder
{
public:
    KeyframeRecorder() = default;
    ~KeyframeRecorder();
    KeyframeRecorder(const KeyframeRecorder&) = delete;
    KeyframeRecorder& operator=(const KeyframeRecorder&) = delete;

    // The keyframe for the view: beside the followed body, else free.
    static PathKeyframe keyframeOf(const LiveView& view, double seconds);

    // Drops a keyframe at the view into the file, made in folder at when
    // for the first one. Its number (1 for the first), or 0 with the
    // reason in error; after a failed write the next keyframe starts a new
    // file.
    int drop(const LiveView& view, const std::string& folder, std::time_t when,
             std::string& error);

    const std::string& path() const { return filePath; }

private:
    bool write(const std::string& text, std::string& error);
    void close();

    int fd = -1;
    std::string filePath;
    std::int64_t firstMs = 0;
    double lastSeconds = -1.0;
    int count = 0;
    bool datedFile = false;
};

} // namespace CameraPaths
