// The lanes frames are written on behind the drawing: each job sees the
// frame as it was handed over, whatever the caller draws next into the
// same buffer; one lane keeps the frames' order; a failure stops what
// comes after it and is told as the earliest frame's, whichever lane
// fails first.
#include "video/FrameLanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using Flight::FrameLanes;

TEST(FrameLanes, EveryJobSeesItsOwnFrameAndOneLaneKeepsTheirOrder)
{
    for (const int count : {1, 3})
    {
        std::mutex mutex;
        std::vector<int> seen;
        {
            FrameLanes lanes(count, 4);
            std::vector<unsigned char> frame(4);
            std::string error;
            for (int i = 0; i < 20; ++i)
            {
                frame.assign(4, static_cast<unsigned char>(i));
                ASSERT_TRUE(lanes.hand(frame.data(),
                                       [&](const unsigned char* pixels, std::string&) {
                                           std::lock_guard<std::mutex> lock(mutex);
                                           seen.push_back(pixels[0] == pixels[3] ? pixels[0] : -1);
                                           return true;
                                       },
                                       error));
            }
            ASSERT_TRUE(lanes.drain(error)) << error;
            // The last frames are still handed over when the lanes go.
            frame.assign(4, 20);
            ASSERT_TRUE(lanes.hand(frame.data(),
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
    FrameLanes lanes(3, 1);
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
