// LocalJobs: the shards are this very program started again, so a shard of
// --jobs is exactly a shard of a cluster's job array.
#include "app/LocalJobs.h"

#include "app/JobsProgress.h"
#include "offline/RenderProgress.h"

#include "video/Mp4Output.h"
#include "video/OutputKind.h"
#include "video/SegmentJoin.h"
#include "video/Shard.h"
#include "offline/StopRequest.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Starts one child process per shard with posix_spawn, waits for them all, then joins their video
// pieces and deletes them. Control runs straight through run(): it builds a shared environment,
// spawns, polls until no child is left, and only then judges the result. The progress pipes are
// used only when standard error is a terminal; otherwise the children write to the inherited one.
extern char** environ;

namespace
{
const int stoppedStatus = 128 + SIGINT;
// The most drawing threads llvmpipe starts, whatever it is asked for.
const int llvmpipeThreads = 32;
} // namespace

LocalJobs::LocalJobs(const std::vector<std::string>& arguments, int jobs)
    : base(arguments), count(jobs)
{
}

// With 64 threads and 3 jobs each gets 21; 4 threads over 8 jobs divide to 0 and are raised to 1;
// 96 over 2 give 48, cut to 32.
int LocalJobs::threadsEach(int jobs, const char* given, int cores)
{
    // A plain count only, as llvmpipe reads it; anything else is ignored
    // as llvmpipe ignores it.
    int threads = cores;
    // The limit of six digits keeps atoi far from overflow, and the digit test turns away signs,
    // blanks and suffixes. "0" passes both, so the value is tested as well.
    if (given != nullptr && given[0] != '\0' && std::strlen(given) <= 6 &&
        std::strspn(given, "0123456789") == std::strlen(given) && std::atoi(given) > 0)
        threads = std::atoi(given);
    const int each = threads / (jobs > 0 ? jobs : 1);
    return std::clamp(each, 1, llvmpipeThreads);
}

int LocalJobs::usableCores()
{
    // The affinity mask counts only the cores this process is allowed, which can be fewer than are
    // online; the online count is the fallback when the mask cannot be read.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return CPU_COUNT(&set);
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

int LocalJobs::run(const std::string& output, Flight::StopRequest& stop)
{
    const int threads = threadsEach(count, std::getenv("LP_NUM_THREADS"), usableCores());
    std::vector<std::string> environment;
    const std::string reporting = std::string(Flight::RenderProgress::parentVariable) + "=";
    // Both variables are dropped before being set anew, so no child sees two entries of one name,
    // nor an inherited reporting request when there are no pipes. Comparing up to and including
    // "=" spares variables whose names merely begin alike.
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "LP_NUM_THREADS=", 15) != 0 &&
            std::strncmp(*entry, reporting.c_str(), reporting.size()) != 0)
            environment.push_back(*entry);
    environment.push_back("LP_NUM_THREADS=" + std::to_string(threads));
    // On a terminal the processes' lines come through pipes, so that their
    // progress is one line instead of each rewriting the same one.
    JobsProgress progress(count);
    const bool oneLine = isatty(STDERR_FILENO) != 0 && progress.open();
    if (oneLine)
        environment.push_back(reporting + "1");
    // These pointers reach into the strings of environment, so nothing may be added to it from
    // here on: growth could move the strings.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(&entry[0]);
    envp.push_back(nullptr);
    std::fprintf(stderr, "velmora: %d processes of %d drawing threads each\n", count, threads);

    // The children start with the stop signals held back, as this process
    // holds them; their own stop request asks for them the same way.
    std::vector<pid_t> children;
    for (int i = 1; i <= count; ++i)
    {
        std::vector<std::string> words = base;
        words.insert(words.begin(), "velmora");
        words.push_back("--shard");
        words.push_back(std::to_string(i) + "/" + std::to_string(count));
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(&word[0]);
        argv.push_back(nullptr);
        pid_t pid = 0;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (oneLine)
            posix_spawn_file_actions_adddup2(&actions, progress.writeEnd(i - 1), STDERR_FILENO);
        // posix_spawn returns the error number itself and does not report through errno, hence
        // strerror(spawned) below.
        const int spawned =
            posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
        {
            std::fprintf(stderr, "velmora: cannot start shard %d of %d: %s\n", i, count,
                         std::strerror(spawned));
            // The shards already running are asked to end, but still have to be reaped by the loop
            // below; the short list of children marks the run as failed.
            for (const pid_t started : children)
                kill(started, SIGTERM);
            break;
        }
        children.push_back(pid);
    }
    progress.started();
    const auto start = std::chrono::steady_clock::now();
    const auto seconds = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    bool failed = static_cast<int>(children.size()) != count;
    bool stopped = false;
    std::size_t running = children.size();
    std::vector<bool> ended(children.size(), false);
    while (running > 0)
    {
        if (!stopped && stop.asked())
        {
            stopped = true;
            // A reaped child's number may already belong to another process, so ended ones are
            // never signalled.
            for (std::size_t i = 0; i < children.size(); ++i)
                if (!ended[i])
                    kill(children[i], SIGINT);
        }
        for (std::size_t i = 0; i < children.size(); ++i)
        {
            int status = 0;
            // With WNOHANG, waitpid returns 0 for a child still running, so one slow shard does
            // not hold up the others or the stop check.
            if (ended[i] || waitpid(children[i], &status, WNOHANG) != children[i])
                continue;
            ended[i] = true;
            --running;
            // A death by signal is folded into the shell's numbering: killed by SIGINT (2) gives
            // 130, the same as a child that exits with 130 itself, while SIGTERM (15) gives 143
            // and counts as a failure.
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            if (code == stoppedStatus)
                stopped = true;
            else if (code != 0)
                failed = true;
        }
        // Polled on each pass because a pipe holds a limited amount, and a child writing to a full
        // one would block.
        if (oneLine)
            progress.poll(seconds());
        if (running > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (oneLine)
        progress.finish(seconds());
    // Failure is tested before the stop, so a run with both returns 1.
    if (failed)
    {
        std::fprintf(stderr, "velmora: a shard failed; %s is not complete\n", output.c_str());
        return 1;
    }
    if (stopped)
        return stoppedStatus;
    if (!Flight::OutputKind::isVideo(output))
        return 0;

    Flight::SegmentJoin join(output);
    std::vector<std::string> parts;
    // Shards count from 1 here as in the spawn loop, so the pieces are listed in shard order.
    for (int i = 1; i <= count; ++i)
        parts.push_back(Flight::Shard::partName(output, i, count));
    join.useParts(parts);
    if (!sound.empty())
        join.addSoundtrack(sound);
    std::string error;
    if (!join.run(error))
    {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return 1;
    }
    // Reached only after a successful join; when it fails, the pieces stay on disk.
    for (const std::string& part : parts)
        ::unlink(part.c_str());
    std::fprintf(stderr, "velmora: %zu frames of %d pieces joined into %s\n", join.frames(), count,
                 output.c_str());
    return 0;
}
