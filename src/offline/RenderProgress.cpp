// RenderProgress: the terminal line is redrawn five times a second at most,
// and always for the last frame.
#include "offline/RenderProgress.h"

#include <cmath>

namespace Flight
{

namespace
{
const double redrawGap = 0.2;
} // namespace

RenderProgress::RenderProgress(std::FILE* stream, bool isTerminal, std::size_t totalFrames,
                               bool reportToParent)
    : out(stream), terminal(isTerminal), total(totalFrames), toParent(reportToParent)
{
}

std::string RenderProgress::duration(double seconds)
{
    // Rounding comes before the split, so 59.6 gives 1:00 and not 0:60; zero, negative and NaN
    // input all give 0:00. With hours, 3729 splits into 1, 62 % 60 = 2 and 9: 1:02:09.
    const long whole = seconds > 0.0 ? std::lround(seconds) : 0;
    const long hours = whole / 3600;
    const long minutes = whole / 60 % 60;
    const long rest = whole % 60;
    char text[32];
    if (hours > 0)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", hours, minutes, rest);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", minutes, rest);
    return text;
}

std::string RenderProgress::line(std::size_t done, std::size_t totalFrames, double seconds)
{
    // No time elapsed counts as 0 fps, which also selects the dashes below instead of dividing by
    // zero.
    const double fps = seconds > 0.0 ? static_cast<double>(done) / seconds : 0.0;
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f fps", fps);
    // The counts are unsigned, so done beyond the total must not be subtracted; it would wrap to a
    // huge number.
    const std::size_t left = totalFrames > done ? totalFrames - done : 0;
    const std::string remaining =
        fps > 0.0 ? duration(static_cast<double>(left) / fps) + " left" : "--:-- left";
    return "frame " + std::to_string(done) + "/" + std::to_string(totalFrames) + "  " + rate +
           "  " + remaining;
}

void RenderProgress::frameDone(std::size_t done, double seconds)
{
    if (toParent)
    {
        // lastShown is negative until something was written, so the first call always reports.
        // After a report at 1.0 s, one at 1.1 s is dropped and one at 1.25 s goes out.
        if (done < total && lastShown >= 0.0 && seconds - lastShown < redrawGap)
            return;
        lastShown = seconds;
        std::fprintf(out, "progress %zu %zu\n", done, total);
    }
    else if (terminal)
    {
        if (done < total && lastShown >= 0.0 && seconds - lastShown < redrawGap)
            return;
        lastShown = seconds;
        // Back to the line's start, then clear what a longer line left.
        std::fprintf(out, "\r%s\033[K", line(done, total, seconds).c_str());
        shown = true;
    }
    else if (done % quietEvery == 0)
        std::fprintf(out, "%s\n", line(done, total, seconds).c_str());
    std::fflush(out);
}

void RenderProgress::finish(std::size_t done, double seconds)
{
    // A parent's shard never sets shown, so neither this redraw nor the newline in finish() gets
    // among its progress lines.
    if (terminal && !toParent && shown)
        std::fprintf(out, "\r%s\033[K", line(done, total, seconds).c_str());
    finish();
}

void RenderProgress::finish()
{
    if (terminal && shown)
        std::fputc('\n', out);
    // A second finish() then adds no further newline.
    shown = false;
    std::fflush(out);
}

} // namespace Flight
