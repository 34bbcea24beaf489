// SwapProbe: an LD_PRELOAD library for timing the unchanged renderer. It
// stands in front of glXSwapBuffers, lets the real swap run, and notes when
// the first frame has reached the X server. After VELMORA_SWAP_EXIT swaps it
// writes its notes to VELMORA_SWAP_LOG and ends the process, so the driver
// needs no window tricks to stop it.
//
// Notes, one "key value" per line: first_swap_ns (CLOCK_MONOTONIC, when the
// first swap returned), last_swap_ns, swaps, vmhwm_kib.
#include <GL/glx.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{
using SwapFunction = void (*)(Display*, GLXDrawable);

long long monotonicNs()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

long peakResidentKiB()
{
    const int fd = open("/proc/self/status", O_RDONLY);
    if (fd < 0)
        return 0;
    char text[8192] = {};
    const ssize_t length = read(fd, text, sizeof text - 1);
    close(fd);
    if (length <= 0)
        return 0;
    const char* line = std::strstr(text, "VmHWM:");
    return line != nullptr ? std::strtol(line + 6, nullptr, 10) : 0;
}

long long firstSwapNs = 0;
int swaps = 0;

void writeNotesAndExit(long long lastSwapNs)
{
    const char* path = std::getenv("VELMORA_SWAP_LOG");
    if (path != nullptr)
    {
        char text[256] = {};
        const int length = std::snprintf(
            text, sizeof text, "first_swap_ns %lld\nlast_swap_ns %lld\nswaps %d\nvmhwm_kib %ld\n",
            firstSwapNs, lastSwapNs, swaps, peakResidentKiB());
        const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0 && length > 0)
        {
            const ssize_t written = write(fd, text, static_cast<size_t>(length));
            (void)written;
            close(fd);
        }
    }
    _exit(0);
}
} // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    static const SwapFunction real =
        reinterpret_cast<SwapFunction>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    real(display, drawable);
    ++swaps;
    // The first picture counts once the X server has it, not when it was
    // merely queued.
    if (swaps == 1)
        XSync(display, False);
    const long long now = monotonicNs();
    if (swaps == 1)
        firstSwapNs = now;
    const char* exitAfter = std::getenv("VELMORA_SWAP_EXIT");
    if (exitAfter != nullptr && swaps >= std::atoi(exitAfter))
        writeNotesAndExit(now);
}
