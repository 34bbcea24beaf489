// RenderProgress: how far an offline render is. On a terminal one line
// that keeps being rewritten; otherwise a line per thousand frames, so a
// log stays short. A shard process of --jobs on a terminal reports to its
// parent instead ("progress DONE TOTAL" lines), which draws one line for
// them all.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace Flight
{

class RenderProgress
{
public:
    RenderProgress(std::FILE* out, bool terminal, std::size_t total, bool toParent = false);

    // Set in a shard process's environment when its parent draws the line.
    static constexpr const char* parentVariable = "VELMORA_JOB_PROGRESS";

    // done frames are finished, seconds after the render began.
    void frameDone(std::size_t done, double seconds);
    // Closes the rewritten line.
    void finish();
    // Closes it once the output is complete, its rate redrawn for done
    // frames in seconds.
    void finish(std::size_t done, double seconds);

    // "frame 120/900  24.3 fps  0:32 left".
    static std::string line(std::size_t done, std::size_t total, double seconds);
    // "0:32", "12:05", "1:02:09".
    static std::string duration(double seconds);

    static const std::size_t quietEvery = 1000;

private:
    std::FILE* out;
    bool terminal;
    std::size_t total;
    bool toParent;
    double lastShown = -1.0;
    bool shown = false;
};

} // namespace Flight
