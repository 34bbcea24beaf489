// The video outputs: what they write decodes as it should (right way up,
// every frame there, in each codec, its colours as tagged, its index
// first), nothing already there is replaced, and a failure, a full disk
// among them, leaves nothing behind.
#include "video/Mp4Boxes.h"
#include "video/Mp4Output.h"
#include "video/PngFolderOutput.h"
#include "video/OutputKind.h"
#include "video/VideoOutput.h"

#include "TestFiles.h"
#include "VideoProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using Flight::Mp4Boxes;
using Flight::Mp4Output;
using Flight::VideoCodec;
using Flight::PngFolderOutput;
using Flight::OutputKind;
using Flight::VideoOutput;

namespace
{
// Bottom-up RGB as OpenGL reads it: the top half red, the bottom half
// blue, and a grey bar whose height tells the frames apart.
std::vector<unsigned char> frame(int width, int height, int index)
{
    // Widened before multiplying, so the product is worked out in std::size_t rather than int.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
        {
            unsigned char* p = &rgb[(static_cast<std::size_t>(row) * width + x) * 3];
            // Row 0 is the bottom of the picture, so the high rows are the red ones.
            const bool top = row >= height / 2;
            // The bar grows by one row a frame from the bottom: frame 0 has none, and once index
            // reaches the height it fills the left quarter.
            const bool bar = x < width / 4 && row < index;
            p[0] = bar ? 128 : top ? 230 : 20;
            p[1] = bar ? 128 : 20;
            p[2] = bar ? 128 : top ? 20 : 230;
        }
    return rgb;
}

// Pictures that hardly compress, to fill a disk quickly.
std::vector<unsigned char> noise(int width, int height, unsigned seed)
{
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    for (unsigned char& value : rgb)
    {
        // A linear congruential step; unsigned overflow wraps by definition, so a seed gives the
        // same picture on every run. The top byte is taken because the low bits of such a sequence
        // repeat after short periods.
        seed = seed * 1664525u + 1013904223u;
        value = static_cast<unsigned char>(seed >> 24);
    }
    return rgb;
}

// Here y counts from the top, as decoded pictures are stored, the other way round from the rows of
// frame(). The pointer goes into the picture's own pixels and lasts only until they are replaced;
// x and y are not checked.
const unsigned char* at(const Picture& picture, int x, int y)
{
    return &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
}

std::vector<std::string> entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator has no set order, so the names are sorted to make lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// Stops at the first step that fails and leaves the error as that step set it. It does not
// discard, so a caller expecting failure has to.
bool render(VideoOutput& output, int width, int height, int frames, std::string& error)
{
    if (!output.open(error))
        return false;
    for (int i = 0; i < frames; ++i)
        if (!output.addFrame(frame(width, height, i).data(), error))
            return false;
    return output.finish(error);
}
} // namespace

TEST(VideoOutput, TheKindFollowsThePath)
{
    EXPECT_TRUE(OutputKind::isVideo("out.mp4"));
    EXPECT_TRUE(OutputKind::isVideo("/tmp/Out.MP4"));
    EXPECT_FALSE(OutputKind::isVideo(".mp4"));
    EXPECT_FALSE(OutputKind::isVideo("frames"));
    EXPECT_FALSE(OutputKind::isVideo("video.mp4/"));
    EXPECT_TRUE(OutputKind::isVideo("cut.mov"));
    EXPECT_TRUE(OutputKind::isQuickTime("Cut.MOV"));
    EXPECT_FALSE(OutputKind::isQuickTime("cut.mp4"));
    EXPECT_EQ(VideoCodec::forFile("cut.mov").kind(), VideoCodec::Kind::ProRes);
    EXPECT_EQ(VideoCodec::forFile("cut.mp4").kind(), VideoCodec::Kind::H264);
    EXPECT_EQ(VideoCodec(VideoCodec::Kind::ProRes).containerProblem("cut.mp4"),
              "ProRes 422 HQ goes in a .mov, not an .mp4");
    EXPECT_EQ(VideoCodec(VideoCodec::Kind::Hevc).containerProblem("cut.mov"), "");
    EXPECT_NE(VideoCodec(VideoCodec::Kind::Hevc).containerProblem("frames"), "");
    EXPECT_EQ(PngFolderOutput::frameName(1, 900), "frame-000001.png");
    EXPECT_EQ(PngFolderOutput::frameName(42, 12345678), "frame-00000042.png");
}

