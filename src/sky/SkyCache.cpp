// SkyCache: a few fitted intervals a series under one lock, fits made
// one at a time under another (so that no interval is fitted twice at
// once, and the frame's thread finds what the other has just made), and
// a thread that makes the ones asked for ahead.
#include "sky/SkyCache.h"

#include <cmath>

namespace Sky
{

namespace
{
long intervalOf(int series, double days)
{
    return static_cast<long>(std::floor(days / Ephemeris::series[series].intervalDays));
}
} // namespace

SkyCache::~SkyCache()
{
    {
        std::lock_guard<std::mutex> lock(slotsLock);
        stopping = true;
    }
    asked.notify_all();
    if (worker.joinable())
        worker.join();
}

SkyState SkyCache::at(const SkyTime& time)
{
    SkyState sky;
    sky.time = time;
    for (int i = 0; i < Ephemeris::seriesCount; ++i)
        sky.of(Ephemeris::series[i].body).position = position(i, time.terrestrialDays());
    Ephemeris::complete(sky);
    return sky;
}

SkyState SkyCache::follow(const SkyTime& time)
{
    // The instant's own sky first: the thread's fits are for later.
    SkyState sky = at(time);
    const double days = time.terrestrialDays();
    if (followed && days != lastFollowed)
        wantNext(days, days - lastFollowed);
    followed = true;
    lastFollowed = days;
    return sky;
}

void SkyCache::wantNext(double days, double step)
{
    std::lock_guard<std::mutex> lock(slotsLock);
    // Only the latest guess counts: older ones are behind the clock.
    wanted.clear();
    // Where the same step again lands, and as far as half a step short of
    // it or past it, since a window's frames are not all alike: every
    // series' interval there first, then the ones either side, at points
    // close enough together to miss none a step of four intervals spans.
    const double reach[5] = {1.0, 0.75, 1.25, 0.5, 1.5};
    for (double r : reach)
        for (int i = 0; i < Ephemeris::seriesCount; ++i)
        {
            const long index = intervalOf(i, days + r * step);
            bool listed = kept(i, index) != nullptr;
            for (const Wanted& w : wanted)
                listed = listed || (w.series == i && w.index == index);
            if (!listed)
                wanted.push_back({i, index});
        }
    if (wanted.empty())
    {
        done.notify_all();
        return;
    }
    if (!worker.joinable())
        worker = std::thread(&SkyCache::work, this);
    asked.notify_one();
}

void SkyCache::settle()
{
    std::unique_lock<std::mutex> lock(slotsLock);
    done.wait(lock, [this] { return wanted.empty() && !fitting; });
}

int SkyCache::fitsWaitedFor() const
{
    std::lock_guard<std::mutex> lock(slotsLock);
    return waitedFor;
}

Vector SkyCache::position(int series, double days)
{
    const long index = intervalOf(series, days);
    {
        std::lock_guard<std::mutex> lock(slotsLock);
        if (Slot* slot = kept(series, index))
        {
            slot->used = ++uses;
            return slot->fit.at(days);
        }
        ++waitedFor;
    }
    return make(series, index).at(days);
}

Chebyshev SkyCache::make(int series, long index)
{
    std::lock_guard<std::mutex> fitLock(seriesLock);
    {
        // The thread may have made it while this one waited.
        std::lock_guard<std::mutex> lock(slotsLock);
        if (Slot* slot = kept(series, index))
        {
            slot->used = ++uses;
            return slot->fit;
        }
    }
    const Ephemeris::Series& s = Ephemeris::series[series];
    const Chebyshev fit(s.position, static_cast<double>(index) * s.intervalDays, s.intervalDays,
                        s.degree);
    std::lock_guard<std::mutex> lock(slotsLock);
    Slot* oldest = &slots[series][0];
    for (Slot& slot : slots[series])
        if (!slot.made || (oldest->made && slot.used < oldest->used))
            oldest = &slot;
    *oldest = {true, index, ++uses, fit};
    return fit;
}

SkyCache::Slot* SkyCache::kept(int series, long index)
{
    for (Slot& slot : slots[series])
        if (slot.made && slot.index == index)
            return &slot;
    return nullptr;
}

void SkyCache::work()
{
    std::unique_lock<std::mutex> lock(slotsLock);
    for (;;)
    {
        asked.wait(lock, [this] { return stopping || !wanted.empty(); });
        if (stopping)
            return;
        const Wanted next = wanted.front();
        wanted.erase(wanted.begin());
        fitting = true;
        lock.unlock();
        make(next.series, next.index);
        lock.lock();
        fitting = false;
        if (wanted.empty())
            done.notify_all();
    }
}

} // namespace Sky
