// LocalJobs: `--jobs N`, a render in N shard processes on this machine, its
// MP4 pieces then joined and removed. llvmpipe draws with a thread a core;
// the cores are shared out among the processes through LP_NUM_THREADS, so
// N processes do not each start a thread on every core.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace Flight
{
class StopRequest;
}

class LocalJobs
{
public:
    // arguments: the program's render options for one process, without
    // --jobs and --shard.
    LocalJobs(const std::vector<std::string>& arguments, int jobs);

    // Runs the shards and, for a video, joins them into output. The exit
    // status: 0, 1 (a shard or the join failed, said on the standard
    // error) or 130 (stopped; pieces of a video are not kept).
    int run(const std::string& output, Flight::StopRequest& stop);
    // A sound file the join puts with the video (the shards take none).
    void addSoundtrack(const std::string& path) { sound = path; }

    // llvmpipe threads for each of jobs processes: the threads one process
    // would have (LP_NUM_THREADS if it is a count, else the cores this
    // process may run on) shared out, at least one each and no more than
    // llvmpipe starts.
    static int threadsEach(int jobs, const char* given, int cores);
    // The cores this process may run on.
    static int usableCores();

private:
    std::vector<std::string> base;
    int count;
    std::string sound;
};
