// Shard: the index and count as given, or from a scheduler's environment
// (a table of Slurm job arrays and Kubernetes indexed jobs, good and bad),
// and the names the pieces go under.
#include "video/Shard.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using Flight::Shard;

namespace
{
using Variables = std::map<std::string, std::string>;

// Stands in for the process environment, so that rows need not change real variables. The returned
// function keeps a reference to the map, and the strings it hands out belong to the map, so the
// map must outlive both and stay unchanged meanwhile. A name not in the map gives null, as getenv
// does for an unset variable, which keeps unset apart from empty.
Shard::Environment environmentOf(const Variables& variables)
{
    return [&variables](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
}
} // namespace

// Taking a place has two steps: parse reads only the argument, and resolve then looks at the
// environment. Every argument here parses, so the refusals in the table all come from resolve.
TEST(Shard, TakesItsPlaceFromTheScheduler)
{
    // The expected index is the task's position in the array, counted from 1: (id - min) / step +
    // 1. Task 30 of 10-40:10 gives (30 - 10) / 10 + 1 = 3. A completion index starts at 0, so 7 is
    // shard 8 of 8 and 8 is already past the count. The count must agree with the ids too: 3 tasks
    // from 1 in steps of 1 would end at 3, so a last id of 9 is refused.
    const struct
    {
        const char* given;
        Variables variables;
        int index; // 0: refused with problem
        int count;
        // The note about where the place came from, or the problem when the row is refused. It is
        // empty for 3/16, because a place given outright wins over the task id that is also set
        // and needs no explaining.
        std::string said;
    } rows[] = {
        {"3/16", {{"SLURM_ARRAY_TASK_ID", "7"}}, 3, 16, ""},
        {"auto", {{"SLURM_ARRAY_TASK_ID", "1"}, {"SLURM_ARRAY_TASK_COUNT", "4"}, {"SLURM_ARRAY_TASK_MIN", "1"}},
         1, 4, "shard 1 of 4 from the Slurm job array (task 1 of 4)"},
        // An array numbered from 0, as --array=0-15 makes it.
        {"auto", {{"SLURM_ARRAY_TASK_ID", "15"}, {"SLURM_ARRAY_TASK_COUNT", "16"}, {"SLURM_ARRAY_TASK_MIN", "0"}},
         16, 16, "shard 16 of 16 from the Slurm job array (task 15 of 16)"},
        {"auto/16", {{"SLURM_ARRAY_TASK_ID", "5"}, {"SLURM_ARRAY_TASK_COUNT", "16"}, {"SLURM_ARRAY_TASK_MIN", "1"}},
         5, 16, "shard 5 of 16 from the Slurm job array (task 5 of 16)"},
        {"auto/8", {{"JOB_COMPLETION_INDEX", "0"}}, 1, 8,
         "shard 1 of 8 from the indexed job (completion index 0)"},
        {"auto/8", {{"JOB_COMPLETION_INDEX", "7"}}, 8, 8,
         "shard 8 of 8 from the indexed job (completion index 7)"},
        {"auto", {}, 0, 0, "--shard auto: neither SLURM_ARRAY_TASK_ID nor JOB_COMPLETION_INDEX is set"},
        {"auto", {{"JOB_COMPLETION_INDEX", "2"}}, 0, 0,
         "--shard auto: JOB_COMPLETION_INDEX is set but not the count; give it as --shard auto/N "
         "(the job's completions)"},
        {"auto/8", {{"JOB_COMPLETION_INDEX", "8"}}, 0, 0,
         "--shard auto/8: JOB_COMPLETION_INDEX=8 is past the count"},
        {"auto/8", {{"JOB_COMPLETION_INDEX", "-1"}}, 0, 0,
         "--shard auto: JOB_COMPLETION_INDEX='-1' is not a number"},
        {"auto", {{"SLURM_ARRAY_TASK_ID", "3"}}, 0, 0,
         "--shard auto: SLURM_ARRAY_TASK_ID without SLURM_ARRAY_TASK_COUNT"},
        {"auto/8", {{"SLURM_ARRAY_TASK_ID", "3"}, {"SLURM_ARRAY_TASK_COUNT", "4"}, {"SLURM_ARRAY_TASK_MIN", "1"}},
         0, 0, "--shard auto/8: the job array has 4 tasks"},
        // --array=1,5,9: not a run of ids this can share frames among.
        {"auto", {{"SLURM_ARRAY_TASK_ID", "9"}, {"SLURM_ARRAY_TASK_COUNT", "3"}, {"SLURM_ARRAY_TASK_MIN", "1"}},
         0, 0, "--shard auto: the job array's ids are not 1 to 3 in a row (task 9)"},
        // --array=1-5:2: tasks 1, 3 and 5.
        {"auto", {{"SLURM_ARRAY_TASK_ID", "1"}, {"SLURM_ARRAY_TASK_COUNT", "3"}, {"SLURM_ARRAY_TASK_MIN", "1"},
                  {"SLURM_ARRAY_TASK_MAX", "5"}, {"SLURM_ARRAY_TASK_STEP", "2"}},
         1, 3, "shard 1 of 3 from the Slurm job array (task 1 of 1-5:2)"},
        {"auto", {{"SLURM_ARRAY_TASK_ID", "3"}, {"SLURM_ARRAY_TASK_COUNT", "3"}, {"SLURM_ARRAY_TASK_MIN", "1"},
                  {"SLURM_ARRAY_TASK_MAX", "5"}, {"SLURM_ARRAY_TASK_STEP", "2"}},
         2, 3, "shard 2 of 3 from the Slurm job array (task 3 of 1-5:2)"},
        {"auto", {{"SLURM_ARRAY_TASK_ID", "5"}, {"SLURM_ARRAY_TASK_COUNT", "3"}, {"SLURM_ARRAY_TASK_MIN", "1"},
                  {"SLURM_ARRAY_TASK_MAX", "5"}, {"SLURM_ARRAY_TASK_STEP", "2"}},
         3, 3, "shard 3 of 3 from the Slurm job array (task 5 of 1-5:2)"},
        // --array=10-40:10 from 10.
        {"auto", {{"SLURM_ARRAY_TASK_ID", "30"}, {"SLURM_ARRAY_TASK_COUNT", "4"}, {"SLURM_ARRAY_TASK_MIN", "10"},
                  {"SLURM_ARRAY_TASK_MAX", "40"}, {"SLURM_ARRAY_TASK_STEP", "10"}},
         3, 4, "shard 3 of 4 from the Slurm job array (task 30 of 10-40:10)"},
        // An id off the step, or a last id that does not fit the count.
        {"auto", {{"SLURM_ARRAY_TASK_ID", "4"}, {"SLURM_ARRAY_TASK_COUNT", "3"}, {"SLURM_ARRAY_TASK_MIN", "1"},
                  {"SLURM_ARRAY_TASK_MAX", "5"}, {"SLURM_ARRAY_TASK_STEP", "2"}},
         0, 0, "--shard auto: the job array's ids are not 1 to 5 in steps of 2 (task 4)"},
        {"auto", {{"SLURM_ARRAY_TASK_ID", "5"}, {"SLURM_ARRAY_TASK_COUNT", "3"}, {"SLURM_ARRAY_TASK_MIN", "1"},
                  {"SLURM_ARRAY_TASK_MAX", "9"}, {"SLURM_ARRAY_TASK_STEP", "1"}},
         0, 0, "--shard auto: the job array's ids are not 1 to 3 in a row (task 5)"},
        {"auto", {{"SLURM_ARRAY_TASK_ID", "x"}, {"SLURM_ARRAY_TASK_COUNT", "3"}}, 0, 0,
         "--shard auto: SLURM_ARRAY_TASK_ID='x' is not a number"},
    };
    for (const auto& row : rows)
    {
        // Many rows share the argument auto, so the expected message is added to tell them apart
        // in a failure.
        SCOPED_TRACE(std::string(row.given) + ", row said '" + row.said + "'");
        Shard shard;
        std::string problem;
        // An assertion, since resolving a shard that was never read would say nothing about the
        // row. It ends the whole test, not just this row.
        ASSERT_TRUE(Shard::parse(row.given, shard, problem)) << problem;
        std::string said;
        // The lookup refers to this row's own variables, which live as long as the table, so it
        // stays valid throughout the call.
        const bool resolved = shard.resolve(environmentOf(row.variables), said, problem);
        if (row.index == 0)
        {
            EXPECT_FALSE(resolved);
            EXPECT_EQ(problem, row.said);
            // A refused row has no index or count to compare, so the checks below are for resolved
            // shards only.
            continue;
        }
        ASSERT_TRUE(resolved) << problem;
        EXPECT_EQ(shard.index(), row.index);
        EXPECT_EQ(shard.count(), row.count);
        EXPECT_EQ(said, row.said);
    }
}

// The index and count are padded to four digits, so for one output the names sort in the order of
// the shards, with 0003 before 0016. The second case fills all four digits, where no padding is
// left. The suffix goes after the full path, extension included, which puts a piece in the same
// folder as the output it belongs to.
TEST(Shard, PiecesAreNamedForTheirPlace)
{
    EXPECT_EQ(Shard::partName("/v/out.mp4", 3, 16), "/v/out.mp4.part-0003-of-0016");
    EXPECT_EQ(Shard::partName("out.mp4", 9999, 9999), "out.mp4.part-9999-of-9999");
}
