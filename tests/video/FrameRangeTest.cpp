// FrameRange: ranges read from the command line, checked against the
// video, and the shards' ranges: every frame in exactly one shard, in
// order, cut only on the key-frame grid, the sizes near-equal.
#include "video/FrameRange.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Flight::FrameRange;

// Each row runs both steps, reading the text and then checking it against a video's length, and
// both report into the same string. A row passes when that string ends up exactly as listed, so an
// empty one means neither step objected.
TEST(FrameRange, ReadsRangesAndChecksThemAgainstTheVideo)
{
    const struct
    {
        const char* text;
        std::size_t frames; // the video's
        std::string problem; // "" when it reads and fits
    } rows[] = {
        {"1-1", 1, ""},
        {"3-9", 9, ""},
        {"10-20", 19, "frames 10-20 run past the video's end: it has 19 frames"},
        {"100-200", 50, "frames 100-200 run past the video's end: it has 50 frames"},
        {"10-5", 50, "bad frames '10-5': the last frame comes before the first"},
        {"0-5", 50, "bad frames '0-5' (FIRST-LAST, frame numbers from 1)"},
        {"5", 50, "bad frames '5' (FIRST-LAST, frame numbers from 1)"},
        {"5-", 50, "bad frames '5-' (FIRST-LAST, frame numbers from 1)"},
        {"-5", 50, "bad frames '-5' (FIRST-LAST, frame numbers from 1)"},
        {"1-+5", 50, "bad frames '1-+5' (FIRST-LAST, frame numbers from 1)"},
        {" 1-5", 50, "bad frames ' 1-5' (FIRST-LAST, frame numbers from 1)"},
        {"1-5-7", 50, "bad frames '1-5-7' (FIRST-LAST, frame numbers from 1)"},
        {"1-9999999999999", 50, "bad frames '1-9999999999999' (FIRST-LAST, frame numbers from 1)"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.text);
        FrameRange range;
        std::string problem;
        // The length is checked only for a range that was read, so a row with bad text keeps the
        // reader's message. The results of both steps reach the final comparison through problem
        // alone.
        if (FrameRange::parse(row.text, range, problem))
        {
            // A range writes itself back as it was typed. This also holds for ranges that then
            // turn out too long, such as 10-20 of 19 frames.
            EXPECT_EQ(range.text(), row.text);
            range.fits(row.frames, problem);
        }
        EXPECT_EQ(problem, row.problem);
    }
}

TEST(FrameRange, ShardsCoverEveryFrameOnceCutOnTheGrid)
{
    // The rows include the tight cases: 432000 frames in units of 120 make exactly 3600 pieces for
    // 3600 shards, and 61 frames in units of 20 leave the fourth shard a single frame. With 41
    // frames in units of 10 there are 5 pieces for 4 shards, so some shard must take two.
    const struct
    {
        std::size_t frames;
        std::size_t unit;
        int shards;
    } rows[] = {
        {52, 1, 3}, {52, 20, 3}, {41, 10, 4}, {100, 1, 100}, {432000, 120, 16},
        {432000, 120, 3600}, {7, 1, 2}, {61, 20, 4}, {1, 1, 1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.frames) + " frames, unit " + std::to_string(row.unit) +
                     ", " + std::to_string(row.shards) + " shards");
        // The frame the coming shard has to start on. For 52 frames in units of 20 over 3 shards
        // it goes 1, 21, 41 and ends at 53, one past the video.
        std::size_t next = 1;
        std::size_t smallest = row.frames;
        std::size_t largest = 0;
        for (int i = 1; i <= row.shards; ++i)
        {
            FrameRange range;
            std::string problem;
            ASSERT_TRUE(FrameRange::shard(i, row.shards, row.frames, row.unit, range, problem))
                << problem;
            // Equality rules out a gap and an overlap at once. It is an assertion because one
            // wrong start would make the checks of the following shards meaningless.
            ASSERT_EQ(range.first(), next) << "shard " << i;
            // Frames count from 1, so the grid is measured from first - 1: with a unit of 20,
            // shards may start at 1, 21, 41 and so on.
            EXPECT_EQ((range.first() - 1) % row.unit, 0u) << "shard " << i;
            next = range.last() + 1;
            if (i < row.shards)
                smallest = std::min(smallest, range.size());
            largest = std::max(largest, range.size());
        }
        EXPECT_EQ(next, row.frames + 1);
        // Near-equal: whole key intervals apart at most, the last shard
        // alone short by what the video's end cuts off.
        if (row.shards > 1)
        {
            // The sizes are unsigned, but the difference cannot wrap: with more than one shard,
            // the first one's size goes into both smallest and largest.
            EXPECT_LE(largest - smallest, row.unit);
        }
    }
}

// The two indexes lie just outside either end of 1 to 3. The frames and unit are ordinary ones, so
// only the index can be the reason for refusing.
TEST(FrameRange, RefusesAShardThatIsNotOneOfTheCount)
{
    const struct
    {
        int index;
        int count;
        std::size_t frames;
        std::size_t unit;
        std::string problem;
    } rows[] = {
        {0, 3, 50, 1, "bad shard 0/3 (I/N with 1 <= I <= N)"},
        {4, 3, 50, 1, "bad shard 4/3 (I/N with 1 <= I <= N)"},
    };
    for (const auto& row : rows)
    {
        FrameRange range;
        std::string problem;
        EXPECT_FALSE(FrameRange::shard(row.index, row.count, row.frames, row.unit, range, problem));
        EXPECT_EQ(problem, row.problem);
    }
}

TEST(FrameRange, ShardsBeyondThePiecesHaveNothingToDo)
{
    // The first shards take a piece each, the others none.
    const struct
    {
        int count;
        std::size_t frames;
        std::size_t unit;
        std::vector<std::string> ranges; // "" for nothing to do
    } rows[] = {
        {4, 41, 20, {"1-20", "21-40", "41-41", ""}},
        {6, 5, 1, {"1-1", "2-2", "3-3", "4-4", "5-5", ""}},
        {3, 20, 20, {"1-20", "", ""}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.frames) + " frames over " + std::to_string(row.count));
        for (int i = 1; i <= row.count; ++i)
        {
            FrameRange range;
            std::string problem;
            // Having nothing to do counts as success with an empty range, not as a failure, so a
            // caller has to look at empty() as well as the result.
            ASSERT_TRUE(FrameRange::shard(i, row.count, row.frames, row.unit, range, problem))
                << problem;
            const std::string& wanted = row.ranges[static_cast<std::size_t>(i - 1)];
            EXPECT_EQ(range.empty(), wanted.empty()) << "shard " << i;
            if (!wanted.empty())
                EXPECT_EQ(range.text(), wanted) << "shard " << i;
            else
                EXPECT_EQ(range.size(), 0u) << "shard " << i;
        }
    }
    // The piece count rounds up: 41 frames in units of 20 are two full pieces and one of a single
    // frame. The other two calls cover the singular and a unit of 1, where the pieces are simply
    // called frames.
    EXPECT_EQ(FrameRange::split(41, 20),
              "the video's 41 frames make 3 pieces of 20 frames (one key frame each)");
    EXPECT_EQ(FrameRange::split(20, 20),
              "the video's 20 frames make 1 piece of 20 frames (one key frame each)");
    EXPECT_EQ(FrameRange::split(5, 1), "the video's 5 frames make 5 frames");
}