TEST(Mp4Output, DecodesAsH264WithEveryFrameTheRightWayUp)
{
    TempDir dir;
    const std::string path = dir.file("flight.mp4");
    Mp4Output output(path, 64, 36, 30);
    std::string error;
    ASSERT_TRUE(render(output, 64, 36, 45, error)) << error;

    VideoProbe probe;
    ASSERT_TRUE(probe.open(path)) << probe.error();
    EXPECT_EQ(probe.codecName(), "h264");
    EXPECT_EQ(probe.width(), 64);
    EXPECT_EQ(probe.height(), 36);
    EXPECT_NEAR(probe.frameRate(), 30.0, 1e-6);
    Picture picture;
    int frames = 0;
    while (probe.next(picture))
    {
        // Column 60 is clear of the bar, which covers columns 0 to 15. H.264 is lossy, so the
        // colour 230 is only asked to stay above 180.
        EXPECT_GT(at(picture, 60, 2)[0], 180) << "top right is red, frame " << frames;
        EXPECT_GT(at(picture, 60, 33)[2], 180) << "bottom right is blue, frame " << frames;
        ++frames;
    }
    // The last frame has index 44, more than the 36 rows, so its bar reaches the top row sampled
    // below. That check relies on picture still holding the last frame after next has returned
    // false.
    EXPECT_EQ(frames, 45);
    // The grey bar of the last frame fills the left quarter.
    EXPECT_NEAR(at(picture, 2, 0)[1], 128, 24);
}

namespace
{
struct CodecCase
{
    VideoCodec::Kind kind;
    const char* file;
    const char* probed; // ffprobe's lines for the stream
    const char* sampleEntry;
};

const CodecCase codecCases[] = {
    {VideoCodec::Kind::H264, "a.mp4", "codec_name=h264\npix_fmt=yuv420p\n", "avc1"},
    {VideoCodec::Kind::Hevc, "b.mp4", "codec_name=hevc\npix_fmt=yuv420p\n", "hvc1"},
    {VideoCodec::Kind::Hevc, "b.mov", "codec_name=hevc\npix_fmt=yuv420p\n", "hvc1"},
    {VideoCodec::Kind::ProRes, "c.mov", "codec_name=prores\npix_fmt=yuv422p10le\n", "apch"},
    {VideoCodec::Kind::ProRes4444, "d.mov", "codec_name=prores\npix_fmt=yuv444p12le\n", "ap4h"},
};

std::string streamOf(const std::string& path, const std::string& entries)
{
    return shellOutput("ffprobe -v error -select_streams v -show_entries stream=" + entries +
                       " -of default=noprint_wrappers=1 '" + path + "'");
}
} // namespace

// Each codec in its container: decoded the right way up in the colours
// drawn (a BT.601 matrix under BT.709 tags is 10 levels off in these),
// tagged BT.709 throughout, and the index before the pictures.
TEST(Mp4Output, EveryCodecDecodesInItsColoursTaggedBt709WithItsIndexFirst)
{
    TempDir dir;
    for (const CodecCase& row : codecCases)
    {
        const VideoCodec codec(row.kind);
        const std::string path = dir.file(row.file);
        Mp4Output output(path, 64, 36, 30, codec);
        std::string error;
        ASSERT_TRUE(render(output, 64, 36, 5, error)) << codec.name() << ": " << error;

        EXPECT_EQ(streamOf(path, "codec_name,pix_fmt"), row.probed) << codec.name();
        EXPECT_EQ(streamOf(path, "color_space,color_transfer,color_primaries"),
                  "color_space=bt709\ncolor_transfer=bt709\ncolor_primaries=bt709\n")
            << codec.name();
        Mp4Boxes boxes;
        ASSERT_TRUE(boxes.read(path, error)) << error;
        const Mp4Boxes::Box* index = boxes.find("moov");
        const Mp4Boxes::Box* pictures = boxes.find("mdat");
        ASSERT_NE(index, nullptr) << codec.name();
        ASSERT_NE(pictures, nullptr) << codec.name();
        EXPECT_LT(index->at, pictures->at) << codec.name() << ": the index is not first";
        EXPECT_NE(boxes.find(row.sampleEntry), nullptr) << codec.name();

        VideoProbe probe;
        ASSERT_TRUE(probe.open(path)) << probe.error();
        Picture picture;
        int frames = 0;
        while (probe.next(picture))
        {
            const unsigned char* red = at(picture, 60, 2);
            const unsigned char* blue = at(picture, 60, 33);
            const int drawnRed[3] = {230, 20, 20};
            const int drawnBlue[3] = {20, 20, 230};
            for (int c = 0; c < 3; ++c)
            {
                EXPECT_NEAR(red[c], drawnRed[c], 5) << codec.name() << " channel " << c;
                EXPECT_NEAR(blue[c], drawnBlue[c], 5) << codec.name() << " channel " << c;
            }
            ++frames;
        }
        EXPECT_EQ(frames, 5) << codec.name();
    }
}

