// A flight recorded in the sky of a date with the real binary on Xvfb: the
// window started on a date, Earth followed, time made a day a second,
// paused, then run back; the file keeps each frame's date and rate, and
// its render draws every frame at its date, as a path of that one date
// beside Earth draws it.
#include "flight/FlightFile.h"
#include "flight/FlightCourse.h"
#include "sky/SkyTime.h"

#include "AppRun.h"
#include "VideoProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

using Flight::FlightFile;
using Flight::FlightFrame;
using Flight::FlightRecord;

namespace
{
const int tapMs = 60;
const double day = 86400.0;

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void tap(AppRun& app, const std::string& key, int times)
{
    for (int i = 0; i < times; ++i)
    {
        app.press(key, tapMs);
        sleepMs(tapMs);
    }
}

std::vector<std::string> flightsIn(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".flight")
            found.push_back(entry.path().string());
    return found;
}

ProcessResult renderOffline(const std::vector<std::string>& args, const std::string& dir)
{
    std::vector<std::string> argv = {"env", "-u", "DISPLAY", VELMORA_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProcess(argv, dir, {}, 300000);
}

class DatedFlightEndToEnd : public XvfbSuite
{
protected:
    static void SetUpTestSuite()
    {
        startServer(1024, 768);
        run = new TempDir;
        linkAssets(*run);
        Launch launch;
        launch.args = {"--size", "320x180", "--date", "2027-08-02T10:07Z"};
        AppRun app(run->path(), server->display(), {}, launch);
        if (app.waitForWindow().empty() || !app.waitForMainLoop())
            return;
        tap(app, "3", 1); // to Earth, then following it
        sleepMs(2500);
        tap(app, "l", 3); // a day a second
        tap(app, "r", 1);
        sleepMs(1200);
        tap(app, "space", 1);
        sleepMs(700);
        tap(app, "space", 1);
        tap(app, "j", 7); // a day a second backwards
        sleepMs(1200);
        tap(app, "r", 1);
        sleepMs(300);
        app.press("Escape", tapMs);
        recorderExit = app.wait(30000);
        const std::vector<std::string> flights = flightsIn(run->path());
        if (flights.size() == 1)
            flight = flights[0];
    }

    static void TearDownTestSuite()
    {
        delete run;
        run = nullptr;
        XvfbSuite::TearDownTestSuite();
    }

    void SetUp() override { ASSERT_FALSE(flight.empty()) << "no flight was recorded"; }

    static TempDir* run;
    static std::string flight;
    static int recorderExit;
};

TempDir* DatedFlightEndToEnd::run = nullptr;
std::string DatedFlightEndToEnd::flight;
int DatedFlightEndToEnd::recorderExit = -1;

TEST_F(DatedFlightEndToEnd, EveryFrameKeepsTheSkysDateAndRateAsFlown)
{
    EXPECT_EQ(recorderExit, 0);
    EXPECT_EQ(readFile(flight).rfind("velmora-flight 3\nsize 320 180\n", 0), 0u);
    FlightRecord record;
    std::string error;
    ASSERT_TRUE(FlightFile::read(flight, record, error)) << error;
    ASSERT_GT(record.frames.size(), 30u);
    Sky::SkyTime start;
    ASSERT_TRUE(Sky::SkyTime::parse("2027-08-02T10:07Z", start, error)) << error;
    const FlightFrame& first = record.frames.front();
    EXPECT_GT(first.skyDays, start.terrestrialDays());
    EXPECT_LT(first.skyDays, start.terrestrialDays() + 1.0);
    EXPECT_EQ(first.skyRate, day);
    EXPECT_EQ(record.frames.back().skyRate, -day);

    // Running, the date moves on by the rate; paused, it stands; and the
    // sky ran back at the end.
    double forward = 0.0, back = 0.0, still = 0.0;
    double forwardMs = 0.0, backMs = 0.0;
    for (std::size_t i = 1; i < record.frames.size(); ++i)
    {
        const FlightFrame& a = record.frames[i - 1];
        const FlightFrame& b = record.frames[i];
        ASSERT_TRUE(b.dated);
        const double moved = (b.skyDays - a.skyDays) * day;
        const double ms = static_cast<double>(b.ms - a.ms);
        if (a.paused && b.paused)
            still += std::fabs(moved);
        else if (!a.paused && !b.paused && a.skyRate == day && b.skyRate == day)
        {
            forward += moved;
            forwardMs += ms;
        }
        else if (!a.paused && !b.paused && a.skyRate == -day && b.skyRate == -day)
        {
            back += moved;
            backMs += ms;
        }
    }
    EXPECT_EQ(still, 0.0);
    EXPECT_GT(forwardMs, 500.0);
    EXPECT_GT(backMs, 500.0);
    EXPECT_NEAR(forward / (forwardMs / 1000.0), day, 0.1 * day);
    EXPECT_NEAR(back / (backMs / 1000.0), -day, 0.1 * day);
}

// Frames of the flight's render, running on, paused and running back,
// against a path of the one date the timeline gives that frame, beside
// Earth as the flight followed it and at its steps: the same picture, and
// unlike the path of a date six hours off, where Earth has turned a
// quarter and the Moon moved on.
TEST_F(DatedFlightEndToEnd, ItsRenderDrawsEveryFrameAtItsDate)
{
    FlightRecord record;
    std::string error;
    ASSERT_TRUE(FlightFile::read(flight, record, error)) << error;
    TempDir out;
    linkAssets(out);
    const ProcessResult render = renderOffline(
        {"--render", flight, "--output", out.file("frames"), "--fps", "10", "--size", "160x90"}, out.path());
    ASSERT_EQ(render.exitCode, 0) << render.err;

    const double endMs = static_cast<double>(record.frames.back().ms - record.frames.front().ms);
    int checked = 0;
    for (const double share : {0.15, 0.45, 0.9})
    {
        const std::size_t index = static_cast<std::size_t>(share * endMs / 100.0);
        const double ms = Flight::FlightCourse::frameTimeMs(index, 10);
        // The recorded frames around the video frame's instant, and the
        // date and steps between them as the format says they run.
        std::size_t after = 1;
        while (after + 1 < record.frames.size() && static_cast<double>(record.frames[after].ms) <= ms)
            ++after;
        const FlightFrame& a = record.frames[after - 1];
        const FlightFrame& b = record.frames[after];
        const double t = (ms - static_cast<double>(a.ms)) / static_cast<double>(b.ms - a.ms);
        struct
        {
            double skyDays;
            double steps;
        } sample = {a.skyDays + (b.skyDays - a.skyDays) * t, a.steps + (b.steps - a.steps) * t};
        // The follow view's place beside Earth, the same in every frame.
        const FlightFrame& near = record.frames[record.frames.size() / 2];
        ASSERT_TRUE(near.following);
        const double offset[3] = {near.eye.x - near.centre.x, near.eye.y - near.centre.y,
                                  near.eye.z - near.centre.z};
        const double distance =
            std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]);
        // The path stands beside Earth at rate 0: the sky holds its date
        // while the counters, which drift the clouds, run on to the
        // frame's steps by its last frame.
        const auto pathAt = [&](double days, const std::string& name) {
            const long steps = static_cast<long>(std::floor(sample.steps));
            char text[600];
            std::snprintf(text, sizeof text,
                          "velmora-path 1\nsize 160 90\ndate %s\n"
                          "0 beside earth %.6f %.6f %.6f %.6f rate 0\n"
                          "%.6f beside earth %.6f %.6f %.6f %.6f\n",
                          Sky::SkyTime::fromTerrestrialDays(days).isoText(3).c_str(), distance,
                          offset[0], offset[1], offset[2], static_cast<double>(steps) / 60.0 + 0.01,
                          distance, offset[0], offset[1], offset[2]);
            writeFile(out.file(name + ".path"), text);
            const std::string last = std::to_string(steps + 1);
            const ProcessResult r = renderOffline({"--render", out.file(name + ".path"), "--output",
                                                   out.file(name), "--fps", "60", "--frames",
                                                   last + "-" + last},
                                                  out.path());
            EXPECT_EQ(r.exitCode, 0) << r.err << text;
            char file[64];
            std::snprintf(file, sizeof file, "/frame-%06ld.png", steps + 1);
            return readPngFile(out.file(name + file));
        };
        char frameName[64];
        std::snprintf(frameName, sizeof frameName, "frames/frame-%06zu.png", index + 1);
        const Picture drawn = readPngFile(out.file(frameName));
        const std::string name = "at-" + std::to_string(index);
        const Picture same = pathAt(sample.skyDays, name);
        const Picture later = pathAt(sample.skyDays + 0.25, name + "-later");
        const double apart = meanDifference(drawn, later);
        EXPECT_LT(meanDifference(drawn, same), apart / 20.0)
            << frameName << " at " << Sky::SkyTime::fromTerrestrialDays(sample.skyDays).isoText(3);
        EXPECT_GT(apart, 0.3) << frameName;
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}
} // namespace
