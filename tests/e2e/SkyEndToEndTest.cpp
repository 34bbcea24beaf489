// The sky on a date as the real binary gives it: the --where table, and
// a --date render aimed where the table puts a planet.
#include "AppRun.h"
#include "VideoProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <sstream>

namespace
{
ProcessResult where(const std::vector<std::string>& args)
{
    TempDir dir;
    std::vector<std::string> argv = {VELMORA_BINARY, "--where"};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProcess(argv, dir.path(), {"DISPLAY="}, 20000);
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(Sky, WherePrintsTheTableOfTheDate)
{
    const ProcessResult r = where({"2027-08-02T10:07:00Z"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 18u) << r.out;
    EXPECT_EQ(lines[0], "# Velmora's sky at 2027-08-02T10:07:00Z; ecliptic and equinox of J2000; degrees");
    EXPECT_EQ(lines[1], "# body  longitude  latitude  distance");
    // Each body's line, and the values published for the date (the
    // eclipse of 2 August 2027), to 0.01 degree.
    const struct
    {
        const char* name;
        const char* unit;
        double longitude, latitude, distance, within;
    } rows[] = {
        {"mercury", "au", 84.6499, 4.1642, 0.307940, 1e-4}, {"venus", "au", 123.16, 2.47, 0.7185, 1e-4},
        {"earth", "au", 309.53, 0.0, 1.0149, 1e-4},         {"mars", "au", 224.81, 0.15, 1.5637, 1e-4},
        {"jupiter", "au", 155.08, 1.06, 5.3928, 1e-3},      {"saturn", "au", 21.34, -2.49, 9.3435, 1e-3},
        {"uranus", "au", 66.15, -0.11, 19.385, 1e-2},       {"neptune", "au", 4.50, -1.41, 29.871, 1e-2},
        {"pluto", "au", 305.58, -4.65, 35.823, 1e-2},       {"moon", "km", 129.5478, 0.1411, 357375, 20},
        {"io", "km", -1, 0, 421700, 6000},                  {"europa", "km", -1, 0, 671034, 8000},
        {"ganymede", "km", -1, 0, 1070412, 5000},           {"callisto", "km", -1, 0, 1882709, 20000},
    };
    const std::regex row(R"(([a-z]+)  ([0-9]+\.[0-9]{4})  (-?[0-9]+\.[0-9]{4})  ([0-9.]+) (au|km))");
    for (std::size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(lines[2 + i]);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[2 + i], m, row));
        EXPECT_EQ(m[1], rows[i].name);
        EXPECT_EQ(m[5], rows[i].unit);
        if (rows[i].longitude >= 0.0)
        {
            EXPECT_NEAR(std::atof(m[2].str().c_str()), rows[i].longitude, 0.01);
            EXPECT_NEAR(std::atof(m[3].str().c_str()), rows[i].latitude, 0.01);
        }
        EXPECT_NEAR(std::atof(m[4].str().c_str()), rows[i].distance, rows[i].within);
        if (rows[i].unit == std::string("au"))
            EXPECT_TRUE(std::regex_search(m[4].str(), std::regex(R"(\.[0-9]{6}$)")));
        else
            EXPECT_EQ(m[4].str().find('.'), std::string::npos);
    }
    EXPECT_EQ(lines[16], "subsolar earth  17.76  29.83");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[17], m, std::regex(R"(rings saturn  (-?[0-9]+\.[0-9]{2}))")));
    EXPECT_NEAR(std::atof(m[1].str().c_str()), -14.45, 0.015);
}

TEST(Sky, WhereWithoutADateIsNow)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"now"}})
    {
        const ProcessResult r = where(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::time_t seconds = std::time(nullptr);
        std::tm parts{};
        gmtime_r(&seconds, &parts);
        char day[16];
        std::strftime(day, sizeof day, "%Y-%m-%d", &parts);
        EXPECT_EQ(r.out.substr(0, 30), "# Velmora's sky at " + std::string(day) + "T");
        EXPECT_EQ(linesOf(r.out).size(), 18u);
    }
}

