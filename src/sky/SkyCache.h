// Sky::SkyCache: the sky at an instant as Ephemeris gives it, at a small
// part of its cost. Each long series is read from its fit over the
// interval of its grid (Ephemeris::Series) the instant falls in; the rest
// (Ephemeris::complete) is cheap and worked out directly. The grid is
// fixed in TT, so an instant's sky depends on the instant alone: never
// on the instants asked for before it, the way time ran, or which thread
// made a fit. A few intervals a series are kept, the one least lately
// used given up first.
//
// follow() is for a clock's instants in turn. From the step since the
// instant before, it guesses the next and has the intervals that one
// (give or take half the step) needs fitted meanwhile on a
// thread of the cache's own, so that at a fast rate a frame seldom waits
// for a fit.
#pragma once

#include "sky/Chebyshev.h"
#include "sky/Ephemeris.h"
#include "sky/SkyState.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Sky
{

class SkyCache
{
public:
    static const int keptPerSeries = 6;

    SkyCache() = default;
    ~SkyCache();
    SkyCache(const SkyCache&) = delete;
    SkyCache& operator=(const SkyCache&) = delete;

    SkyState at(const SkyTime& time);
    // As at(), then the next instant's intervals made ready.
    SkyState follow(const SkyTime& time);

    // Waits until the thread has fitted all it was asked for.
    void settle();
    // Fits the callers of at() and follow() had to wait for, having no
    // interval kept for their instant.
    int fitsWaitedFor() const;

private:
    struct Slot
    {
        bool made = false;
        long index = 0;
        unsigned long used = 0; // the use count when last read
        Chebyshev fit;
    };
    struct Wanted
    {
        int series;
        long index;
    };

    Vector position(int series, double days);
    // The interval's fit, made and kept unless it is kept already.
    Chebyshev make(int series, long index);
    // Under slotsLock.
    Slot* kept(int series, long index);
    void wantNext(double days, double step);
    void work();

    mutable std::mutex slotsLock; // everything below but the thread itself
    std::mutex seriesLock; // held while fitting: one fit at a time
    std::condition_variable asked;
    std::condition_variable done;
    Slot slots[Ephemeris::seriesCount][keptPerSeries];
    unsigned long uses = 0;
    std::vector<Wanted> wanted;
    bool fitting = false; // the thread is at a fit
    bool stopping = false;
    int waitedFor = 0;
    bool followed = false;
    double lastFollowed = 0.0;
    std::thread worker; // started by the first follow() that moves
};

} // namespace Sky
