// TurnTakers: each probe gets a ready pipe and a go pipe on fixed
// descriptors and its output in a file of its own.
#include "TurnTakers.h"

#include "TestFiles.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// A probe that takes turns with another (see takeTurn in the probe).
struct TurnTaker
{
    pid_t pid = -1;
    int readyFd = -1;
    int goFd = -1;
    bool alive = false;
    std::string outPath;
};

const int childReadyFd = 10;
const int childGoFd = 11;

bool startTurnTaker(const std::vector<std::string>& args, const std::string& dir,
                    TurnTaker& taker)
{
    int ready[2] = {-1, -1};
    int go[2] = {-1, -1};
    char outName[] = "/tmp/velmora-bench-XXXXXX";
    const int outFd = mkstemp(outName);
    if (outFd < 0 || pipe2(ready, O_CLOEXEC) != 0 || pipe2(go, O_CLOEXEC) != 0)
        return false;
    taker.outPath = outName;
    taker.pid = fork();
    if (taker.pid == 0)
    {
        // dup2 leaves the copies open across exec; everything else closes.
        // Its messages go with its figures: only "@" lines are taken.
        dup2(outFd, 1);
        dup2(outFd, 2);
        dup2(ready[1], childReadyFd);
        dup2(go[0], childGoFd);
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        setenv("VELMORA_BENCH_TURN_FDS",
               (std::to_string(childReadyFd) + "," + std::to_string(childGoFd)).c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(outFd);
    close(ready[1]);
    close(go[0]);
    taker.readyFd = ready[0];
    taker.goFd = go[1];
    taker.alive = taker.pid > 0;
    return taker.alive;
}

// Blocks until the probe is at its next frame, or has ended.
void awaitReady(TurnTaker& taker)
{
    char ready = 0;
    if (taker.alive && read(taker.readyFd, &ready, 1) != 1)
        taker.alive = false;
}

bool finishTurnTaker(TurnTaker& taker, const char* what, Samples& samples)
{
    close(taker.readyFd);
    close(taker.goFd);
    int status = 0;
    waitpid(taker.pid, &status, 0);
    const std::string output = readFile(taker.outPath);
    unlink(taker.outPath.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        std::fprintf(stderr, "velmora_bench: the %s probe failed (status %d)\n%s", what, status,
                     output.c_str());
        return false;
    }
    samples.addProbeOutput(output);
    return true;
}

} // namespace

// Two probes frame by frame in turn: one runs while the other waits, so a
// burst of other work on the machine falls on both.
bool runInTurns(const std::vector<std::string>& args, const std::string& firstDir,
                Samples& firstSamples, const std::string& secondDir, Samples& secondSamples)
{
    TurnTaker takers[2];
    if (!startTurnTaker(args, firstDir, takers[0]) || !startTurnTaker(args, secondDir, takers[1]))
    {
        std::fprintf(stderr, "velmora_bench: cannot start the probes\n");
        return false;
    }
    awaitReady(takers[0]);
    awaitReady(takers[1]);
    while (takers[0].alive || takers[1].alive)
        for (TurnTaker& taker : takers)
        {
            if (!taker.alive)
                continue;
            const char go = 'g';
            if (write(taker.goFd, &go, 1) != 1)
                taker.alive = false;
            awaitReady(taker);
        }
    const bool first = finishTurnTaker(takers[0], "first", firstSamples);
    const bool second = finishTurnTaker(takers[1], "second", secondSamples);
    return first && second;
}
