// SkyClock: the ladder of rates, one row a rung, and the real time read
// from the frame clock.
#include "placement/SkyClock.h"

#include <cmath>
#include <cstdio>

namespace
{
struct Rung
{
    double seconds; // sky seconds a real second
    const char* words;
};

const double minute = 60.0, hour = 3600.0, day = 86400.0;
// A week, a mean Gregorian month and a Julian year.
const double week = 7.0 * day, month = 30.436875 * day, year = 365.25 * day;

const Rung ladder[] = {
    {-year, "-1 year/s"},   {-month, "-1 month/s"},  {-week, "-1 week/s"},
    {-day, "-1 day/s"},     {-hour, "-1 hour/s"},    {-minute, "-1 minute/s"},
    {-1.0, "real time backwards"},
    {1.0, "real time"},
    {minute, "1 minute/s"}, {hour, "1 hour/s"},      {day, "1 day/s"},
    {week, "1 week/s"},     {month, "1 month/s"},    {year, "1 year/s"},
};
const int rungCount = static_cast<int>(sizeof(ladder) / sizeof(ladder[0]));
const int realTimeRung = 7;
} // namespace

SkyClock::SkyClock(const Sky::SkyTime& start) : now(start), rung(realTimeRung) {}

void SkyClock::tick(int nowMs, bool held)
{
    if (lastMs >= 0 && !held && nowMs > lastMs)
        now = now.later(secondsPerSecond * (nowMs - lastMs) / 1000.0);
    lastMs = nowMs;
}

void SkyClock::setRate(double skySecondsPerSecond)
{
    secondsPerSecond = skySecondsPerSecond;
    // The keys go on from the nearest rung.
    int nearest = realTimeRung;
    for (int i = 0; i < rungCount; ++i)
        if (std::fabs(ladder[i].seconds - skySecondsPerSecond)
            < std::fabs(ladder[nearest].seconds - skySecondsPerSecond))
            nearest = i;
    rung = nearest;
}

void SkyClock::setRung(int newRung)
{
    if (newRung < 0 || newRung >= rungCount)
        return;
    rung = newRung;
    secondsPerSecond = ladder[rung].seconds;
}

void SkyClock::slower() { setRung(rung - 1); }
void SkyClock::faster() { setRung(rung + 1); }
void SkyClock::normal() { setRung(realTimeRung); }

std::string SkyClock::rateText() const { return rateText(secondsPerSecond); }

std::string SkyClock::rateText(double seconds)
{
    for (const Rung& r : ladder)
        if (r.seconds == seconds)
            return r.words;
    char text[48];
    std::snprintf(text, sizeof text, "%g s/s", seconds);
    return text;
}
