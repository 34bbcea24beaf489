// SkyCache: the fitted sky against every series summed, the same sky for
// an instant however it was come to, and the intervals made ready ahead
// of a clock that runs.
#include "sky/SkyCache.h"

#include "SkyDate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{
using namespace Sky;

using SkyTest::at;
using SkyTest::degree;

// How far apart two places are, as an angle seen from what they stand
// on: a direction's error and a distance's error alike, degrees.
double apart(const Vector& fitted, const Vector& exact)
{
    return (fitted - exact).length() / exact.length() / degree;
}

bool sameBits(const SkyState& a, const SkyState& b)
{
    return std::memcmp(a.bodies, b.bodies, sizeof a.bodies) == 0 &&
           a.subsolarLatitude == b.subsolarLatitude && a.subsolarLongitude == b.subsolarLongitude &&
           a.ringOpening == b.ringOpening;
}

// A thousandth of a degree is what the window's sky may be off by; the
// fits keep within 1e-6 degree over 1800 to 2200, so this is ten times
// their worst and a thousand times inside what matters.
const double fitBound = 1e-5;

void expectClose(const SkyState& fitted, const SkyState& exact, const std::string& when)
{
    for (int i = 0; i < bodyCount; ++i)
    {
        const Body body = static_cast<Body>(i);
        if (body == Body::Sun)
            continue;
        EXPECT_LT(apart(fitted.of(body).position, exact.of(body).position), fitBound)
            << bodyName(body) << " at " << when;
        EXPECT_LT(apart(fitted.of(body).axes.pole, exact.of(body).axes.pole), fitBound)
            << bodyName(body) << "'s pole at " << when;
        EXPECT_LT(apart(fitted.of(body).axes.meridian, exact.of(body).axes.meridian), fitBound)
            << bodyName(body) << "'s meridian at " << when;
    }
    EXPECT_NEAR(fitted.subsolarLatitude, exact.subsolarLatitude, fitBound) << when;
    EXPECT_NEAR(fitted.subsolarLongitude, exact.subsolarLongitude, fitBound) << when;
    EXPECT_NEAR(fitted.ringOpening, exact.ringOpening, fitBound) << when;
}

TEST(SkyCache, StaysWithTheSeries)
{
    SkyCache cache;
    // The ends of the sky's years, the dates the program is shown with,
    // and instants on and beside the intervals' edges.
    const char* const dates[] = {
        "1800-01-01",           "1800-06-15T03:00Z",    "1859-09-01T11:18Z",
        "1959-12-31T23:59Z",    "1960-01-01",           "2000-01-01T11:58:55.816Z",
        "2015-01-24T06:00Z",    "2017-10-16",           "2025-03-23",
        "2026-03-20T12:00Z",    "2027-08-02T10:07Z",    "2099-12-31T23:00Z",
        "2150-07-04T16:20Z",    "2200-12-31T23:59:59Z",
    };
    for (const char* date : dates)
        expectClose(cache.at(at(date)), Ephemeris::at(at(date)), date);
    // J2000 is an edge of every interval; a Moon's and a Mercury's edge
    // later, and just either side.
    for (double days : {0.0, 16.0 * 1000.0, 32.0 * -700.0, 1e-7, -1e-7, 8191.9999})
    {
        const SkyTime t = SkyTime::fromTerrestrialDays(days);
        expectClose(cache.at(t), Ephemeris::at(t), std::to_string(days) + " days");
    }
    // And over the four centuries, at instants in every phase of every
    // interval.
    for (int i = 0; i < 40; ++i)
    {
        const SkyTime t = SkyTime::fromTerrestrialDays(-73000.0 + i * 3652.4321);
        expectClose(cache.at(t), Ephemeris::at(t), t.isoText());
    }
}

TEST(SkyCache, AnInstantsSkyDependsOnTheInstantAlone)
{
    const SkyTime instants[] = {at("2027-08-02T10:07Z"), at("1850-02-01"), at("2190-11-30T05:00Z")};
    for (const SkyTime& t : instants)
    {
        SkyCache cold;
        const SkyState alone = cold.at(t);

        SkyCache forwards, backwards, jumping, following;
        for (int k = 40; k > 0; --k)
            forwards.at(t.later(-k * 86400.0 * 3.7));
        for (int k = 40; k > 0; --k)
            backwards.at(t.later(k * 86400.0 * 3.7));
        // Far enough apart that every interval kept is given up between.
        for (int k = 1; k <= 3 * SkyCache::keptPerSeries; ++k)
            jumping.at(t.later((k % 2 ? 1.0 : -1.0) * k * 86400.0 * 2000.0));
        for (int k = 20; k > 0; --k)
            following.follow(t.later(-k * 86400.0 * 6.1));
        following.settle();

        const std::string when = t.isoText();
        EXPECT_TRUE(sameBits(forwards.at(t), alone)) << "running forwards to " << when;
        EXPECT_TRUE(sameBits(backwards.at(t), alone)) << "running backwards to " << when;
        EXPECT_TRUE(sameBits(jumping.at(t), alone)) << "jumping to " << when;
        EXPECT_TRUE(sameBits(following.follow(t), alone)) << "following a clock to " << when;
    }
}

TEST(SkyCache, AClockThatRunsSeldomWaitsForAFit)
{
    // Steps of a frame at 60 frames a second: a year a second forwards and
    // backwards, a day a second, real time; a slow frame at a year a
    // second, where each step skips intervals; and a window's uneven
    // frames, up to a fifth longer or shorter than the usual, so one may
    // take half again as long as the one before.
    struct Case
    {
        const char* name;
        double stepDays;
        double uneven;
    };
    const Case cases[] = {
        {"a year a second", 365.25 / 60.0, 0.0},
        {"a year a second backwards", -365.25 / 60.0, 0.0},
        {"a day a second", 1.0 / 60.0, 0.0},
        {"real time", 1.0 / 86400.0 / 60.0, 0.0},
        {"a year a second at 2 frames a second", 365.25 / 2.0, 0.0},
        {"a year a second at 14 uneven frames a second", 365.25 / 14.0, 0.2},
    };
    for (const Case& c : cases)
    {
        SkyCache cache;
        SkyTime t = at("2027-08-02T10:07Z");
        // The first instant waits for every fit; the second, knowing the
        // step, asks for the next.
        cache.follow(t);
        t = t.later(c.stepDays * 86400.0);
        cache.follow(t);
        cache.settle();
        const int waited = cache.fitsWaitedFor();
        for (int k = 2; k < 200; ++k)
        {
            t = t.later(c.stepDays * 86400.0 * (1.0 + c.uneven * std::sin(k * 2.3)));
            cache.follow(t);
            cache.settle();
        }
        EXPECT_EQ(cache.fitsWaitedFor(), waited) << c.name;
    }

    // A jump waits once, and the clock then runs on from it without.
    SkyCache cache;
    const SkyTime start = at("2027-08-02T10:07Z");
    cache.follow(start);
    cache.follow(start.later(3600.0));
    cache.settle();
    const int before = cache.fitsWaitedFor();
    const SkyTime jump = at("1900-01-01");
    cache.follow(jump);
    EXPECT_GT(cache.fitsWaitedFor(), before);
    const int afterJump = cache.fitsWaitedFor();
    for (int k = 1; k < 50; ++k)
    {
        cache.follow(jump.later(k * 86400.0));
        cache.settle();
    }
    EXPECT_EQ(cache.fitsWaitedFor(), afterJump);
}

} // namespace
