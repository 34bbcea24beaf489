// Log: the exact bytes of both layouts in log.txt and on standard error,
// from a real process that starts with no log; and a log.txt that cannot
// be written, which costs the file and nothing else.
#include "AppRun.h"
#include "FixtureAssets.h"
#include "TestFiles.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
ProcessResult probe(const TempDir& dir, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {LOG_PROBE};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProcess(argv, dir.path(), {}, 10000);
}

// Where the process runs: as usual, and where /proc is not mounted (a
// container or a chroot), which the file must not need.
struct Place
{
    const char* name;
    std::vector<std::string> wrapper; // run before the probe
    // A sanitizer build's leak check reads /proc at exit and cannot run
    // without it, and its runtime says so on standard error.
    std::vector<std::string> env;
};

const Place places[] = {
    {"as usual", {}, {}},
    {"without /proc",
     {"/usr/bin/unshare", geteuid() == 0 ? "--mount" : "--map-root-user", "--mount", "--", "/bin/sh",
      "-c", "mount -t tmpfs none /proc && test ! -e /proc/self && exec \"$0\" \"$@\""},
     {"ASAN_OPTIONS=detect_leaks=0:verbosity=0"}},
};

TEST(Log, WritesBothLayoutsByteForByte)
{
    for (const Place& place : places)
    {
        SCOPED_TRACE(place.name);
        TempDir dir;
        std::vector<std::string> argv = place.wrapper;
        for (const char* arg : {LOG_PROBE, "NORMAL", "Application Start", "normal", "lower case level",
                                "NORMAL", "100% done %s %d", "NORMAL", "", "WARN", ""})
            argv.push_back(arg);
        const ProcessResult run = runProcess(argv, dir.path(), place.env, 10000);
        if (!place.wrapper.empty() && run.exitCode != 0 && run.err.find("unshare") != std::string::npos)
            GTEST_SKIP() << "no mount namespace to be had here: " << run.err;
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string expected = "NORMAL  Application Start\n"
                                     "normal   probe.cpp:42   lower case level \n"
                                     "NORMAL  100% done %s %d\n"
                                     "NORMAL  \n"
                                     "WARN   probe.cpp:42    \n";
        EXPECT_EQ(readFile(dir.file("log.txt")), expected);
        // Every message also goes to standard error, after anything the
        // runtime itself has to say there.
        ASSERT_GE(run.err.size(), expected.size());
        EXPECT_EQ(run.err.substr(run.err.size() - expected.size()), expected);
    }
}

TEST(Log, EveryStartReplacesTheFile)
{
    TempDir dir;
    writeFile(dir.file("log.txt"), "old line that must go\nand another\n");
    ASSERT_EQ(probe(dir, {"NORMAL", "first run"}).exitCode, 0);
    ASSERT_EQ(probe(dir, {"NORMAL", "second run"}).exitCode, 0);
    EXPECT_EQ(readFile(dir.file("log.txt")), "NORMAL  second run\n");
}

// A log.txt that is a symbolic link is someone else's: neither what it
// points at nor a file at a dangling target is written; the lines go to
// standard error only.
TEST(Log, NeverFollowsALink)
{
    struct Case
    {
        const char* name;
        bool targetExists;
    };
    for (const Case& c : {Case{"a link to a file the user can write", true}, Case{"a dangling link", false}})
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.targetExists)
            writeFile(dir.file("precious"), "the user's own words\n");
        ASSERT_EQ(symlink(dir.file("precious").c_str(), dir.file("log.txt").c_str()), 0);
        const ProcessResult run = probe(dir, {"NORMAL", "first"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "NORMAL  first\n");
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file("log.txt")));
        if (c.targetExists)
            EXPECT_EQ(readFile(dir.file("precious")), "the user's own words\n");
        else
            EXPECT_FALSE(std::filesystem::exists(dir.file("precious")));
    }
}

// ---- a log.txt that cannot be written ----------------------------------

struct UnwritableLog
{
    const char* name;
    std::function<void(const TempDir&)> make;
    bool readOnlyFolder;
};

