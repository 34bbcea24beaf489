// Shard: one task of a render spread over many: the index-th of count
// near-equal ranges of the video. The index and count are given ("3/16")
// or read from the scheduler that started the task: a Slurm job array
// (SLURM_ARRAY_TASK_ID counted from the array's first id in its step, and
// SLURM_ARRAY_TASK_COUNT) or a
// Kubernetes Indexed Job (JOB_COMPLETION_INDEX from 0, the count given as
// "auto/16", since the job does not tell its pods).
#pragma once

#include <functional>
#include <string>

namespace Flight
{

class Shard
{
public:
    // A variable of the environment, or nullptr when it is not set.
    using Environment = std::function<const char*(const char* name)>;

    // "I/N", "auto" or "auto/N".
    static bool parse(const std::string& text, Shard& shard, std::string& error);

    bool automatic() const { return fromScheduler; }
    // For an automatic shard: the index and count from the environment,
    // and in said one line on which variables they came from.
    bool resolve(const Environment& environment, std::string& said, std::string& error);

    int index() const { return number; }
    int count() const { return total; }

    // Where this shard's piece of the video at output goes:
    // "out.mp4.part-0003-of-0016".
    std::string partName(const std::string& output) const;
    static std::string partName(const std::string& output, int index, int count);

private:
    bool fromScheduler = false;
    int number = 1;
    int total = 1; // 0: automatic with no count given
};

} // namespace Flight
