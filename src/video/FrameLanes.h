// FrameLanes: frames handed to threads of their own, so that the next frame
// is drawn while the last ones are encoded or written. The lanes share a
// few frames of memory: the caller draws into a free one (frame()), hands
// it over without a copy, and it is free again once its job ends or lets
// go of it. Lanes take frames in turn, so with one lane the work is done in
// frame order, one frame after another; the caller waits only when the lane
// a frame falls to is still busy, or when no frame is free to draw into.
//
// A failed job makes every later hand and drain fail with its error; the
// earliest frame's error is the one told.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Flight
{

class FrameLanes
{
public:
    // One frame's work on its pixels; false with the reason.
    using Job = std::function<bool(const unsigned char* pixels, std::string& error)>;

    // lanes threads sharing frames of frameBytes each (at least one).
    FrameLanes(int lanes, int frames, std::size_t frameBytes);
    // Waits for the jobs handed over, then ends the threads.
    ~FrameLanes();
    FrameLanes(const FrameLanes&) = delete;
    FrameLanes& operator=(const FrameLanes&) = delete;

    // A frame to draw the next one into, once one is free; the same one
    // until it is handed over.
    unsigned char* frame();
    // Runs job on the frame behind the caller: the one frame() gave, or a
    // copy of the caller's own pixels. False, with the error, when a job
    // handed before has failed; then nothing more is run.
    bool hand(const unsigned char* pixels, Job job, std::string& error);
    // From a job: it needs its pixels no more, so the caller may draw into
    // them while the job goes on.
    void letGo(const unsigned char* pixels);
    // Waits until every job handed over is done; false with the first
    // failure's error.
    bool drain(std::string& error);

    int count() const { return static_cast<int>(lanes.size()); }
    // As many lanes as cores to spare, up to most, within a budget of bytes
    // for their copies of the frame; at least one.
    static int fitting(int most, std::size_t frameBytes, std::size_t budget);

private:
    struct Lane
    {
        int frame = -1; // the frame its job works on
        Job job;
        std::size_t order = 0; // the frame's place among those handed over
        bool busy = false;
        bool stopping = false;
        std::condition_variable changed;
        std::thread thread;
    };

    void work(Lane& lane);
    // With mutex held.
    bool failedSoFar(std::string& error) const;
    void waitForAll(std::unique_lock<std::mutex>& lock);
    // A free frame, now the caller's, waited for.
    int takeFree(std::unique_lock<std::mutex>& lock);
    void makeFree(int frame);

    std::mutex mutex;
    std::vector<std::unique_ptr<Lane>> lanes;
    std::vector<std::vector<unsigned char>> frames;
    std::vector<bool> held;   // by the caller drawing into it or by a job
    int filling = -1;         // the frame frame() gave, until handed over
    std::condition_variable freed;
    std::size_t handed = 0;
    std::size_t failedOrder = 0; // the earliest failed frame's order, when failed
    bool failed = false;
    std::string failure;
};

} // namespace Flight
