// JobsProgress: the one progress line of `--jobs` on a terminal. Each shard
// process writes its standard error into a pipe of its own, its progress as
// "progress DONE TOTAL" lines (RenderProgress's report for a parent); this
// draws the sum of them as one rewritten line and passes every other line
// of theirs on above it.
#pragma once

#include "offline/RenderProgress.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class JobsProgress
{
public:
    explicit JobsProgress(int processes);
    ~JobsProgress();
    JobsProgress(const JobsProgress&) = delete;
    JobsProgress& operator=(const JobsProgress&) = delete;

    // False, with nothing left open, when the pipes cannot be made.
    bool open();
    // The descriptor the index-th process (from 0) writes its standard
    // error to, and the one it must close.
    int writeEnd(int index) const { return pipes[static_cast<std::size_t>(index)].write; }
    int readEnd(int index) const { return pipes[static_cast<std::size_t>(index)].read; }
    // After the processes started: this process's copies of the write ends
    // go, so a pipe ends when its process does.
    void started();
    // Reads whatever the processes wrote, seconds after the render began.
    void poll(double seconds);
    // Reads what is left and closes the line.
    void finish(double seconds);

private:
    struct Pipe
    {
        int read = -1;
        int write = -1;
        std::string pending; // a line not yet ended
        std::size_t done = 0;
        std::size_t total = 0;
    };
    void take(Pipe& pipe, const std::string& line, double seconds);
    void redraw(double seconds);

    std::vector<Pipe> pipes;
    std::unique_ptr<Flight::RenderProgress> line;
    std::size_t lineTotal = 0;
};