// A planet's line of the table: where it stands in the scene, at its
// table radius times its distance over its mean distance, in the scene's
// frame (+y ecliptic north, longitude 90 along -z).
struct ScenePoint
{
    double x = 0, y = 0, z = 0;
};

ScenePoint sceneOf(const std::string& table, const std::string& body, double radius, double meanAu)
{
    std::smatch m;
    const std::regex line("\n" + body + "  ([0-9.]+)  (-?[0-9.]+)  ([0-9.]+) au");
    EXPECT_TRUE(std::regex_search(table, m, line)) << body;
    const double l = std::atof(m[1].str().c_str()) * M_PI / 180.0;
    const double b = std::atof(m[2].str().c_str()) * M_PI / 180.0;
    const double r = radius * std::atof(m[3].str().c_str()) / meanAu;
    return {r * std::cos(b) * std::cos(l), r * std::sin(b), -r * std::cos(b) * std::sin(l)};
}

// The brightest channel's mean over a square of side 2 * half round the
// picture's middle.
double middleBrightness(const Picture& p, int half)
{
    double sum = 0.0;
    int count = 0;
    for (int y = p.height / 2 - half; y < p.height / 2 + half; ++y)
        for (int x = p.width / 2 - half; x < p.width / 2 + half; ++x)
        {
            const unsigned char* px = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
            sum += std::max({px[0], px[1], px[2]});
            ++count;
        }
    return sum / count;
}

TEST(Sky, ADateRenderAimedWhereTheTablePutsJupiterHasJupiterInTheMiddle)
{
    const std::string when = "2027-08-02T10:07:00Z";
    const ProcessResult table = where({when});
    ASSERT_EQ(table.exitCode, 0) << table.err;
    // The scene's orbit radii of Earth and Jupiter, and their mean
    // distances in au.
    const ScenePoint earth = sceneOf(table.out, "earth", 152.0, 1.00000261);
    const ScenePoint jupiter = sceneOf(table.out, "jupiter", 800.0, 5.20288700);
    TempDir run;
    linkAssets(run);
    char path[512];
    std::snprintf(path, sizeof path,
                  "velmora-path 1\nsize 320 180\n0 free %.3f %.3f %.3f %.3f %.3f %.3f paused\n"
                  "1 free %.3f %.3f %.3f %.3f %.3f %.3f paused\n",
                  earth.x, earth.y + 4.0, earth.z, jupiter.x, jupiter.y, jupiter.z, earth.x,
                  earth.y + 4.0, earth.z, jupiter.x, jupiter.y, jupiter.z);
    writeFile(run.file("aim.path"), path);
    const auto render = [&](const std::vector<std::string>& extra, const std::string& out) {
        std::vector<std::string> argv = {"env", "-u", "DISPLAY", VELMORA_BINARY, "--render",
                                         run.file("aim.path"), "--output", run.file(out)};
        argv.insert(argv.end(), extra.begin(), extra.end());
        const ProcessResult r = runProcess(argv, run.path(), {}, 120000);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return readPngFile(run.file(out + "/frame-000001.png"));
    };
    const Picture dated = render({"--date", when, "--frames", "1-1"}, "dated");
    ASSERT_EQ(dated.width, 320);
    EXPECT_GT(middleBrightness(dated, 3), 60.0) << "Jupiter's disc in the middle";
    // Its disc is a few pixels across: the ring from 10 to 20 pixels
    // round the middle is sky.
    const double ring = (middleBrightness(dated, 20) * 1600.0 - middleBrightness(dated, 10) * 400.0) / 1200.0;
    EXPECT_LT(ring, 30.0);
    // Without the date Jupiter is on its counter's circle, elsewhere.
    EXPECT_LT(middleBrightness(render({"--frames", "1-1"}, "counted"), 3), 30.0);
    // Rendered in pieces, every piece shows the date's sky.
    const Picture pieces = render({"--date", when, "--jobs", "2"}, "pieces");
    EXPECT_GT(middleBrightness(pieces, 3), 60.0);
    EXPECT_GT(middleBrightness(readPngFile(run.file("pieces/frame-000031.png")), 3), 60.0);
}

