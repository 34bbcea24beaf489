// A soundtrack with the real binary: the video's sound is AAC, as long as
// its pictures and not silent, made by one process, by --jobs and by a
// join of pieces; a sound shorter than the video ends where it ends; and a
// file that is no sound is refused in one line before anything is made.
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
// Runs the binary with three variables removed from its environment, so a result can't depend on
// the desktop or batch job the tests happen to run under.
ProcessResult velmora(const std::vector<std::string>& args, const std::string& dir)
{
    std::vector<std::string> argv = {"env", "-u", "DISPLAY", "-u", "SLURM_ARRAY_TASK_ID",
                                     "-u", "JOB_COMPLETION_INDEX", VELMORA_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProcess(argv, dir, {}, 300000);
}

// Gives -1 when ffprobe prints nothing, as for a file without that stream, so a missing stream
// fails the duration checks instead of passing as a length.
double streamSeconds(const std::string& video, const char* stream)
{
    const std::string line = shellOutput(std::string("ffprobe -v error -select_streams ") + stream +
                                         " -show_entries stream=duration -of csv=p=0 '" + video +
                                         "'");
    return line.empty() ? -1.0 : std::atof(line.c_str());
}

// The sound's mean level in dB as ffmpeg measures it decoded; far below
// -60 is silence.
double meanLevel(const std::string& video)
{
    // ffmpeg reports the level on stderr at its normal log level, hence the redirect and no "-v
    // error" here.
    const std::string said = shellOutput("ffmpeg -hide_banner -nostats -i '" + video +
                                         "' -map 0:a -af volumedetect -f null - 2>&1");
    const std::string::size_type at = said.find("mean_volume: ");
    // 13 is the length of "mean_volume: ", so atof starts at the number. With no report the result
    // is -200, which fails the loudness check as silence would.
    return at == std::string::npos ? -200.0 : std::atof(said.c_str() + at + 13);
}

// Keyframes at 0 and 4 seconds: at the 10 frames a second render() asks for, both ends included,
// that is 41 frames, or 4.1 seconds of pictures.
const char* const path = "velmora-path 1\nsize 64 64\n0 free 0 0 150 0 0 0\n4 free 0 0 140 0 0 0\n";
} // namespace

class Soundtrack : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so no test goes on without its
    // sounds.
    void SetUp() override
    {
        writeFile(dir.file("move.path"), path);
        // Six seconds of a tone for a four-second video, and one second.
        ASSERT_EQ(std::system(("ffmpeg -v error -f lavfi -i sine=frequency=440:duration=6 -ac 1 "
                               "-ar 44100 '" + dir.file("tone.wav") + "'").c_str()), 0);
        ASSERT_EQ(std::system(("ffmpeg -v error -f lavfi -i sine=frequency=300:duration=1 '" +
                               dir.file("short.flac") + "'").c_str()), 0);
    }
    ProcessResult render(const std::string& output, const std::vector<std::string>& more) const
    {
        std::vector<std::string> args = {"--render", dir.file("move.path"), "--output", output,
                                         "--size", "160x90", "--fps", "10"};
        args.insert(args.end(), more.begin(), more.end());
        return velmora(args, dir.path());
    }
    // gtest builds a new fixture for each test, so each starts in its own directory with only
    // SetUp's files.
    TempDir dir;
};

TEST_F(Soundtrack, IsAacAsLongAsThePicturesAndNotSilentHoweverMade)
{
    const std::string tone = dir.file("tone.wav");
    ASSERT_EQ(render(dir.file("alone.mp4"), {"--audio", tone}).exitCode, 0);
    const ProcessResult jobs = render(dir.file("jobs.mp4"), {"--audio", tone, "--jobs", "2"});
    ASSERT_EQ(jobs.exitCode, 0) << jobs.err;
    // Both shards and the join below name the same output; the pieces have to be there before the
    // join runs.
    for (const char* shard : {"1/2", "2/2"})
        ASSERT_EQ(render(dir.file("joined.mp4"), {"--shard", shard, "--audio", tone}).exitCode, 0);
    const ProcessResult join = velmora({"--join", dir.file("joined.mp4"), "--audio", tone}, dir.path());
    ASSERT_EQ(join.exitCode, 0) << join.err;
    ASSERT_EQ(render(dir.file("prores.mov"), {"--audio", tone}).exitCode, 0);

    for (const char* name : {"alone.mp4", "jobs.mp4", "joined.mp4", "prores.mov"})
    {
        const std::string video = dir.file(name);
        // The whole output is compared, so a second sound stream would fail too. The tone is mono,
        // yet two channels are expected.
        EXPECT_EQ(shellOutput("ffprobe -v error -select_streams a -show_entries "
                              "stream=codec_name,channels -of csv=p=0 '" + video + "'"),
                  "aac,2\n")
            << name;
        const double pictures = streamSeconds(video, "v");
        EXPECT_NEAR(pictures, 4.1, 0.01) << name;
        // AAC is stored in whole blocks of samples, so the lengths can't agree exactly; a tone
        // left uncut at 6 seconds would still miss by 1.9.
        EXPECT_NEAR(streamSeconds(video, "a"), pictures, 0.1) << name;
        EXPECT_GT(meanLevel(video), -30.0) << name << ": silent";
    }
}

TEST_F(Soundtrack, AShorterSoundEndsWhereItEndsAndNoSoundIsRefused)
{
    ASSERT_EQ(render(dir.file("short.mp4"), {"--audio", dir.file("short.flac")}).exitCode, 0);
    EXPECT_NEAR(streamSeconds(dir.file("short.mp4"), "a"), 1.0, 0.1);
    // The short sound must not cut the pictures, which keep all 41 frames.
    EXPECT_NEAR(streamSeconds(dir.file("short.mp4"), "v"), 4.1, 0.01);

    writeFile(dir.file("words.txt"), "not a sound at all\n");
    const struct
    {
        const char* file;
        std::vector<std::string> more;
    } rows[] = {{"missing.wav", {}}, {"words.txt", {}}, {"words.txt", {"--jobs", "2"}},
                {"move.path", {"--shard", "1/2"}}};
    for (const auto& row : rows)
    {
        const std::string output = dir.file("refused.mp4");
        // The lambda is called on the spot to put the row's extra options after --audio.
        const ProcessResult result = render(output, [&] {
            std::vector<std::string> more = {"--audio", dir.file(row.file)};
            more.insert(more.end(), row.more.begin(), row.more.end());
            return more;
        }());
        EXPECT_EQ(result.exitCode, 1) << row.file;
        // Position 0 means the message opens with the program's name and the sound's path.
        EXPECT_EQ(result.err.find("velmora: " + dir.file(row.file) + ": "), 0u) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        // Matching on part of the name also catches pieces or temporary files named after the
        // output.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find("refused"), std::string::npos)
                << entry.path();
    }
    // No pieces of none.mp4 exist either, so an error that names words.txt shows the sound is
    // checked first.
    const ProcessResult join =
        velmora({"--join", dir.file("none.mp4"), "--audio", dir.file("words.txt")}, dir.path());
    EXPECT_EQ(join.exitCode, 1);
    EXPECT_EQ(join.err.find("velmora: " + dir.file("words.txt") + ": "), 0u) << join.err;
}
