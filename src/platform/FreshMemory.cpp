// FreshMemory: start-up's heap, made resident in bulk before it is used.
#include "platform/FreshMemory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14; older kernels refuse it, which only costs the speed
#endif

namespace
{
// Above the largest block start-up makes (the star map's driver copy is
// 32 MiB), so that one comes from the prepared heap too.
constexpr int startupMmapThreshold = 256 << 20;
// Nothing goes back to the system while start-up is still allocating.
constexpr int startupTrimThreshold = 1 << 30;
// glibc's own largest thresholds, which its adaptive limits reach anyway
// once the first large block has been freed.
constexpr int runningMmapThreshold = 32 << 20;
constexpr int runningTrimThreshold = 64 << 20;
constexpr std::uintptr_t pageSize = 4096;
} // namespace

bool FreshMemory::active = false;

void FreshMemory::begin()
{
    mallopt(M_MMAP_THRESHOLD, startupMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, startupTrimThreshold);
    active = true;
}

void FreshMemory::prepare(std::size_t bytes)
{
    if (!active || bytes < 2 * pageSize)
        return;
    void* block = std::malloc(bytes);
    if (block == nullptr)
        return;
    // Only whole pages inside the block: its first and last page may hold
    // the allocator's own bookkeeping, which is resident already.
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t start = (first + pageSize - 1) & ~(pageSize - 1);
    const std::uintptr_t stop = (first + bytes) & ~(pageSize - 1);
    if (stop > start)
        madvise(reinterpret_cast<void*>(start), stop - start, MADV_POPULATE_WRITE);
    std::free(block);
}

void FreshMemory::end(std::size_t keep)
{
    if (!active)
        return;
    active = false;
    mallopt(M_MMAP_THRESHOLD, runningMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, runningTrimThreshold);
    malloc_trim(keep);
}

void FreshMemory::giveBackFreed()
{
    if (!active)
        malloc_trim(0);
}