// What a headset's 8K 360° video needs: HEVC at 8192x4096, under the name
// Apple's players and browsers take.
TEST(Mp4Output, HevcTakes8192By4096AsHvc1)
{
    TempDir dir;
    const std::string path = dir.file("8k.mp4");
    Mp4Output output(path, 8192, 4096, 30, VideoCodec(VideoCodec::Kind::Hevc));
    std::string error;
    ASSERT_TRUE(render(output, 8192, 4096, 1, error)) << error;
    EXPECT_EQ(streamOf(path, "codec_name,codec_tag_string,width,height"),
              "codec_name=hevc\ncodec_tag_string=hvc1\nwidth=8192\nheight=4096\n");
}

TEST(Mp4Output, AnOddSideLosesItsLastRowOrColumn)
{
    TempDir dir;
    const std::string path = dir.file("odd.mp4");
    Mp4Output output(path, 65, 37, 30);
    std::string error;
    ASSERT_TRUE(render(output, 65, 37, 3, error)) << error;
    VideoProbe probe;
    ASSERT_TRUE(probe.open(path)) << probe.error();
    EXPECT_EQ(probe.width(), 64);
    EXPECT_EQ(probe.height(), 36);
    Picture picture;
    ASSERT_TRUE(probe.next(picture));
    EXPECT_GT(at(picture, 60, 1)[0], 180);
}

TEST(PngFolderOutput, WritesEveryFrameExactlyAndNumbered)
{
    TempDir dir;
    const std::string folder = dir.file("frames");
    PngFolderOutput output(folder, 40, 20, 3);
    std::string error;
    ASSERT_TRUE(render(output, 40, 20, 3, error)) << error;
    EXPECT_EQ(entries(folder), (std::vector<std::string>{"frame-000001.png", "frame-000002.png",
                                                         "frame-000003.png"}));
    const Picture last = readPngFile(folder + "/frame-000003.png");
    ASSERT_EQ(last.width, 40);
    ASSERT_EQ(last.height, 20);
    std::vector<unsigned char> topDown;
    const std::vector<unsigned char> source = frame(40, 20, 2);
    // The source runs bottom-up and the PNG top-down, so rows are copied from 19 to 0, each 40 x 3
    // = 120 bytes. PNG is lossless, so the bytes can be compared exactly.
    for (int row = 19; row >= 0; --row)
        topDown.insert(topDown.end(), source.begin() + row * 120, source.begin() + row * 120 + 120);
    EXPECT_EQ(last.rgb, topDown);
}

struct BadOutput
{
    const char* name;
    std::string path;                 // under the test's folder
    std::vector<std::string> before;  // files there beforehand
    int width;
    const char* message;              // the error after "<path>: "
    bool failsOnFrames;               // open succeeds, a frame fails
};

TEST(VideoOutput, BadOutputsSayWhyAndLeaveNothingBehind)
{
    const BadOutput cases[] = {
        {"mp4 in a missing folder", "gone/out.mp4", {}, 64, "No such file or directory", false},
        {"mp4 already there", "out.mp4", {"out.mp4"}, 64, "already exists", false},
        {"mp4 of one pixel", "tiny.mp4", {}, 1, "an MP4 video needs at least 2 x 2 pixels", false},
        {"folder under a file", "out.mp4/a/frames", {"out.mp4"}, 64, "Not a directory", false},
        {"folder that is a file", "frames", {"frames"}, 64, "is a file, not a folder", false},
        {"a frame already there", "frames", {"frames/frame-000002.png"}, 64, "already exists",
         true},
    };
    for (const BadOutput& c : cases)
    {
        TempDir dir;
        for (const std::string& name : c.before)
            writeFile(dir.file(name), "the user's");
        // Taken once the row's files are in place, so the later comparison shows both a leftover
        // and a lost file.
        const std::vector<std::string> was = entries(dir.path());
        const std::string path = dir.file(c.path);
        std::unique_ptr<VideoOutput> output = OutputKind::forPath(path, c.width, 36, 30, 5);
        std::string error;
        EXPECT_FALSE(render(*output, c.width, 36, 5, error)) << c.name;
        // Called even when open itself failed, where it must not remove a file that was there
        // before.
        output->discard();
        const std::string where =
            c.failsOnFrames ? dir.file("frames/frame-000002.png") : path;
        // rfind from position 0 tests for a prefix, so an error may carry more detail after the
        // message.
        EXPECT_EQ(error.rfind(where + ": " + c.message, 0), 0u) << c.name << ": " << error;
        EXPECT_EQ(entries(dir.path()), was) << c.name;
        for (const std::string& name : c.before)
            EXPECT_EQ(readFile(dir.file(name)), "the user's") << c.name;
        if (c.failsOnFrames)
        {
            // The listing of the test's folder does not look inside "frames", so this one checks
            // that no frame of the render was left beside the user's.
            EXPECT_EQ(entries(dir.file("frames")), std::vector<std::string>{"frame-000002.png"});
        }
    }
}

