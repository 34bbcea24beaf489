// 360° and dome frames from the real binary: the Sun where each projection
// puts it, straight ahead, behind, and 45° off, and where a dome's tilt and
// a keyframe's roll put it; no step where the Sun's glow crosses from one
// cube face to the next; and the spherical-video metadata an equirect MP4
// carries, read back by ffprobe and by our own box reader, joined too.
#include "video/Mp4Boxes.h"
#include "video/SphericalXml.h"

#include "AppRun.h"
#include "VideoProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace
{
// The camera stays at (0, 0, 150), 150 units in front of the Sun.
struct Look
{
    const char* what;
    double centre[3];
    const char* words = ""; // after the view on the keyframe's line
};
const Look atTheSun = {"at the Sun", {0.0, 0.0, 0.0}};
const Look away = {"away from the Sun", {0.0, 0.0, 300.0}};
// The Sun 45° to the right of the view, and 45° above it.
const Look sunRight = {"with the Sun 45 degrees right", {-70.7106781, 0.0, 79.2893219}};
const Look sunAbove = {"with the Sun 45 degrees up", {0.0, -70.7106781, 79.2893219}};
// The Sun 10° above the view, upright and rolled a quarter turn.
const Look sunALittleUp = {"with the Sun 10 degrees up", {0.0, -26.0472267, 2.2788370}};
const Look rolled = {"rolled with the Sun 10 degrees up", {0.0, -26.0472267, 2.2788370},
                     " up 1 0 0"};

// One frame of the look in the projection, as a picture.
Picture frameOf(const Look& look, const std::string& projection, const std::string& size,
                std::string& log)
{
    TempDir dir;
    linkAssets(dir);
    char key[200];
    std::snprintf(key, sizeof key, "0 free 0 0 150 %.9g %.9g %.9g%s paused\n", look.centre[0],
                  look.centre[1], look.centre[2], look.words);
    writeFile(dir.file("still.path"), std::string("velmora-path 1\nsize 64 64\n") + key);
    const ProcessResult result =
        runProcess({"env", "-u", "DISPLAY", VELMORA_BINARY, "--render", dir.file("still.path"),
                    "--output", dir.file("frames"), "--projection", projection, "--size", size},
                   dir.path(), {}, 600000);
    log = result.err;
    EXPECT_EQ(result.exitCode, 0) << look.what << ": " << result.err;
    return readPngFile(dir.file("frames/frame-000001.png"));
}

int brightest(const Picture& p, int x, int y)
{
    const unsigned char* at = &p.rgb[static_cast<std::size_t>((y * p.width + x) * 3)];
    return std::max({at[0], at[1], at[2]});
}

// Where the Sun's white core is: the mean place of pixels at 200 and up,
// in the left and right halves apart; count says how many there were.
struct Core
{
    double x = 0.0;
    double y = 0.0;
    int count = 0;
};

Core coreIn(const Picture& p, int fromX, int toX)
{
    Core core;
    for (int y = 0; y < p.height; ++y)
        for (int x = fromX; x < toX; ++x)
            if (brightest(p, x, y) >= 200)
            {
                core.x += x + 0.5;
                core.y += y + 0.5;
                ++core.count;
            }
    if (core.count > 0)
    {
        core.x /= core.count;
        core.y /= core.count;
    }
    return core;
}

// The sum over three channels of |a - b| at two pixels.
int step(const Picture& p, int x0, int y0, int x1, int y1)
{
    const unsigned char* a = &p.rgb[static_cast<std::size_t>((y0 * p.width + x0) * 3)];
    const unsigned char* b = &p.rgb[static_cast<std::size_t>((y1 * p.width + x1) * 3)];
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

struct Steps
{
    long across = 0; // between the two pixels either side of the boundary
    long beside = 0; // between each of them and its other neighbour, halved
};
} // namespace

TEST(PanoramaEndToEnd, EquirectPutsTheViewAtTheCentreAndBehindAtTheEdges)
{
    std::string log;
    const Picture ahead = frameOf(atTheSun, "equirect", "512x256", log);
    ASSERT_EQ(ahead.width, 512);
    ASSERT_EQ(ahead.height, 256);
    const Core core = coreIn(ahead, 0, 512);
    ASSERT_GT(core.count, 20);
    EXPECT_NEAR(core.x, 256.0, 1.5);
    EXPECT_NEAR(core.y, 128.0, 1.5);
    // No ship rides in a 360° frame: below the Sun the view is dark.
    EXPECT_LT(brightest(ahead, 256, 128 + 40), 60);

    const Picture behind = frameOf(away, "equirect", "512x256", log);
    ASSERT_EQ(behind.width, 512);
    const Core left = coreIn(behind, 0, 256);
    const Core right = coreIn(behind, 256, 512);
    ASSERT_GT(left.count, 5);
    ASSERT_GT(right.count, 5);
    EXPECT_LT(left.x, 10.0);
    EXPECT_GT(right.x, 502.0);
    EXPECT_NEAR(left.y, 128.0, 1.5);
    EXPECT_NEAR(right.y, 128.0, 1.5);
    EXPECT_NEAR(left.count, right.count, (left.count + right.count) / 5.0);
}

TEST(PanoramaEndToEnd, TheSunsGlowCrossesAFaceEdgeWithoutAStep)
{
    std::string log;
    // The front face meets the right one at 45° right, on the line
    // between columns 319 and 320; over ±30° of latitude.
    const Picture right = frameOf(sunRight, "equirect", "512x256", log);
    ASSERT_EQ(right.width, 512);
    ASSERT_GT(coreIn(right, 0, 512).count, 20) << "the Sun is on the edge";
    Steps vertical;
    for (int y = 128 - 42; y < 128 + 42; ++y)
    {
        vertical.across += step(right, 319, y, 320, y);
        vertical.beside += (step(right, 318, y, 319, y) + step(right, 320, y, 321, y)) / 2;
    }
    EXPECT_GT(vertical.beside, 200) << "the glow does not reach the edge";
    EXPECT_LE(vertical.across, vertical.beside)
        << "across " << vertical.across << ", beside " << vertical.beside;

    // The front face meets the top one at the latitude whose tangent is
    // the cosine of the longitude; over ±30° of longitude.
    const Picture above = frameOf(sunAbove, "equirect", "512x256", log);
    ASSERT_EQ(above.width, 512);
    Steps horizontal;
    for (int x = 256 - 42; x < 256 + 42; ++x)
    {
        const double longitude = ((x + 0.5) / 512.0 - 0.5) * 2.0 * M_PI;
        const double latitude = std::atan(std::cos(longitude));
        const int row = static_cast<int>(std::lround((0.5 - latitude / M_PI) * 256.0));
        horizontal.across += step(above, x, row - 1, x, row);
        horizontal.beside += (step(above, x, row - 2, x, row - 1) + step(above, x, row, x, row + 1)) / 2;
    }
    EXPECT_GT(horizontal.beside, 200) << "the glow does not reach the edge";
    EXPECT_LE(horizontal.across, horizontal.beside)
        << "across " << horizontal.across << ", beside " << horizontal.beside;
}

TEST(PanoramaEndToEnd, FisheyeHasTheViewAtTheCentreAnd45DegreesOffAtHalfTheRadius)
{
    std::string log;
    const Picture ahead = frameOf(atTheSun, "fisheye", "400x400", log);
    ASSERT_EQ(ahead.width, 400);
    const Core centre = coreIn(ahead, 0, 400);
    ASSERT_GT(centre.count, 20);
    EXPECT_NEAR(centre.x, 200.0, 1.5);
    EXPECT_NEAR(centre.y, 200.0, 1.5);
    // Black outside the circle.
    EXPECT_EQ(brightest(ahead, 2, 2), 0);
    EXPECT_EQ(brightest(ahead, 397, 397), 0);
    EXPECT_NE(log.find("from 5 faces"), std::string::npos) << "180° needs no back face: " << log;

    // 45° of a 180° circle of radius 200 is 100 pixels out; to the right.
    const Picture off = frameOf(sunRight, "fisheye", "400x400", log);
    ASSERT_EQ(off.width, 400);
    const Core side = coreIn(off, 0, 400);
    ASSERT_GT(side.count, 20);
    EXPECT_NEAR(side.x, 300.0, 2.0);
    EXPECT_NEAR(side.y, 200.0, 1.5);
    // At 220° the same 45° is 200 * 45 / 110 out.
    const Picture wide = frameOf(sunRight, "fisheye:220", "400x400", log);
    EXPECT_NEAR(coreIn(wide, 0, 400).x, 200.0 + 200.0 * 45.0 / 110.0, 2.0);
}

// A level dome's front at the bottom edge: a camera held level there
// (tilt 0) has the Sun it looks at on that edge, half of it below the
// dome's horizon; tilted to the zenith (90) it is in the middle.
TEST(PanoramaEndToEnd, ADomeHasTheViewOnTheFrontEdgeAtTilt0AndInTheMiddleAt90)
{
    std::string log;
    const Picture level = frameOf(atTheSun, "dome:180:0", "400x400", log);
    ASSERT_EQ(level.width, 400);
    const Core front = coreIn(level, 0, 400);
    ASSERT_GT(front.count, 10);
    EXPECT_NEAR(front.x, 200.0, 1.5);
    EXPECT_GT(front.y, 390.0) << "rows from the top: the bottom edge";
    EXPECT_NE(log.find("dome 180° tilted 0°"), std::string::npos) << log;

    const Picture zenith = frameOf(atTheSun, "dome:180:90", "400x400", log);
    const Core middle = coreIn(zenith, 0, 400);
    ASSERT_GT(middle.count, 20);
    EXPECT_NEAR(middle.x, 200.0, 1.5);
    EXPECT_NEAR(middle.y, 200.0, 1.5);
    EXPECT_EQ(brightest(zenith, 2, 2), 0) << "black outside the circle";
}

// Up 1 0 0 makes the scene's +x the picture's up: what stood above the
// middle stands left of it, as far out, in a flat frame and in a dome.
TEST(PanoramaEndToEnd, AKeyframeWithUpAlongXShowsTheViewRolledAQuarterTurn)
{
    std::string log;
    // The ship rides below the middle, turned with the view: its lights
    // are left out of the Sun's core.
    const auto aboveTheShip = [](Picture p) {
        std::fill(p.rgb.begin() + 150 * p.width * 3, p.rgb.end(), 0);
        return p;
    };
    const Picture upright = aboveTheShip(frameOf(sunALittleUp, "flat", "200x200", log));
    const Picture turned = aboveTheShip(frameOf(rolled, "flat", "200x200", log));
    ASSERT_EQ(upright.width, 200);
    ASSERT_EQ(turned.width, 200);
    const Core above = coreIn(upright, 0, 200);
    const Core left = coreIn(turned, 0, 200);
    ASSERT_GT(above.count, 10);
    ASSERT_GT(left.count, 10);
    // 10° of a 45° picture 200 high: 100 tan 10° / tan 22.5°.
    const double out = 100.0 * std::tan(10.0 * M_PI / 180.0) / std::tan(22.5 * M_PI / 180.0);
    // The Sun's core is a wide disc: its bright middle lies a pixel or two
    // off its centre's direction.
    EXPECT_NEAR(above.x, 100.0, 1.5);
    EXPECT_NEAR(above.y, 100.0 - out, 3.0);
    EXPECT_NEAR(left.x, 100.0 - out, 3.0);
    EXPECT_NEAR(left.y, 100.0, 1.5);

    const Picture dome = frameOf(rolled, "dome:180:90", "200x200", log);
    const Core domeLeft = coreIn(dome, 0, 200);
    ASSERT_GT(domeLeft.count, 3);
    EXPECT_NEAR(domeLeft.x, 100.0 - 10.0 / 90.0 * 100.0, 1.5);
    EXPECT_NEAR(domeLeft.y, 100.0, 1.5);
}

TEST(PanoramaEndToEnd, AnEquirectVideoSaysItIs360DegreesAndAFlatOneDoesNot)
{
    TempDir dir;
    linkAssets(dir);
    writeFile(dir.file("still.path"),
              "velmora-path 1\nsize 64 64\n0 free 0 0 150 0 0 0\n0.5 free 0 0 140 0 0 0\n");
    for (const char* projection : {"equirect", "flat"})
    {
        const std::string video = dir.file(std::string(projection) + ".mp4");
        const ProcessResult result = runProcess(
            {"env", "-u", "DISPLAY", VELMORA_BINARY, "--render", dir.file("still.path"), "--output",
             video, "--projection", projection, "--size", "256x128", "--fps", "4"},
            dir.path(), {}, 600000);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string probe =
            shellOutput("ffprobe -v error -select_streams v -show_streams '" + video + "'");
        ASSERT_NE(probe.find("codec_name=h264"), std::string::npos) << probe;
        const bool spherical = probe.find("side_data_type=Spherical Mapping") != std::string::npos &&
                               probe.find("projection=equirectangular") != std::string::npos;
        EXPECT_EQ(spherical, std::string(projection) == "equirect") << projection << ":\n" << probe;
    }
}

namespace
{
// What a player finds in a 360° video: the later boxes (sv3d for the
// mapping, st3d for the eyes: 0 one picture, 1 top-bottom) and the first
// metadata's XML in the video track's uuid box.
struct Spherical
{
    bool mapping = false;
    int stereoMode = -1; // no st3d
    std::string xml;
};

Spherical sphericalOf(const std::string& video)
{
    Spherical found;
    Flight::Mp4Boxes boxes;
    std::string error;
    EXPECT_TRUE(boxes.read(video, error)) << error;
    found.mapping = boxes.find("sv3d") != nullptr && boxes.find("equi") != nullptr;
    if (const Flight::Mp4Boxes::Box* eyes = boxes.find("st3d"))
        found.stereoMode = static_cast<unsigned char>(boxes.body(*eyes).at(4));
    const Flight::Mp4Boxes::Box* track = boxes.find("trak");
    const Flight::Mp4Boxes::Box* uuid = track != nullptr ? boxes.find("uuid", track) : nullptr;
    const std::string body = uuid != nullptr ? boxes.body(*uuid) : "";
    if (body.size() > 16 &&
        body.compare(0, 16, std::string(reinterpret_cast<const char*>(Flight::SphericalXml::uuid), 16)) == 0)
        found.xml = body.substr(16);
    return found;
}
} // namespace

// The same boxes from one process and from a join of pieces, whose
// pictures (their chunks moved on by the box added before them) decode to
// the one process's.
TEST(PanoramaEndToEnd, A360VideoCarriesBothSphericalMetadatasAloneAndJoined)
{
    TempDir dir;
    linkAssets(dir);
    writeFile(dir.file("move.path"),
              "velmora-path 1\nsize 64 64\n0 free 0 0 150 0 0 0\n3 free 0 0 140 0 0 0\n");
    const struct
    {
        const char* name;
        std::vector<std::string> more;
        bool stereo;
    } rows[] = {{"alone.mp4", {"--size", "256x128"}, false},
                {"joined.mp4", {"--size", "256x128", "--jobs", "2"}, false},
                {"stereo.mp4", {"--size", "256x256", "--stereo", "top-bottom"}, true},
                {"stereo-joined.mp4",
                 {"--size", "256x256", "--stereo", "top-bottom", "--jobs", "2"},
                 true}};
    for (const auto& row : rows)
    {
        const std::string video = dir.file(row.name);
        std::vector<std::string> args = {"env", "-u", "DISPLAY", VELMORA_BINARY, "--render",
                                          dir.file("move.path"), "--output", video,
                                          "--projection", "equirect", "--fps", "4"};
        args.insert(args.end(), row.more.begin(), row.more.end());
        const ProcessResult result = runProcess(args, dir.path(), {}, 600000);
        ASSERT_EQ(result.exitCode, 0) << row.name << ": " << result.err;
        const Spherical found = sphericalOf(video);
        EXPECT_TRUE(found.mapping) << row.name;
        EXPECT_EQ(found.stereoMode, row.stereo ? 1 : 0) << row.name;
        const std::string probe =
            shellOutput("ffprobe -v error -select_streams v -show_streams '" + video + "'");
        EXPECT_NE(probe.find(row.stereo ? "type=top and bottom" : "type=2D"), std::string::npos)
            << row.name << ":\n" << probe;
        EXPECT_NE(found.xml.find("<GSpherical:Spherical>true</GSpherical:Spherical>"),
                  std::string::npos)
            << row.name << ": " << found.xml;
        EXPECT_NE(found.xml.find("<GSpherical:ProjectionType>equirectangular<"), std::string::npos)
            << row.name;
        EXPECT_EQ(found.xml.find("<GSpherical:StereoMode>top-bottom</GSpherical:StereoMode>") !=
                      std::string::npos,
                  row.stereo)
            << row.name;
    }
    for (const char* kind : {"", "stereo-"})
    {
        std::string error;
        EXPECT_EQ(VideoProbe::countFrames(dir.file(std::string(kind) + "joined.mp4"), error), 13)
            << error;
        VideoProbe alone;
        VideoProbe joined;
        ASSERT_TRUE(alone.open(dir.file(kind[0] != '\0' ? "stereo.mp4" : "alone.mp4")))
            << alone.error();
        ASSERT_TRUE(joined.open(dir.file(std::string(kind) + "joined.mp4"))) << joined.error();
        Picture a;
        Picture b;
        int frames = 0;
        while (alone.next(a))
        {
            ASSERT_TRUE(joined.next(b)) << kind << "frame " << frames + 1;
            ASSERT_TRUE(a.rgb == b.rgb) << kind << "frame " << frames + 1;
            ++frames;
        }
        EXPECT_EQ(frames, 13);
    }
}

namespace
{
// Where the near body at the middle of an eye is: the mean place of its
// lit pixels within 100 of the middle, rows from the top.
Core bodyIn(const Picture& frame, int top)
{
    Core core;
    const int middleX = frame.width / 2;
    const int middleY = top + frame.height / 4;
    for (int y = middleY - 100; y < middleY + 100; ++y)
        for (int x = middleX - 100; x < middleX + 100; ++x)
            if (brightest(frame, x, y) > 40)
            {
                core.x += x + 0.5;
                core.y += y + 0.5 - top;
                ++core.count;
            }
    if (core.count > 0)
    {
        core.x /= core.count;
        core.y /= core.count;
    }
    return core;
}
} // namespace

// Omni-directional stereo: the Earth 12 units off, looked at, stands
// further right for the left eye (on top) than for the right one, on the
// same rows; the far sky, drawn round each eye, is the same in both.
TEST(PanoramaEndToEnd, AStereoFramesEyesDifferSidewaysForANearBodyAndNotInTheSky)
{
    TempDir dir;
    linkAssets(dir);
    writeFile(dir.file("near.path"),
              "velmora-path 1\nsize 64 64\n0 beside earth 12 0.3 0.1 1 paused\n");
    const ProcessResult result =
        runProcess({"env", "-u", "DISPLAY", VELMORA_BINARY, "--render", dir.file("near.path"),
                    "--output", dir.file("frames"), "--projection", "equirect", "--stereo",
                    "top-bottom:0.5", "--size", "1024x1024"},
                   dir.path(), {}, 600000);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Picture frame = readPngFile(dir.file("frames/frame-000001.png"));
    ASSERT_EQ(frame.height, 1024);
    const Core left = bodyIn(frame, 0);
    const Core right = bodyIn(frame, 512);
    ASSERT_GT(left.count, 200);
    ASSERT_GT(right.count, 200);
    // 0.5 apart at 12 units: 2.4°, 6.8 pixels of 1024 round.
    EXPECT_NEAR(left.x - right.x, 1024.0 * 0.5 / 12.0 / (2.0 * M_PI), 2.0);
    EXPECT_NEAR(left.y, right.y, 0.3);
    // Below 30° south nothing is near: the halves agree pixel for pixel.
    long differ = 0;
    long lit = 0;
    for (int y = 342; y < 512; ++y)
        for (int x = 0; x < 1024; ++x)
        {
            differ += step(frame, x, y, x, y + 512) != 0 ? 1 : 0;
            lit += brightest(frame, x, y) > 20 ? 1 : 0;
        }
    EXPECT_GT(lit, 50) << "no stars to compare";
    EXPECT_EQ(differ, 0);
}

// A narrow dome's faces can be far larger than the driver draws, or than
// memory: the size is judged before anything is made, in one line naming
// the narrowest angle that works. Run with 3 GB of address space, which
// faces made first would not fit in.
TEST(PanoramaEndToEnd, ADomeTooNarrowForItsSizeIsRefusedBeforeAnythingIsMade)
{
    const struct
    {
        const char* projection;
        const char* says;
    } rows[] = {
        {"fisheye:1", "a 1920x1920 fisheye 1° frame needs faces of 233766 pixels"},
        {"fisheye:5", "a 1920x1920 fisheye 5° frame needs faces of 46754 pixels"},
        {"dome:3:10", "a 1920x1920 dome 3° tilted 10° frame needs faces of 77922 pixels"},
    };
#ifdef __SANITIZE_ADDRESS__
    // The address sanitizer reserves the shadow of the whole address space
    // as it starts, which no limit on that space lets through; there the
    // refusal's one line still says nothing was made first.
    const std::string limit;
#else
    const std::string limit = "ulimit -v 3000000 && ";
#endif
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.projection);
        TempDir dir;
        linkAssets(dir);
        writeFile(dir.file("still.path"), "velmora-path 1\nsize 64 64\n0 free 0 0 150 0 0 0\n");
        const ProcessResult result = runProcess(
            {"sh", "-c",
             limit + "exec env -u DISPLAY \"$0\" --render still.path "
                     "--output out.mp4 --size 1920x1920 --projection " +
                 row.projection,
             VELMORA_BINARY},
            dir.path(), {}, 600000);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_EQ(result.err.rfind(std::string("velmora: ") + row.says, 0), 0u) << result.err;
        EXPECT_NE(result.err.find("the narrowest that works is "), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.mp4")));
    }
}
