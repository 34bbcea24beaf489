// FrameLanes: one mutex for everything the lanes share; each lane's own
// condition tells it of work and tells the caller it is free, and one more
// tells the caller a frame is free.
#include "video/FrameLanes.h"

#include <algorithm>
#include <cstring>

namespace Flight
{

FrameLanes::FrameLanes(int count, int frameCount, std::size_t frameBytes)
    : frames(static_cast<std::size_t>(std::max(1, frameCount))), held(frames.size(), false)
{
    // Each made in place: a frame copied into them would be one more at
    // the peak.
    for (std::vector<unsigned char>& frame : frames)
        frame.resize(frameBytes);
    for (int i = 0; i < std::max(1, count); ++i)
        lanes.push_back(std::make_unique<Lane>());
    for (const std::unique_ptr<Lane>& each : lanes)
    {
        Lane* const lane = each.get();
        lane->thread = std::thread([this, lane] { work(*lane); });
    }
}

FrameLanes::~FrameLanes()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const std::unique_ptr<Lane>& lane : lanes)
        {
            lane->stopping = true;
            lane->changed.notify_all();
        }
    }
    for (const std::unique_ptr<Lane>& lane : lanes)
        lane->thread.join();
}

int FrameLanes::fitting(int most, std::size_t frameBytes, std::size_t budget)
{
    const int spare = static_cast<int>(std::thread::hardware_concurrency()) - 1;
    const std::size_t affordable = frameBytes > 0 ? budget / frameBytes : 1;
    return std::max(1, std::min({most, spare, static_cast<int>(std::min<std::size_t>(affordable, 64))}));
}

bool FrameLanes::failedSoFar(std::string& error) const
{
    if (failed)
        error = failure;
    return failed;
}

int FrameLanes::takeFree(std::unique_lock<std::mutex>& lock)
{
    std::size_t index = 0;
    freed.wait(lock, [this, &index] {
        for (index = 0; index < held.size(); ++index)
            if (!held[index])
                return true;
        return false;
    });
    held[index] = true;
    return static_cast<int>(index);
}

void FrameLanes::makeFree(int index)
{
    held[static_cast<std::size_t>(index)] = false;
    freed.notify_all();
}

unsigned char* FrameLanes::frame()
{
    std::unique_lock<std::mutex> lock(mutex);
    if (filling < 0)
        filling = takeFree(lock);
    return frames[static_cast<std::size_t>(filling)].data();
}

bool FrameLanes::hand(const unsigned char* pixels, Job job, std::string& error)
{
    Lane& lane = *lanes[handed % lanes.size()];
    std::unique_lock<std::mutex> lock(mutex);
    lane.changed.wait(lock, [&lane] { return !lane.busy; });
    if (failed)
    {
        // An earlier frame may still be made, and fail before this one.
        waitForAll(lock);
        return !failedSoFar(error);
    }
    const int index = filling >= 0 ? filling : takeFree(lock);
    filling = -1;
    std::vector<unsigned char>& into = frames[static_cast<std::size_t>(index)];
    if (pixels != into.data())
    {
        // The frame is the caller's, and only this thread hands work over:
        // the copy needs no lock.
        lock.unlock();
        std::memcpy(into.data(), pixels, into.size());
        lock.lock();
    }
    lane.frame = index;
    lane.job = std::move(job);
    lane.order = handed++;
    lane.busy = true;
    lane.changed.notify_all();
    return true;
}

void FrameLanes::letGo(const unsigned char* pixels)
{
    std::lock_guard<std::mutex> lock(mutex);
    for (const std::unique_ptr<Lane>& lane : lanes)
        if (lane->busy && lane->frame >= 0 &&
            frames[static_cast<std::size_t>(lane->frame)].data() == pixels)
        {
            makeFree(lane->frame);
            lane->frame = -1;
        }
}

bool FrameLanes::drain(std::string& error)
{
    std::unique_lock<std::mutex> lock(mutex);
    waitForAll(lock);
    return !failedSoFar(error);
}

void FrameLanes::waitForAll(std::unique_lock<std::mutex>& lock)
{
    for (const std::unique_ptr<Lane>& lane : lanes)
        lane->changed.wait(lock, [&lane] { return !lane->busy; });
}

void FrameLanes::work(Lane& lane)
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;)
    {
        lane.changed.wait(lock, [&lane] { return lane.busy || lane.stopping; });
        if (!lane.busy)
            return;
        // Frames after one that failed are not made, so nothing is written
        // past it; those before it still are, and may fail first.
        bool done = false;
        std::string error;
        if (!failed || lane.order < failedOrder)
        {
            const Job job = std::move(lane.job);
            const unsigned char* const pixels = frames[static_cast<std::size_t>(lane.frame)].data();
            lock.unlock();
            done = job(pixels, error);
            lock.lock();
        }
        if (!done && !error.empty() && (!failed || lane.order < failedOrder))
        {
            failed = true;
            failedOrder = lane.order;
            failure = error;
        }
        if (lane.frame >= 0)
            makeFree(lane.frame);
        lane.frame = -1;
        lane.job = nullptr;
        lane.busy = false;
        lane.changed.notify_all();
    }
}

} // namespace Flight