TEST(Sky, TheSunTurnsByItsRotationElements)
{
    // Close by the Sun, at a date, half its turn of 25.38 days later (360
    // over the working group's 14.1844 degrees a day), and a whole turn
    // later: its spots turn away and come back.
    TempDir run;
    linkAssets(run);
    writeFile(run.file("sun.path"), "velmora-path 1\nsize 320 180\n0 free 45 25 30 0 0 0 paused\n"
                                    "1 free 45 25 30 0 0 0 paused\n");
    const auto render = [&](const std::string& when) {
        const ProcessResult r =
            runProcess({"env", "-u", "DISPLAY", VELMORA_BINARY, "--render", run.file("sun.path"), "--output",
                        run.file(when), "--date", when, "--frames", "1-1"},
                       run.path(), {}, 120000);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return readPngFile(run.file(when + "/frame-000001.png"));
    };
    const Picture first = render("2027-08-02T10:07:00Z");
    const double half = meanDifference(first, render("2027-08-15T02:40:36Z"));
    const double whole = meanDifference(first, render("2027-08-27T19:14:12Z"));
    EXPECT_GT(half, 0.5) << "the Sun turned half round shows other spots";
    EXPECT_LT(whole * 5.0, half) << "a whole turn on, the Sun shows the same face";
}