const UnwritableLog unwritableLogs[] = {
    {"read-only folder", [](const TempDir& dir) { chmod(dir.path().c_str(), 0555); }, true},
    {"a directory",
     [](const TempDir& dir) { std::filesystem::create_directory(dir.file("log.txt")); }, false},
    {"a full disk",
     [](const TempDir& dir) { ASSERT_EQ(symlink("/dev/full", dir.file("log.txt").c_str()), 0); },
     false},
    // Opening it for writing would wait for a reader for ever.
    {"a FIFO nobody reads",
     [](const TempDir& dir) { ASSERT_EQ(mkfifo(dir.file("log.txt").c_str(), 0600), 0); }, false},
};

void PrintTo(const UnwritableLog& c, std::ostream* out)
{
    *out << c.name;
}

// Permissions do not stop the superuser: in a read-only folder the
// program then runs as nobody, from a copy inside that folder (the build
// folder may be closed to other users) and without the leak check, whose
// suppression file may be closed to them as well. Call before make().
std::vector<std::string> asUserWhoCannotWrite(const UnwritableLog& c, const TempDir& dir,
                                              std::vector<std::string> argv)
{
    if (!c.readOnlyFolder || geteuid() != 0)
        return argv;
    const std::string copy = dir.file(std::filesystem::path(argv[0]).filename().string());
    std::filesystem::copy_file(argv[0], copy);
    argv[0] = copy;
    argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                               "env", "LSAN_OPTIONS=detect_leaks=0"});
    return argv;
}

std::string testName(const char* text)
{
    std::string name;
    for (const char* p = text; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

class UnwritableLogFile : public ::testing::TestWithParam<UnwritableLog>
{
protected:
    static void SetUpTestSuite() { server = new Xvfb(1024, 768); }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    static Xvfb* server;
};
Xvfb* UnwritableLogFile::server = nullptr;

TEST_P(UnwritableLogFile, TheLinesStillReachStandardError)
{
    TempDir dir;
    const std::vector<std::string> argv =
        asUserWhoCannotWrite(GetParam(), dir, {LOG_PROBE, "NORMAL", "first", "WARN", "second"});
    GetParam().make(dir);
    const ProcessResult run = runProcess(argv, dir.path(), {}, 10000);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "NORMAL  first\nWARN   probe.cpp:42   second \n");
    EXPECT_FALSE(std::filesystem::is_regular_file(dir.file("log.txt"))) << "the log was writable";
}

// The real program in a folder of small assets: it builds its scene and
// is still drawing frames two seconds after its last start-up line.
TEST_P(UnwritableLogFile, TheProgramStartsAndRuns)
{
    ASSERT_FALSE(server->display().empty());
    TempDir dir;
    writeFixtureRunDir(dir.path());
    const std::vector<std::string> argv = asUserWhoCannotWrite(GetParam(), dir, {VELMORA_BINARY});
    GetParam().make(dir);
    TempDir outputs;
    Launch launch;
    launch.outputDir = outputs.path();
    launch.binary = argv[0];
    launch.args.assign(argv.begin() + 1, argv.end());
    AppRun run(dir.path(), server->display(), {}, launch);
    const std::string started = "NORMAL  Application Start\n"
                                "NORMAL  Default Config set\n"
                                "NORMAL  Ready for OpenGL 2.0\n"
                                "NORMAL  Init Complete, entering main loop\n";
    for (int i = 0; i < 600 && run.running() && run.errors() != started; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_TRUE(run.running()) << "ended with status " << run.wait(0);
    EXPECT_EQ(run.errors(), started);
    EXPECT_EQ(run.output(), "");
    EXPECT_FALSE(std::filesystem::is_regular_file(dir.file("log.txt"))) << "the log was writable";
    chmod(dir.path().c_str(), 0700);
}

INSTANTIATE_TEST_SUITE_P(Table, UnwritableLogFile, ::testing::ValuesIn(unwritableLogs),
                         [](const ::testing::TestParamInfo<UnwritableLog>& param) {
                             return testName(param.param.name);
                         });
} // namespace
