// JobsProgress: the pipes are read without blocking in the wait loop of
// LocalJobs; the overall line is made again when the totals first add up.
#include "app/JobsProgress.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

JobsProgress::JobsProgress(int processes) : pipes(static_cast<std::size_t>(processes)) {}

JobsProgress::~JobsProgress()
{
    for (Pipe& pipe : pipes)
    {
        if (pipe.read >= 0)
            ::close(pipe.read);
        if (pipe.write >= 0)
            ::close(pipe.write);
    }
}

bool JobsProgress::open()
{
    for (Pipe& pipe : pipes)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return false;
        pipe.read = ends[0];
        pipe.write = ends[1];
        ::fcntl(pipe.read, F_SETFL, ::fcntl(pipe.read, F_GETFL) | O_NONBLOCK);
    }
    return true;
}

void JobsProgress::started()
{
    for (Pipe& pipe : pipes)
    {
        if (pipe.write >= 0)
            ::close(pipe.write);
        pipe.write = -1;
    }
}

void JobsProgress::take(Pipe& pipe, const std::string& text, double seconds)
{
    std::size_t done = 0;
    std::size_t total = 0;
    char end = '\0';
    if (std::sscanf(text.c_str(), "progress %zu %zu%c", &done, &total, &end) == 2)
    {
        pipe.done = done;
        pipe.total = total;
        redraw(seconds);
        return;
    }
    // Another line of a process: above the progress line, drawn again
    // under it.
    if (line != nullptr)
        std::fputs("\r\033[K", stderr);
    std::fprintf(stderr, "%s\n", text.c_str());
    line.reset();
    redraw(seconds);
}

void JobsProgress::redraw(double seconds)
{
    // Once every process has said how many frames it makes.
    std::size_t done = 0;
    std::size_t total = 0;
    for (const Pipe& pipe : pipes)
    {
        if (pipe.total == 0)
            return;
        done += pipe.done;
        total += pipe.total;
    }
    if (line == nullptr || total != lineTotal)
    {
        line = std::make_unique<Flight::RenderProgress>(stderr, true, total);
        lineTotal = total;
    }
    line->frameDone(done, seconds);
}

void JobsProgress::poll(double seconds)
{
    for (Pipe& pipe : pipes)
    {
        char buffer[4096];
        ssize_t got = 0;
        while (pipe.read >= 0 && (got = ::read(pipe.read, buffer, sizeof buffer)) > 0)
        {
            pipe.pending.append(buffer, static_cast<std::size_t>(got));
            for (std::size_t end; (end = pipe.pending.find('\n')) != std::string::npos;)
            {
                const std::string text = pipe.pending.substr(0, end);
                pipe.pending.erase(0, end + 1);
                take(pipe, text, seconds);
            }
        }
        if (got == 0 && pipe.read >= 0)
        {
            ::close(pipe.read);
            pipe.read = -1;
        }
    }
}

void JobsProgress::finish(double seconds)
{
    // The processes have ended: what they wrote is all in the pipes.
    poll(seconds);
    for (Pipe& pipe : pipes)
        if (!pipe.pending.empty())
        {
            take(pipe, pipe.pending, seconds);
            pipe.pending.clear();
        }
    if (line != nullptr)
        line->finish();
}
