// TestFiles: temporary folders, files and child processes for tests.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with the
// object unless VELMORA_KEEP_TEMP is set.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return dir; }
    std::string file(const std::string& name) const { return dir + "/" + name; }

    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

private:
    std::string dir;
};

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
// Everything written so far to a stream opened for reading too (tmpfile).
std::string streamText(std::FILE* stream);

// Changes the working directory for its lifetime.
class ScopedChdir
{
public:
    explicit ScopedChdir(const std::string& dir);
    ~ScopedChdir();

private:
    std::string previous;
};

struct ProcessResult
{
    int exitCode = -1;   // -1 when killed by a signal or timed out
    int signal = 0;      // the signal that ended it, if any
    bool timedOut = false;
    std::string out;
    std::string err;
};

// Runs argv in dir with extra environment entries ("NAME=value"); kills it
// after timeoutMs. Standard output and error are captured.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& dir,
                         const std::vector<std::string>& env, int timeoutMs);

// Runs a shell command and returns its standard output.
std::string shellOutput(const std::string& command);
