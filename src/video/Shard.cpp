// Shard: a scheduler's variables are checked as strictly as the command
// line, so a task never renders a range it was not given.
#include "video/Shard.h"

#include <cstdio>

namespace Flight
{

namespace
{
// Turns a shard written as text, or the variables of a job scheduler, into a number from 1 to a
// total, and builds the names of the pieces from the two. parse fills a Shard from the text; one
// it marks as automatic still needs resolve, which takes its place from the environment, before
// its index, count and part name mean anything. Both return false with one line in error when they
// refuse. parseCount reads the numbers for both, and maxShards bounds the total in both.
const int maxShards = 9999; // what four digits of a part's name hold

// Takes digits alone: a sign, a space or an empty text is refused. At most six digits keep the
// result at 999999 or below, so the sum cannot overflow an int.
bool parseCount(const std::string& text, int& value)
{
    if (text.empty() || text.size() > 6)
        return false;
    int read = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        read = read * 10 + (c - '0');
    }
    value = read;
    return true;
}
} // namespace

bool Shard::parse(const std::string& text, Shard& shard, std::string& error)
{
    const std::string::size_type slash = text.find('/');
    const std::string left = text.substr(0, slash);
    // Filled apart from the caller's shard, which stays as it was when the text is refused.
    Shard read;
    read.fromScheduler = left == "auto";
    if (read.fromScheduler)
        read.total = 0;
    bool good = read.fromScheduler || parseCount(left, read.number);
    // The first slash alone splits, so "3/16/2" is refused because its count would be "16/2".
    // Without a slash just "auto" passes: "3" names no total.
    if (slash != std::string::npos)
        good = good && parseCount(text.substr(slash + 1), read.total);
    else
        good = good && read.fromScheduler;
    if (!good || (!read.fromScheduler && (read.number < 1 || read.number > read.total)) ||
        (slash != std::string::npos && (read.total < 1 || read.total > maxShards)))
    {
        error = "bad shard '" + text + "' (I/N with 1 <= I <= N <= " + std::to_string(maxShards) +
                ", auto, or auto/N)";
        return false;
    }
    shard = read;
    return true;
}

bool Shard::resolve(const Environment& environment, std::string& said, std::string& error)
{
    if (!fromScheduler)
        return true;
    // An unset variable gives false with error untouched, a malformed one gives false with error
    // filled in.
    const auto read = [&](const char* name, int& value) {
        const char* text = environment(name);
        if (text == nullptr)
            return false;
        if (!parseCount(text, value))
        {
            error = "--shard auto: " + std::string(name) + "='" + text + "' is not a number";
            return false;
        }
        return true;
    };
    int id = 0;
    int found = 0;
    if (environment("SLURM_ARRAY_TASK_ID") != nullptr)
    {
        int first = 0;
        if (!read("SLURM_ARRAY_TASK_ID", id) || !read("SLURM_ARRAY_TASK_COUNT", found))
        {
            // The id is known to be set, so if error is still empty it is the count that is
            // absent. This relies on error being empty when resolve is called.
            if (error.empty())
                error = "--shard auto: SLURM_ARRAY_TASK_ID without SLURM_ARRAY_TASK_COUNT";
            return false;
        }
        if (environment("SLURM_ARRAY_TASK_MIN") != nullptr && !read("SLURM_ARRAY_TASK_MIN", first))
            return false;
        // --array=1-9:2 numbers its tasks 1, 3, 5, 7 and 9.
        int step = 1;
        if (environment("SLURM_ARRAY_TASK_STEP") != nullptr &&
            !read("SLURM_ARRAY_TASK_STEP", step))
            return false;
        // A step of 0 would divide by zero below.
        step = step > 0 ? step : 1;
        // Six digits each at most: the product is held in 64 bits.
        const long long expectedLast = first + static_cast<long long>(found - 1) * step;
        int last = 0;
        if (environment("SLURM_ARRAY_TASK_MAX") != nullptr && !read("SLURM_ARRAY_TASK_MAX", last))
            return false;
        // The id alone does not show a gap: in --array=1,2,5 task 2 looks right, but three tasks
        // from 1 should end at 3 while the highest id is 5, so the array is refused. Testing id <
        // first beforehand keeps the remainder and quotient from being negative.
        if (id < first || (id - first) % step != 0 || (id - first) / step >= found ||
            (environment("SLURM_ARRAY_TASK_MAX") != nullptr && last != expectedLast))
        {
            error = "--shard auto: the job array's ids are not " + std::to_string(first) + " to " +
                    std::to_string(expectedLast) +
                    (step > 1 ? " in steps of " + std::to_string(step) : std::string(" in a row")) +
                    " (task " + std::to_string(id) + ")";
            return false;
        }
        if (total != 0 && total != found)
        {
            error = "--shard auto/" + std::to_string(total) + ": the job array has " +
                    std::to_string(found) + " tasks";
            return false;
        }
        // With --array=1-9:2 task 5 becomes (5 - 1) / 2 + 1 = 3, of 5.
        number = (id - first) / step + 1;
        total = found;
        said = "shard " + std::to_string(number) + " of " + std::to_string(total) +
               " from the Slurm job array (task " + std::to_string(id) + " of " +
               (step > 1 ? std::to_string(first) + "-" + std::to_string(expectedLast) + ":" +
                               std::to_string(step)
                         : std::to_string(found)) +
               ")";
    }
    else if (environment("JOB_COMPLETION_INDEX") != nullptr)
    {
        if (!read("JOB_COMPLETION_INDEX", id))
            return false;
        if (total == 0)
        {
            error = "--shard auto: JOB_COMPLETION_INDEX is set but not the count; give it as "
                    "--shard auto/N (the job's completions)";
            return false;
        }
        if (id >= total)
        {
            error = "--shard auto/" + std::to_string(total) +
                    ": JOB_COMPLETION_INDEX=" + std::to_string(id) + " is past the count";
            return false;
        }
        number = id + 1;
        said = "shard " + std::to_string(number) + " of " + std::to_string(total) +
               " from the indexed job (completion index " + std::to_string(id) + ")";
    }
    else
    {
        error = "--shard auto: neither SLURM_ARRAY_TASK_ID nor JOB_COMPLETION_INDEX is set";
        return false;
    }
    // A count given after "auto/" was bounded by parse; one taken from a job array is bounded
    // here.
    if (total > maxShards)
    {
        error = "--shard auto: " + std::to_string(total) + " tasks, more than " +
                std::to_string(maxShards) + " shards";
        return false;
    }
    // The place is now fixed, so a second resolve returns true at once and changes nothing.
    fromScheduler = false;
    return true;
}

std::string Shard::partName(const std::string& output) const
{
    return partName(output, number, total);
}

std::string Shard::partName(const std::string& output, int index, int count)
{
    // Two ints of 32 bits at their longest make 32 characters and the closing zero, so the name is
    // not cut short.
    char tail[40];
    std::snprintf(tail, sizeof tail, ".part-%04d-of-%04d", index, count);
    return output + tail;
}

} // namespace Flight
