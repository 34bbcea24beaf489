// SkyTime: the calendar on one side, TT on the other, ERFA's leap seconds
// between them from 1960 on and Delta-T before.
#include "sky/SkyTime.h"

#include "sky/DeltaT.h"

#include <erfa.h>
#include <erfam.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace Sky
{

namespace
{
// ERFA's leap second table begins with this year. fromUtc picks its rule by the calendar year,
// universalDays and calendar by comparing TT with utcStart(): both derive from this constant, so
// writing and reading change rule at the same instant.
const int firstUtcYear = 1960;

const char* const monthNames[] = {"January", "February", "March", "April", "May", "June",
                                  "July", "August", "September", "October", "November",
                                  "December"};

// The fields of "YYYY-MM-DD[THH:MM[:SS[.f]]Z]", digits checked, values
// not yet.
struct Fields
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double second = 0.0;
};

// Checks the length itself, so a caller may ask past the end of a short text and get false. On a
// false return value may hold the digits read so far.
bool digitsAt(const std::string& text, std::size_t at, std::size_t count, int& value)
{
    if (at + count > text.size())
        return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i)
    {
        // isdigit is undefined for a negative char, which a byte above 127 can be; hence the cast.
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

bool readFields(const std::string& text, Fields& f)
{
    // The order matters: the size test comes before text[4] and text[7] are read. A bare date ends
    // here with the time fields still zero, which is midnight.
    if (!digitsAt(text, 0, 4, f.year) || text.size() < 10 || text[4] != '-'
        || !digitsAt(text, 5, 2, f.month) || text[7] != '-' || !digitsAt(text, 8, 2, f.day))
        return false;
    if (text.size() == 10)
        return true;
    // The closing Z is checked once for all the longer forms; what follows only has to reach the
    // character before it.
    if (text[10] != 'T' || !digitsAt(text, 11, 2, f.hour) || text.size() < 17
        || text[13] != ':' || !digitsAt(text, 14, 2, f.minute) || text.back() != 'Z')
        return false;
    if (text.size() == 17)
        return true;
    int whole = 0;
    if (text[16] != ':' || !digitsAt(text, 17, 2, whole))
        return false;
    f.second = whole;
    std::size_t at = 19;
    if (at < text.size() - 1)
    {
        // A point needs at least one digit before the Z, so "10:07:00.Z" is refused.
        if (text[at] != '.' || at + 1 == text.size() - 1)
            return false;
        double scale = 0.1;
        for (++at; at < text.size() - 1; ++at, scale /= 10.0)
        {
            if (!std::isdigit(static_cast<unsigned char>(text[at])))
                return false;
            // For ".25" this adds 2 * 0.1, then 5 * 0.01.
            f.second += (text[at] - '0') * scale;
        }
    }
    return at == text.size() - 1;
}

// TT - UTC in seconds at the start of a UTC day, as ERFA's table has it.
double leapCount(int year, int month, int day)
{
    double seconds = 0.0;
    eraDat(year, month, day, 0.0, &seconds);
    return seconds;
}

// TT at the first instant of UTC.
double utcStart()
{
    double u1 = 0.0, u2 = 0.0, a1 = 0.0, a2 = 0.0, t1 = 0.0, t2 = 0.0;
    eraDtf2d("UTC", firstUtcYear, 1, 1, 0, 0, 0.0, &u1, &u2);
    eraUtctai(u1, u2, &a1, &a2);
    eraTaitt(a1, a2, &t1, &t2);
    // A Julian date near 2.4 million leaves a double only some tens of microseconds. Taking J2000
    // off the large part first, then adding the small one, keeps the finer digits.
    return (t1 - ERFA_DJ00) + t2;
}

// Close enough as Delta-T's argument: -36525 days gives 1900.0.
double decimalYear(double ttDays) { return 2000.0 + ttDays / ERFA_DJY; }

} // namespace

// readFields judges only the form and fromUtc the values, so "2027-13-01" is answered with "no
// month 13", not "not a date". time is left as it was on failure.
bool SkyTime::parse(const std::string& text, SkyTime& time, std::string& why)
{
    if (text == "now")
    {
        time = now();
        return true;
    }
    Fields f;
    if (!readFields(text, f))
    {
        why = "not a date: give YYYY-MM-DD, YYYY-MM-DDTHH:MMZ, YYYY-MM-DDTHH:MM:SSZ (UTC) or now";
        return false;
    }
    return fromUtc(f.year, f.month, f.day, f.hour, f.minute, f.second, time, why);
}

// Checks run from the year down, and later ones lean on earlier ones: the month must be in range
// before monthNames is indexed, and the day real before the next day is worked out.
bool SkyTime::fromUtc(int year, int month, int day, int hour, int minute, double second,
                      SkyTime& time, std::string& why)
{
    if (year < firstYear || year > lastYear)
    {
        why = "the sky is known from " + std::to_string(firstYear) + " to "
              + std::to_string(lastYear);
        return false;
    }
    if (month < 1 || month > 12)
    {
        why = "no month " + std::to_string(month);
        return false;
    }
    double mjd0 = 0.0, mjd = 0.0;
    // mjd0 and mjd, filled here, are used again below for the day after and for dates before 1960.
    if (day < 1 || eraCal2jd(year, month, day, &mjd0, &mjd) != 0
        || (day >= 28 && [&] {
               int y = 0, m = 0, d = 0;
               double fd = 0.0;
               eraJd2cal(mjd0, mjd, &y, &m, &d, &fd);
               return d != day;
           }()))
    {
        why = "no day " + std::to_string(day) + " in " + monthNames[month - 1] + " "
              + std::to_string(year);
        return false;
    }
    if (hour < 0 || hour > 23)
    {
        why = "no hour " + std::to_string(hour);
        return false;
    }
    if (minute < 0 || minute > 59)
    {
        why = "no minute " + std::to_string(minute);
        return false;
    }
    // A 60th second exists only at the end of a day that ends in a leap
    // second.
    int nextYear = 0, nextMonth = 0, nextDay = 0;
    double fd = 0.0;
    // Going through the day number carries over month and year ends: 2016-12-31 gives 2017-01-01.
    eraJd2cal(mjd0, mjd + 1.0, &nextYear, &nextMonth, &nextDay, &fd);
    // Across a leap second the count grows by a whole second. In the 1960s it also drifted and
    // stepped by about a tenth or less, which the 0.5 keeps from passing for a 60th second.
    const bool leapDay = year >= firstUtcYear && hour == 23 && minute == 59
                         && leapCount(nextYear, nextMonth, nextDay) - leapCount(year, month, day)
                                > 0.5;
    if (second < 0.0 || second >= (leapDay ? 61.0 : 60.0))
    {
        why = "no second " + std::to_string(static_cast<int>(second));
        return false;
    }
    if (year >= firstUtcYear)
    {
        double u1 = 0.0, u2 = 0.0, a1 = 0.0, a2 = 0.0, t1 = 0.0, t2 = 0.0;
        // ERFA stretches its UTC day when it holds a leap second, so this date is no even count of
        // days until eraUtctai has turned it into TAI.
        eraDtf2d("UTC", year, month, day, hour, minute, second, &u1, &u2);
        eraUtctai(u1, u2, &a1, &a2);
        eraTaitt(a1, a2, &t1, &t2);
        time = SkyTime((t1 - ERFA_DJ00) + t2);
        return true;
    }
    // Days from noon on 2000-01-01: midnight on 1900-01-01 has mjd 15020 and gives -36524.5.
    const double ut = (mjd0 - ERFA_DJ00) + mjd + (hour * 3600.0 + minute * 60.0 + second) / ERFA_DAYSEC;
    time = SkyTime(ut + DeltaT::seconds(decimalYear(ut)) / ERFA_DAYSEC);
    return true;
}

SkyTime SkyTime::now()
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    SkyTime time;
    std::string why;
    // tm_sec may be 60, which fromUtc refuses in most minutes, so it is held to 59. That leaves
    // the year as the reason to fail, and the nearer end of the sky's range is returned.
    if (!fromUtc(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                 parts.tm_min, parts.tm_sec > 59 ? 59 : parts.tm_sec, time, why))
        return parts.tm_year + 1900 < firstYear ? earliest() : latest();
    return time;
}

