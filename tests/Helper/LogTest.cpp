// Log: the exact bytes of both layouts in log.txt and on standard error,
// from a real process that starts with no log.
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace
{
ProcessResult probe(const TempDir& dir, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {LOG_PROBE};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProcess(argv, dir.path(), {}, 10000);
}

TEST(Log, WritesBothLayoutsByteForByte)
{
    TempDir dir;
    const ProcessResult run = probe(dir, {"NORMAL", "Application Start", "normal",
                                          "lower case level", "NORMAL", "100% done %s %d",
                                          "NORMAL", "", "WARN", ""});
    ASSERT_EQ(run.exitCode, 0);
    const std::string expected = "NORMAL  Application Start\n"
                                 "normal   probe.cpp:42   lower case level \n"
                                 "NORMAL  100% done %s %d\n"
                                 "NORMAL  \n"
                                 "WARN   probe.cpp:42    \n";
    EXPECT_EQ(readFile(dir.file("log.txt")), expected);
    EXPECT_EQ(run.err, expected) << "every message also goes to standard error";
}

TEST(Log, EveryStartReplacesTheFile)
{
    TempDir dir;
    writeFile(dir.file("log.txt"), "old line that must go\nand another\n");
    ASSERT_EQ(probe(dir, {"NORMAL", "first run"}).exitCode, 0);
    ASSERT_EQ(probe(dir, {"NORMAL", "second run"}).exitCode, 0);
    EXPECT_EQ(readFile(dir.file("log.txt")), "NORMAL  second run\n");
}
} // namespace
