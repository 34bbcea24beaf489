// FreshMemory: whether a prepared range is what the next allocation gets,
// resident before anything touches it, and whether the end of start-up
// gives unused prepared memory back. Each case runs in a child of its own,
// so it starts from a fresh heap.
#include "platform/FreshMemory.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr std::size_t MiB = std::size_t(1) << 20;

// The share of the block's whole pages that are resident, in percent.
int residentPercent(const void* block, std::size_t bytes)
{
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t start = (first + page - 1) & ~(page - 1);
    const std::uintptr_t stop = (first + bytes) & ~(page - 1);
    std::vector<unsigned char> pages((stop - start) / page);
    if (pages.empty() || mincore(reinterpret_cast<void*>(start), stop - start, pages.data()) != 0)
        return -1;
    std::size_t resident = 0;
    for (unsigned char flags : pages)
        resident += flags & 1u;
    return static_cast<int>(resident * 100 / pages.size());
}

struct Case
{
    const char* name;
    bool begun;         // FreshMemory::begin() first
    std::size_t ready;  // FreshMemory::prepare(ready)
    bool ended;         // FreshMemory::end() before the allocation
    std::size_t keep;   // what end() keeps at the heap's top
    std::size_t block;  // the allocation looked at, never written
    bool resident;      // expected: (nearly) all of it resident, or (nearly) none
};

const Case cases[] = {
    {"prepared block is resident", true, 32 * MiB, false, 0, 24 * MiB, true},
    {"without preparing, a fresh block is not", true, 0, false, 0, 24 * MiB, false},
    {"end gives unused prepared memory back", true, 32 * MiB, true, 0, 24 * MiB, false},
    {"end keeps what it is asked to keep", true, 32 * MiB, true, 24 * MiB, 20 * MiB, true},
};

// Runs in the child: the case's calls, then the share of the block that is
// resident, on standard error for the parent to match.
void runCase(const Case& c)
{
    if (c.begun)
        FreshMemory::begin();
    FreshMemory::prepare(c.ready);
    if (c.ended)
        FreshMemory::end(c.keep);
    void* block = std::malloc(c.block);
    std::fprintf(stderr, "resident %d%%\n", residentPercent(block, c.block));
    std::free(block);
    std::exit(0);
}
} // namespace

TEST(FreshMemoryTest, PreparedRangesAreWhatTheNextBlocksGet)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator stands in for the one tuned here";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // At least 95 % of the pages, or at most 5 %.
        const char* expected = c.resident ? "resident (9[5-9]|100)%" : "resident [0-5]%";
        EXPECT_EXIT(runCase(c), ::testing::ExitedWithCode(0), expected);
    }
}
