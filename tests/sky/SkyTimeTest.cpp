// SkyTime: dates read, refused and written, and the step from UTC to TT
// on both sides of 1960 and across a leap second.
#include "sky/SkyTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using Sky::SkyTime;

// A refused text is recorded as a failure with the parser's reason, but the test runs on with
// whatever the instant then holds.
SkyTime read(const std::string& text)
{
    SkyTime time;
    std::string why;
    EXPECT_TRUE(SkyTime::parse(text, time, why)) << text << ": " << why;
    return time;
}

// Seconds of TT between two instants.
double secondsBetween(const SkyTime& a, const SkyTime& b)
{
    // Positive when b is the later. Counting in TT lets a leap second show up, which subtracting
    // clock readings would hide.
    return (b.terrestrialDays() - a.terrestrialDays()) * 86400.0;
}

TEST(SkyTime, ReadsEveryFormAndWritesItBack)
{
    const struct
    {
        const char* text;
        const char* iso;
        // Cut to the minute, but only after rounding to the whole second: 23:59:59 stays at 23:59,
        // while 10:07:59.6 becomes 10:08:00 and so reads 10:08.
        const char* status;
    } cases[] = {
        {"2027-08-02T10:07:00Z", "2027-08-02T10:07:00Z", "2027-08-02 10:07 UTC"},
        {"2027-08-02T10:07Z", "2027-08-02T10:07:00Z", "2027-08-02 10:07 UTC"},
        {"2027-08-02", "2027-08-02T00:00:00Z", "2027-08-02 00:00 UTC"},
        {"2027-08-02T10:07:59.6Z", "2027-08-02T10:08:00Z", "2027-08-02 10:08 UTC"},
        {"2024-02-29T23:59:59Z", "2024-02-29T23:59:59Z", "2024-02-29 23:59 UTC"},
        {"2016-12-31T23:59:60Z", "2016-12-31T23:59:60Z", "2016-12-31 23:59 UTC"},
        {"1800-01-01", "1800-01-01T00:00:00Z", "1800-01-01 00:00 UTC"},
        {"1900-06-15T12:30Z", "1900-06-15T12:30:00Z", "1900-06-15 12:30 UTC"},
        {"1959-12-31T23:59:59Z", "1959-12-31T23:59:59Z", "1959-12-31 23:59 UTC"},
        {"2000-02-29", "2000-02-29T00:00:00Z", "2000-02-29 00:00 UTC"},
        {"2200-12-31T23:59:59Z", "2200-12-31T23:59:59Z", "2200-12-31 23:59 UTC"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const SkyTime time = read(c.text);
        EXPECT_EQ(time.isoText(), c.iso);
        EXPECT_EQ(time.statusText(), c.status);
        // What is written must be readable and give the same text again, the leap second 23:59:60
        // included.
        EXPECT_EQ(read(time.isoText()).isoText(), c.iso);
    }
    // With the second's digits, as a render hands its pieces the date.
    EXPECT_EQ(read("2027-08-02T10:07:00.25Z").isoText(3), "2027-08-02T10:07:00.250Z");
    // Without the digits the quarter second would be rounded away; with three, a second pass
    // through text changes nothing more.
    EXPECT_EQ(read(read("2027-08-02T10:07:00.25Z").isoText(3)).isoText(3), "2027-08-02T10:07:00.250Z");
    EXPECT_EQ(read("1900-06-15T12:30:01.5Z").isoText(1), "1900-06-15T12:30:01.5Z");
}

TEST(SkyTime, RefusesWhatIsNoDateItKnows)
{
    // One message serves every text of the wrong shape. A text of the right shape with a field out
    // of range gets a message naming that field, so 2027-8-2 is refused for its form but
    // 2027-13-01 for its month.
    const std::string form =
        "not a date: give YYYY-MM-DD, YYYY-MM-DDTHH:MMZ, YYYY-MM-DDTHH:MM:SSZ (UTC) or now";
    const struct
    {
        const char* text;
        std::string why;
    } cases[] = {
        {"", form},
        {"tomorrow", form},
        {"25:00", form},
        {"2027-8-2", form},
        {"2027-08-02T10:07", form}, // no zone: not UTC
        {"2027-08-02T10:07:00", form},
        {"2027-08-02T10:07:00+02:00", form},
        {"2027-08-02 10:07Z", form},
        {"2027-08-02T10Z", form},
        {"2027-08-02T10:07:00.Z", form},
        {"2027-08-02T10:07:0aZ", form},
        {"2027-08-02x", form},
        {"Now", form},
        {"2027-13-01", "no month 13"},
        {"2027-00-10", "no month 0"},
        {"2027-02-30", "no day 30 in February 2027"},
        {"2027-02-29", "no day 29 in February 2027"},
        {"1900-02-29", "no day 29 in February 1900"},
        {"2027-04-31", "no day 31 in April 2027"},
        {"2027-04-00", "no day 0 in April 2027"},
        {"2027-08-02T25:00Z", "no hour 25"},
        {"2027-08-02T24:00Z", "no hour 24"},
        {"2027-08-02T10:60Z", "no minute 60"},
        {"2027-08-02T10:07:60Z", "no second 60"},
        {"2015-12-31T23:59:60Z", "no second 60"}, // no leap second that night
        {"1799-12-31T23:59:59Z", "the sky is known from 1800 to 2200"},
        {"2201-01-01", "the sky is known from 1800 to 2200"},
        {"0000-01-01", "the sky is known from 1800 to 2200"},
    };
    // The day's limit depends on the year: 1900 is divisible by 100 but not by 400, so it has no
    // 29 February, while 2000 has one and is read above. Second 60 likewise passes only on a night
    // that had a leap second, as 2016-12-31 did.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        SkyTime time;
        // Starts empty, and no row expects an empty reason, so a refusal that gave none would
        // fail.
        std::string why;
        EXPECT_FALSE(SkyTime::parse(c.text, time, why));
        EXPECT_EQ(why, c.why);
    }
}

