// JoinMode: paths are taken as given, from the folder the program was
// started in; nothing here moves into a run folder.
#include "app/JoinMode.h"

#include "offline/StopRequest.h"
#include "video/SegmentJoin.h"
#include "video/Soundtrack.h"

#include <chrono>
#include <csignal>
#include <cstdio>

JoinMode::JoinMode(const std::string& outputPath, const std::vector<std::string>& partPaths,
                   const std::string& soundPath)
    : output(outputPath), parts(partPaths), sound(soundPath)
{
}

int JoinMode::run()
{
    // Before the video libraries start any thread, which then hold the
    // signals back too.
    Flight::StopRequest stop;
    return run([&stop] { return stop.asked(); });
}

int JoinMode::run(const std::function<bool()>& stopAsked)
{
    const auto start = std::chrono::steady_clock::now();
    Flight::SegmentJoin join(output);
    std::string error;
    // Refused before anything is read or written.
    if (!sound.empty() && !Flight::Soundtrack::check(sound, error))
    {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return 1;
    }
    if (!sound.empty())
        join.addSoundtrack(sound);
    if (parts.empty())
    {
        if (!join.findParts(error))
        {
            std::fprintf(stderr, "velmora: %s\n", error.c_str());
            return 1;
        }
    }
    else
        join.useParts(parts);
    join.stopWhen(stopAsked);
    const bool joined = join.run(error);
    if (!joined && join.stopped())
    {
        std::fprintf(stderr, "velmora: stopped before the join was done, nothing written\n");
        return 128 + SIGINT;
    }
    if (!joined)
    {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "velmora: %zu frames of %zu pieces joined into %s in %.2f s\n",
                 join.frames(), join.partPaths().size(), output.c_str(), seconds);
    return 0;
}
