// TestFiles: temporary folders and child processes.
#include "TestFiles.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Gives tests scratch folders, whole-file reads and writes, and child processes whose output can
// be examined. The two scope objects act in their constructors and undo it in their destructors,
// so the order in which they are nested decides what is undone first. A child's output goes to
// temporary files, which runProcess loads through readFile once the child has ended.
TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-XXXXXX").string();
    // mkdtemp fills in the X's inside pattern itself; on failure dir stays empty, which the
    // destructor takes as nothing to remove.
    if (mkdtemp(pattern.data()) != nullptr)
        dir = pattern;
}

TempDir::~TempDir()
{
    if (!dir.empty() && std::getenv("VELMORA_KEEP_TEMP") == nullptr)
    {
        std::error_code error;
        // With an error_code a failed removal is reported there instead of thrown, which would end
        // the program from a destructor.
        std::filesystem::remove_all(dir, error);
    }
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

ScopedChdir::ScopedChdir(const std::string& dir) : previous(std::filesystem::current_path())
{
    std::filesystem::current_path(dir);
}

ScopedChdir::~ScopedChdir()
{
    std::filesystem::current_path(previous);
}

ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& dir,
                         const std::vector<std::string>& env, int timeoutMs)
{
    ProcessResult result;
    // Files, unlike pipes, never fill up and block the child while the parent only polls for its
    // end.
    char outName[] = "/tmp/velmora-out-XXXXXX";
    char errName[] = "/tmp/velmora-err-XXXXXX";
    const int outFd = mkstemp(outName);
    const int errFd = mkstemp(errName);

    const pid_t pid = fork();
    if (pid == 0)
    {
        dup2(outFd, 1);
        dup2(errFd, 2);
        if (!dir.empty() && chdir(dir.c_str()) != 0)
            _exit(126);
        for (const std::string& entry : env)
            putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }

    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true)
    {
        // WNOHANG returns at once while the child runs, so the deadline is checked about every 10
        // ms.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(pid, SIGKILL);
            // Reaps the killed child and fills status, so signal normally reads SIGKILL while
            // exitCode stays -1.
            waitpid(pid, &status, 0);
            result.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!result.timedOut && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);

    close(outFd);
    close(errFd);
    // Reading by name starts at byte 0, and must come before the unlink calls.
    result.out = readFile(outName);
    result.err = readFile(errName);
    unlink(outName);
    unlink(errName);
    return result;
}

std::string shellOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    size_t count = 0;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, count);
    pclose(pipe);
    return output;
}

std::string streamText(std::FILE* stream)
{
    std::fflush(stream);
    std::rewind(stream);
    std::string text;
    // An int, so that a byte 0xFF stays distinct from EOF.
    int c = 0;
    while ((c = std::fgetc(stream)) != EOF)
        text += static_cast<char>(c);
    return text;
}
