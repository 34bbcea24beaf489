// Sky::SkyTime: an instant of the sky, read from and written as ISO 8601
// in UTC, kept as Terrestrial Time (the uniform clock the planets and
// the Moon run on).
//
// From 1960 on, UTC becomes TT through ERFA's table of leap seconds
// (eraDat; a date past the table keeps its last count, as UTC does until
// a new leap second is announced), and the Earth turns by UTC taken as
// UT1 (never more than 0.9 s apart while leap seconds are kept). Before
// 1960 there is no UTC: the date is Universal Time and TT runs ahead of
// it by Delta-T (DeltaT). The sky is known from 1800-01-01T00:00:00Z to
// 2200-12-31T23:59:59Z; any other date is refused.
#pragma once

#include <string>

namespace Sky
{

class SkyTime
{
public:
    static const int firstYear = 1800;
    static const int lastYear = 2200;

    // J2000.0 itself (2000-01-01T12:00:00 TT).
    SkyTime() = default;

    // "now", "YYYY-MM-DD" (midnight), "YYYY-MM-DDTHH:MMZ",
    // "YYYY-MM-DDTHH:MM:SSZ", with a decimal fraction of the second
    // allowed. False, with why saying what is wrong ("no month 13"),
    // for anything else or a date outside the sky's years.
    static bool parse(const std::string& text, SkyTime& time, std::string& why);
    // A calendar instant in UTC; false, with why, if it is no real one or
    // lies outside the sky's years.
    static bool fromUtc(int year, int month, int day, int hour, int minute, double second,
                        SkyTime& time, std::string& why);
    // The system clock's moment.
    static SkyTime now();
    static SkyTime earliest();
    static SkyTime latest();
    // days days of TT after J2000.0, held to the sky's years.
    static SkyTime fromTerrestrialDays(double days);

    // Days of TT since J2000.0: the argument of the ephemerides and of
    // the rotation elements.
    double terrestrialDays() const { return tt; }
    // Days of Universal Time since J2000.0 (2000-01-01T12:00 UT1): the
    // angle the Earth has turned.
    double universalDays() const;
    // seconds of TT later (earlier when negative), held to the sky's
    // years.
    SkyTime later(double seconds) const;

    // "2027-08-02T10:07:00Z", to the nearest second; with decimals, that
    // many digits of the second ("2027-08-02T10:07:00.250Z").
    std::string isoText(int decimals = 0) const;
    // "2027-08-02 10:07 UTC", from the instant to the nearest second.
    std::string statusText() const;

    bool operator==(const SkyTime& other) const { return tt == other.tt; }
    bool operator!=(const SkyTime& other) const { return tt != other.tt; }

private:
    explicit SkyTime(double days) : tt(days) {}

    // Year, month, day, hour, minute, second and its fraction (in units of
    // the last of `decimals` digits) of the instant in UTC (UT before 1960).
    void calendar(int fields[7], int decimals = 0) const;

    double tt = 0.0;
};

} // namespace Sky
