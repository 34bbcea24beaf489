// RenderStamp: what a piece says of its render reads back exactly, and
// anything else is not a stamp.
#include "video/RenderStamp.h"

#include <gtest/gtest.h>

using Flight::RenderStamp;

// Comparing the texts covers whatever fields the text carries without naming them here; sameRender
// is asked separately, as it is a comparison of its own.
TEST(RenderStamp, ReadsBackWhatItWrites)
{
    RenderStamp stamp;
    stamp.flight = RenderStamp::fingerprint("velmora-flight 1\n");
    stamp.width = 3840;
    stamp.height = 2160;
    stamp.fps = 60;
    stamp.first = 120001;
    stamp.last = 144000;
    stamp.total = 432000;
    RenderStamp read;
    ASSERT_TRUE(RenderStamp::parse(stamp.text(), read)) << stamp.text();
    EXPECT_EQ(read.text(), stamp.text());
    EXPECT_TRUE(read.sameRender(stamp));
    // One byte of the flight changes the fingerprint.
    EXPECT_NE(RenderStamp::fingerprint("velmora-flight 1\n"), RenderStamp::fingerprint("velmora-flight 2\n"));
    // The length parse insists on: the table below has a row with 15 digits, which is refused.
    EXPECT_EQ(stamp.flight.size(), 16u);
}

// Between the empty text and the tag in libavformat's style, the rows each spoil one thing in a
// stamp: no total, a space at the end, a digit that is not hexadecimal, a fingerprint one digit
// short, a range reversed, past the total or starting at 0, and a width of 0.
TEST(RenderStamp, RefusesWhatIsNotAStamp)
{
    const char* const texts[] = {
        "",
        "velmora render 0123456789abcdef 320x180 30fps frames 1-60",
        "velmora render 0123456789abcdef 320x180 30fps frames 1-60 of 150 ",
        "velmora render 0123456789abcdeg 320x180 30fps frames 1-60 of 150",
        "velmora render 0123456789abcde 320x180 30fps frames 1-60 of 150",
        "velmora render 0123456789abcdef 320x180 30fps frames 60-1 of 150",
        "velmora render 0123456789abcdef 320x180 30fps frames 1-160 of 150",
        "velmora render 0123456789abcdef 320x180 30fps frames 0-60 of 150",
        "velmora render 0123456789abcdef 0x180 30fps frames 1-60 of 150",
        "Lavf59.27.100",
    };
    for (const char* text : texts)
    {
        RenderStamp stamp;
        EXPECT_FALSE(RenderStamp::parse(text, stamp)) << text;
    }
}