namespace
{
// A disk that fills up: the file size limit of 64 KiB (below one noise
// frame's PNG, and a few frames' H.264) stands in for it, in a child
// process that renders the frames made by pixels into the output and
// reports the error it ended with through a pipe ("" when none).
// killed: the process ends at the failure as a kill would end it, nothing
// cleaned up.
std::string errorOnAFullDisk(const std::function<std::unique_ptr<VideoOutput>()>& make,
                             int frames,
                             const std::function<std::vector<unsigned char>(int)>& pixels,
                             bool killed = false)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0)
    {
        close(pipeEnds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::unique_ptr<VideoOutput> output = make();
        std::string error;
        bool ok = output->open(error);
        for (int i = 0; ok && i < frames; ++i)
            ok = output->addFrame(pixels(i).data(), error);
        ok = ok && output->finish(error);
        if (!ok && !killed)
            output->discard();
        const ssize_t sent = write(pipeEnds[1], error.data(), error.size());
        _exit(sent == static_cast<ssize_t>(error.size()) ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string said;
    char buffer[256];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return "the child did not end as it should";
    return said;
}
} // namespace

TEST(VideoOutput, AFullDiskLeavesNothingBehind)
{
    for (const char* name : {"full.mp4", "full-frames"})
    {
        TempDir dir;
        const std::string path = dir.file(name);
        const std::string error = errorOnAFullDisk(
            [&path] { return OutputKind::forPath(path, 320, 180, 30, 200); }, 200,
            [](int i) { return noise(320, 180, static_cast<unsigned>(i)); });
        EXPECT_NE(error.find("File too large"), std::string::npos) << name << ": " << error;
        EXPECT_TRUE(entries(dir.path()).empty()) << name;
    }
}

// Frames are written several at once: a frame that fails in the middle is
// the one told, even when a later one fails too, and nothing written
// before or after it stays. The fifth frame is too large for the disk,
// the seventh is there already.
TEST(PngFolderOutput, AFrameFailingInTheMiddleIsToldAndLeavesNothing)
{
    TempDir dir;
    const std::string folder = dir.file("frames");
    std::filesystem::create_directory(folder);
    writeFile(folder + "/frame-000007.png", "the user's");
    const std::string error = errorOnAFullDisk(
        [&folder] { return std::make_unique<PngFolderOutput>(folder, 320, 180, 12); }, 12,
        [](int i) { return i == 4 ? noise(320, 180, 1) : frame(320, 180, i); });
    EXPECT_EQ(error, folder + "/frame-000005.png: File too large");
    EXPECT_EQ(entries(folder), std::vector<std::string>{"frame-000007.png"});
    EXPECT_EQ(readFile(folder + "/frame-000007.png"), "the user's");
}

TEST(PngFolderOutput, AFrameCutOffByAKillIsNeverUnderItsNumber)
{
    // The process ends in the middle of frame 5, leaving whatever it had.
    TempDir dir;
    const std::string folder = dir.file("frames");
    const std::string error = errorOnAFullDisk(
        [&folder] { return std::make_unique<PngFolderOutput>(folder, 320, 180, 12); }, 12,
        [](int i) { return i == 4 ? noise(320, 180, 1) : frame(320, 180, i); }, true);
    EXPECT_EQ(error, folder + "/frame-000005.png: File too large");
    // Frames handed on before the failure may be there, each one whole.
    std::vector<std::string> numbered;
    for (const std::string& name : entries(folder))
        if (name[0] != '.')
            numbered.push_back(name);
    for (const char* before : {"frame-000001.png", "frame-000002.png", "frame-000003.png",
                               "frame-000004.png"})
        EXPECT_NE(std::find(numbered.begin(), numbered.end(), before), numbered.end()) << before;
    EXPECT_EQ(std::find(numbered.begin(), numbered.end(), "frame-000005.png"), numbered.end());
    for (const std::string& name : numbered)
        EXPECT_TRUE(PngFolderOutput::complete(folder + "/" + name)) << name;
}
