// The lanes frames are written on behind the drawing: each job sees the
// frame as it was handed over, whatever the caller draws next into the
// same buffer or into the lanes' next; a frame of the lanes' is drawn into
// again only once its job has let go of it; one lane keeps the frames'
// order; a failure stops what comes after it and is told as the earliest
// frame's, whichever lane fails first.
#include "video/FrameLanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using Flight::FrameLanes;

TEST(FrameLanes, EveryJobSeesItsOwnFrameAndOneLaneKeepsTheirOrder)
{
    // Drawn into the caller's own frame and copied, or into the lanes'.
    for (const bool theirs : {false, true})
    for (const int count : {1, 3})
    {
        std::mutex mutex;
        std::vector<int> seen;
        {
            FrameLanes lanes(count, count + 1, 4);
            std::vector<unsigned char> own(4);
            std::string error;
            for (int i = 0; i < 20; ++i)
            {
                unsigned char* const frame = theirs ? lanes.frame() : own.data();
                std::fill(frame, frame + 4, static_cast<unsigned char>(i));
                ASSERT_TRUE(lanes.hand(frame,
                                       [&](const unsigned char* pixels, std::string&) {
                                           std::lock_guard<std::mutex> lock(mutex);
                                           seen.push_back(pixels[0] == pixels[3] ? pixels[0] : -1);
                                           return true;
                                       },
                                       error));
            }
            ASSERT_TRUE(lanes.drain(error)) << error;
            // The last frames are still handed over when the lanes go.
            unsigned char* const frame = theirs ? lanes.frame() : own.data();
            std::fill(frame, frame + 4, static_cast<unsigned char>(20));
            ASSERT_TRUE(lanes.hand(frame,
                                   [&](const unsigned char* pixels, std::string&) {
                                       std::lock_guard<std::mutex> lock(mutex);
                                       seen.push_back(pixels[0]);
                                       return true;
                                   },
                                   error));
        }
        ASSERT_EQ(seen.size(), 21u) << count << " lanes";
        std::vector<int> sorted = seen;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i <= 20; ++i)
            EXPECT_EQ(sorted[static_cast<std::size_t>(i)], i) << count << " lanes";
        if (count == 1)
        {
            EXPECT_EQ(seen, sorted);
        }
    }
}

TEST(FrameLanes, TheEarliestFailureIsToldAndNothingAfterItRuns)
{
    // Frame 2 fails slowly, frame 3 at once on another lane: frame 2's
    // error is the one told, and no frame after them is made.
    FrameLanes lanes(3, 4, 1);
    std::atomic<int> made{0};
    std::string error;
    const unsigned char pixel = 0;
    ASSERT_TRUE(lanes.hand(&pixel, [&](const unsigned char*, std::string&) { ++made; return true; },
                           error));
    ASSERT_TRUE(lanes.hand(&pixel,
                           [](const unsigned char*, std::string& failure) {
                               std::this_thread::sleep_for(std::chrono::milliseconds(200));
                               failure = "frame 2 failed";
                               return false;
                           },
                           error));
    ASSERT_TRUE(lanes.hand(&pixel,
                           [](const unsigned char*, std::string& failure) {
                               failure = "frame 3 failed";
                               return false;
                           },
                           error));
    // The first lane again: free, but a later frame has failed.
    bool handed = true;
    for (int i = 0; i < 6 && handed; ++i)
        handed = lanes.hand(&pixel, [&](const unsigned char*, std::string&) { ++made; return true; },
                            error);
    EXPECT_FALSE(handed);
    EXPECT_FALSE(lanes.drain(error));
    EXPECT_EQ(error, "frame 2 failed");
    EXPECT_LE(made.load(), 2) << "frames after the failure were made";
}

TEST(FrameLanes, AFrameIsGivenToDrawIntoOnlyOnceItsJobHasLetGoOfIt)
{
    // One frame: the next is drawn into it once the job has let go, while
    // the job goes on. Two: the other at once, while the job holds the first.
    for (const int count : {1, 2})
    {
        FrameLanes lanes(1, count, 8);
        std::string error;
        unsigned char* const first = lanes.frame();
        EXPECT_EQ(lanes.frame(), first) << "the same frame until it is handed over";
        std::atomic<bool> letGo{false};
        std::promise<unsigned char*> next;
        std::future<unsigned char*> given = next.get_future();
        ASSERT_TRUE(lanes.hand(first,
                               [&](const unsigned char* pixels, std::string& failure) {
                                   if (pixels != first)
                                   {
                                       failure = "a copy";
                                       return false;
                                   }
                                   if (count == 2 &&
                                       given.wait_for(std::chrono::seconds(30)) !=
                                           std::future_status::ready)
                                   {
                                       failure = "no frame while the job held its own";
                                       return false;
                                   }
                                   std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                   letGo = true;
                                   lanes.letGo(pixels);
                                   if (count == 1 &&
                                       given.wait_for(std::chrono::seconds(30)) !=
                                           std::future_status::ready)
                                   {
                                       failure = "no frame while the job went on";
                                       return false;
                                   }
                                   if (count == 1 && given.get() != first)
                                   {
                                       failure = "another frame";
                                       return false;
                                   }
                                   return true;
                               },
                               error));
        unsigned char* const again = lanes.frame();
        if (count == 1)
            EXPECT_TRUE(letGo.load()) << "given while the job still read it";
        else
            EXPECT_NE(again, first);
        next.set_value(again);
        EXPECT_TRUE(lanes.drain(error)) << count << " frames: " << error;
    }
}