TEST(SkyTime, UtcBecomesTerrestrialTimeByLeapSecondsAndDeltaT)
{
    // TT - UTC is 32.184 s plus the leap seconds: 37 since 2017, 36 just
    // before; before 1960 TT - UT is Delta-T, about -2.8 s in 1900 and
    // 13.7 s in 1800.
    const SkyTime j2000;
    // A default SkyTime is J2000, 12:00:00 TT on 2000 January 1. With 32 leap seconds by then, TT
    // is 64.184 s ahead of UTC, and 11:58:55.816 plus 64.184 s is noon exactly.
    EXPECT_NEAR(secondsBetween(read("2000-01-01T11:58:55.816Z"), j2000), 0.0, 1e-3);
    const struct
    {
        const char* utc;
        double ttMinusUt;
        // Leap seconds are whole numbers, so those rows hold to a millisecond; Delta-T is an
        // estimate from observations and gets a tenth of a second.
        double within;
    } cases[] = {
        {"2027-08-02T10:07:00Z", 69.184, 1e-3},
        {"2016-06-01", 68.184, 1e-3},
        {"1980-01-01", 51.184, 1e-3},
        {"1900-01-01", -2.79, 0.1},
        {"1800-01-01", 13.72, 0.1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.utc);
        const SkyTime t = read(c.utc);
        // Both day counts have to start from the same epoch for their difference to be the offset
        // alone.
        EXPECT_NEAR((t.terrestrialDays() - t.universalDays()) * 86400.0, c.ttMinusUt, c.within);
    }
    // The leap second at the end of 2016 is a second of its own.
    EXPECT_NEAR(secondsBetween(read("2016-12-31T23:59:59Z"), read("2017-01-01T00:00:00Z")), 2.0,
                1e-4);
    // Taking 23:59:60 for the midnight after it would give 0 here instead of 1.
    EXPECT_NEAR(secondsBetween(read("2016-12-31T23:59:60Z"), read("2017-01-01T00:00:00Z")), 1.0,
                1e-4);
}

TEST(SkyTime, RunsOnAndStopsAtTheEdgesOfItsYears)
{
    const SkyTime t = read("2027-08-02T10:07:00Z");
    EXPECT_EQ(t.later(86400.0).isoText(), "2027-08-03T10:07:00Z");
    EXPECT_EQ(t.later(-3600.0).isoText(), "2027-08-02T09:07:00Z");
    // A step past either end stops exactly on the edge instead of failing, so plain equality
    // holds, with no tolerance.
    EXPECT_EQ(t.later(365.25 * 86400.0 * 1000.0), SkyTime::latest());
    EXPECT_EQ(t.later(-365.25 * 86400.0 * 1000.0), SkyTime::earliest());
    // The last instant is the final whole second of 2200, not the midnight that opens 2201, so its
    // text can still be parsed.
    EXPECT_EQ(SkyTime::latest().isoText(), "2200-12-31T23:59:59Z");
    EXPECT_EQ(SkyTime::earliest().isoText(), "1800-01-01T00:00:00Z");
    // Across 1960, where the calendar changes from UT to UTC, an hour on
    // is still an hour on, within the second the two scales disagree by.
    const SkyTime before = read("1959-12-31T23:30:00Z");
    EXPECT_NEAR(secondsBetween(before, read("1960-01-01T00:30:00Z")), 3600.0, 2.0);
}

TEST(SkyTime, NowIsTheSystemClocks)
{
    const SkyTime now = read("now");
    const std::time_t seconds = std::time(nullptr);
    std::tm parts{};
    // Broken down in UTC because isoText writes UTC; local time could be in another year around
    // New Year.
    gmtime_r(&seconds, &parts);
    char year[16];
    // Four digits and the dash make the five characters compared below; tm_year counts from 1900.
    std::snprintf(year, sizeof year, "%04d-", parts.tm_year + 1900);
    EXPECT_EQ(now.isoText().substr(0, 5), year);
}

} // namespace