SkyTime SkyTime::earliest()
{
    SkyTime time;
    std::string why;
    fromUtc(firstYear, 1, 1, 0, 0, 0.0, time, why);
    return time;
}

SkyTime SkyTime::latest()
{
    SkyTime time;
    std::string why;
    fromUtc(lastYear, 12, 31, 23, 59, 59.0, time, why);
    return time;
}

SkyTime SkyTime::fromTerrestrialDays(double days)
{
    const double low = earliest().tt, high = latest().tt;
    return SkyTime(days < low ? low : (days > high ? high : days));
}

SkyTime SkyTime::later(double seconds) const
{
    return fromTerrestrialDays(tt + seconds / ERFA_DAYSEC);
}

double SkyTime::universalDays() const
{
    static const double firstUtc = utcStart();
    if (tt >= firstUtc)
    {
        double a1 = 0.0, a2 = 0.0, u1 = 0.0, u2 = 0.0;
        eraTttai(ERFA_DJ00, tt, &a1, &a2);
        eraTaiutc(a1, a2, &u1, &u2);
        return (u1 - ERFA_DJ00) + u2;
    }
    // Delta-T is looked up by the TT year here and by the UT year in fromUtc. The two differ by
    // Delta-T itself, far too little of a year to matter.
    return tt - DeltaT::seconds(decimalYear(tt)) / ERFA_DAYSEC;
}

void SkyTime::calendar(int fields[7], int decimals) const
{
    static const double firstUtc = utcStart();
    int hmsf[4] = {};
    if (tt >= firstUtc)
    {
        double a1 = 0.0, a2 = 0.0, u1 = 0.0, u2 = 0.0;
        eraTttai(ERFA_DJ00, tt, &a1, &a2);
        eraTaiutc(a1, a2, &u1, &u2);
        // Rounding carries into every field: 23:59:59.6 with no decimals becomes 00:00:00 of the
        // next day. Named "UTC", the scale also lets a leap second show as 60.
        eraD2dtf("UTC", decimals, u1, u2, &fields[0], &fields[1], &fields[2], hmsf);
    }
    else
        eraD2dtf("UT1", decimals, ERFA_DJ00, universalDays(), &fields[0], &fields[1], &fields[2], hmsf);
    fields[3] = hmsf[0];
    fields[4] = hmsf[1];
    fields[5] = hmsf[2];
    fields[6] = hmsf[3];
}

std::string SkyTime::isoText(int decimals) const
{
    int f[7] = {};
    calendar(f, decimals);
    char text[48];
    // The fraction is a whole number of its last digit's units, so it needs leading zeros: 5 with
    // three decimals is ".005".
    if (decimals > 0)
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%0*dZ", f[0], f[1], f[2],
                      f[3], f[4], f[5], decimals, f[6]);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", f[0], f[1], f[2], f[3],
                      f[4], f[5]);
    return text;
}

std::string SkyTime::statusText() const
{
    int f[7] = {};
    calendar(f);
    char text[40];
    // The seconds are dropped after calendar has rounded to them: 10:07:59 shows 10:07, but
    // 10:07:59.6 shows 10:08.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d UTC", f[0], f[1], f[2], f[3], f[4]);
    return text;
}

} // namespace Sky