// The sky is read from fits over intervals fixed in time, so a render in
// pieces, each starting from its own first frame, draws the whole
// render's frames byte for byte, here at a year a second beside the
// Earth and the Moon, where every frame stands in other intervals.
TEST(Sky, ARenderInPiecesAtAYearASecondDrawsTheWholeRendersFrames)
{
    TempDir run;
    linkAssets(run);
    writeFile(run.file("year.path"), "velmora-path 1\nsize 160 90\ndate 2027-08-02T08:37Z\n"
                                     "0 beside earth 14 -0.637 0.15 -0.771 rate 31557600\n"
                                     "2 beside earth 14 -0.637 0.15 -0.771 rate 31557600\n");
    for (const std::vector<std::string>& how :
         {std::vector<std::string>{"whole"}, std::vector<std::string>{"pieces", "--jobs", "3"}})
    {
        std::vector<std::string> argv = {"env", "-u", "DISPLAY", VELMORA_BINARY, "--render",
                                         run.file("year.path"), "--output", run.file(how[0])};
        argv.insert(argv.end(), how.begin() + 1, how.end());
        const ProcessResult r = runProcess(argv, run.path(), {}, 120000);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    int compared = 0;
    for (int frame = 1; frame <= 61; ++frame)
    {
        char name[64];
        std::snprintf(name, sizeof name, "/frame-%06d.png", frame);
        const Picture whole = readPngFile(run.file("whole") + name);
        const Picture piece = readPngFile(run.file("pieces") + name);
        ASSERT_EQ(whole.width, 160) << name;
        EXPECT_TRUE(whole.rgb == piece.rgb) << name << " differs between the whole render and its piece";
        ++compared;
    }
    EXPECT_EQ(compared, 61);
}

// The camera of the Jupiter render above: beside Earth at the eclipse,
// looking where the table puts Jupiter then.
struct AimAtJupiter
{
    ScenePoint earth;
    ScenePoint jupiter;

    explicit AimAtJupiter(const std::string& when)
    {
        const ProcessResult table = where({when});
        EXPECT_EQ(table.exitCode, 0) << table.err;
        earth = sceneOf(table.out, "earth", 152.0, 1.00000261);
        jupiter = sceneOf(table.out, "jupiter", 800.0, 5.20288700);
    }

    // "EX EY EZ CX CY CZ", as a path's free view and a flight's frame
    // write them.
    std::string view() const
    {
        char text[160];
        std::snprintf(text, sizeof text, "%.3f %.3f %.3f %.3f %.3f %.3f", earth.x, earth.y + 4.0,
                      earth.z, jupiter.x, jupiter.y, jupiter.z);
        return text;
    }
};

// Renders FILE in run's folder with the options into PNG frames, and
// tells for each frame asked for whether Jupiter's disc is in its middle.
std::vector<bool> jupiterCentred(TempDir& run, const std::string& file,
                                 const std::vector<std::string>& options,
                                 const std::vector<int>& frames, const std::string& out)
{
    std::vector<std::string> argv = {"env", "-u", "DISPLAY", VELMORA_BINARY, "--render",
                                     run.file(file), "--output", run.file(out), "--fps", "10"};
    argv.insert(argv.end(), options.begin(), options.end());
    const ProcessResult r = runProcess(argv, run.path(), {}, 120000);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<bool> centred;
    for (const int frame : frames)
    {
        char name[64];
        std::snprintf(name, sizeof name, "/frame-%06d.png", frame);
        const Picture p = readPngFile(run.file(out + name));
        EXPECT_EQ(p.width, 320) << out << name;
        centred.push_back(p.width == 320 && middleBrightness(p, 3) > 60.0);
    }
    return centred;
}

// A path with a date: the sky of each frame is the date plus the integral
// of its rates, so the eclipse's Jupiter, 300 days on from the path's
// date at 300 days a second, stands in the middle a second in and only
// then (the sky runs back after it); --date moves the whole path.
TEST(Sky, ADatedPathDrawsEachFrameAtItsDateAndTheCommandLinesDateWins)
{
    const AimAtJupiter aim("2027-08-02T10:07:00Z");
    TempDir run;
    linkAssets(run);
    writeFile(run.file("dated.path"), "velmora-path 1\nsize 320 180\ndate 2026-10-06T10:07Z\n"
                                      "0 free " + aim.view() + " rate 25920000\n"
                                      "1 free " + aim.view() + " rate -25920000\n"
                                      "2 free " + aim.view() + "\n");
    EXPECT_EQ(jupiterCentred(run, "dated.path", {}, {1, 11, 16, 21}, "dated"),
              (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(jupiterCentred(run, "dated.path", {"--date", "2027-08-02T10:07Z", "--frames", "1-11"},
                             {1, 11}, "moved"),
              (std::vector<bool>{true, false}));
}

// A flight in the sky of a date: each frame is drawn at its recorded date,
// the sky running back and standing still as recorded; --date moves every
// frame's date by the same time, keeping the rates.
TEST(Sky, ADatedFlightDrawsEachFrameAtItsDateAndTheCommandLinesDateWins)
{
    const AimAtJupiter aim("2027-08-02T10:07:00Z");
    TempDir run;
    linkAssets(run);
    const std::string view = aim.view();
    writeFile(run.file("dated.flight"),
              "velmora-flight 3\nsize 320 180\n"
              "0 " + view + " free 1 1 0 none 2028-05-28T10:07:00.000Z -25920000\n"
              "1000 " + view + " free 1 paused 60 none 2027-08-02T10:07:00.000Z -25920000\n"
              "1500 " + view + " free 1 paused 60 none 2027-08-02T10:07:00.000Z -25920000\n");
    EXPECT_EQ(jupiterCentred(run, "dated.flight", {}, {1, 6, 11, 16}, "dated"),
              (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(jupiterCentred(run, "dated.flight", {"--date", "2027-08-02T10:07Z"}, {1, 11, 16},
                             "moved"),
              (std::vector<bool>{true, false, false}));
}

} // namespace
