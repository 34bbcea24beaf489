// LocalJobs: the llvmpipe threads each shard process is given, from the
// cores and LP_NUM_THREADS as llvmpipe itself reads it.
#include "app/LocalJobs.h"

#include <gtest/gtest.h>

#include <string>

TEST(LocalJobs, ThreadsAreSharedOutAsLlvmpipeTakesThem)
{
    const struct
    {
        int jobs;
        const char* given; // LP_NUM_THREADS, or null
        int cores;
        int each;
    } rows[] = {
        {2, nullptr, 8, 4},
        {3, nullptr, 8, 2},
        {8, nullptr, 2, 1},
        {2, "4", 16, 2},
        {1, "6", 2, 6},
        // What llvmpipe does not read as a count leaves the cores.
        {2, "", 8, 4},
        {2, "0", 8, 4},
        {2, "-4", 8, 4},
        {2, "4x", 8, 4},
        {2, "999999999999", 8, 4},
        // No more than llvmpipe starts.
        {2, "1000", 8, 32},
        {1, nullptr, 128, 32},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.jobs) + " jobs, LP_NUM_THREADS " +
                     (row.given != nullptr ? "'" + std::string(row.given) + "'" : "unset") + ", " +
                     std::to_string(row.cores) + " cores");
        EXPECT_EQ(LocalJobs::threadsEach(row.jobs, row.given, row.cores), row.each);
    }
}
