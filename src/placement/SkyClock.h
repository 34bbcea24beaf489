// SkyClock: the sky's time running on from a date at a real rate.
//
// The rate is sky seconds a real second. The keys step through a ladder
// of rates from a year a second backwards to a year a second forwards;
// slower than real time forwards is real time backwards, so time runs
// back by stepping down past x1. A file may set any rate.
#pragma once

#include "sky/SkyTime.h"

#include <string>

class SkyClock
{
public:
    // The fastest rate a file may ask for, either way: about 317 years a
    // second, where a frame of video leaves the sky's four centuries in
    // a few seconds.
    static constexpr double fastestRate = 1.0e10;
    // "-1e10 to 1e10", as the readers' messages say it.
    static const char* fastestRateText() { return "-1e10 to 1e10"; }

    explicit SkyClock(const Sky::SkyTime& start = Sky::SkyTime());

    const Sky::SkyTime& time() const { return now; }
    void setTime(const Sky::SkyTime& time) { now = time; }
    // The frame clock reads nowMs: the sky moves on by the real time since
    // the last reading at the rate, unless it is held (paused). The first
    // reading only starts the count.
    void tick(int nowMs, bool held);

    double rate() const { return secondsPerSecond; }
    void setRate(double skySecondsPerSecond);
    void slower();
    void faster();
    void normal();
    // "real time", "1 day/s", "-1 hour/s", "real time backwards"; a rate
    // off the ladder in sky seconds a second ("90 s/s").
    std::string rateText() const;
    static std::string rateText(double skySecondsPerSecond);

private:
    void setRung(int newRung);

    Sky::SkyTime now;
    double secondsPerSecond = 1.0;
    int rung;
    int lastMs = -1;
};
