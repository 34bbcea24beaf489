// ProcessMemory: /proc/self/status and the allocator's own count.
#include "ProcessMemory.h"

#include <malloc.h>

#include <fstream>
#include <string>

long statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    long kib = 0;
    // Goes word by word, so field must equal a whole token, colon included: "VmRSS" alone finds
    // nothing. The number is the token right after it.
    while (status >> word)
        if (word == field && status >> kib)
            return kib;
    return 0;
}

double heapInUseBytes()
{
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd);
}
