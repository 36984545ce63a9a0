#include "UtcDateTime.h"

#include <ctime>
#include <sstream>

namespace {

// The first index is the result of IsLeap, the second the month from 0.
const int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                               {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
const int kDaysBefore[2][12] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
                                {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};
const int kYearLength[2] = {365, 366};

// Entry c is the year from 2010 to 2037 that leaves remainder c when divided by 28, the period
// after which weekdays and leap years repeat together.
const int kSafeYearsAfter[28] = {2016, 2017, 2018, 2019, 2020, 2021, 2022, 2023, 2024, 2025,
                                 2026, 2027, 2028, 2029, 2030, 2031, 2032, 2033, 2034, 2035,
                                 2036, 2037, 2010, 2011, 2012, 2013, 2014, 2015};
// Shifted by 8 against the other table: 1996 leaves remainder 8 and stands at index 0, hence the c
// -= 8 below.
const int kSafeYearsBefore[28] = {1996, 1997, 1998, 1971, 1972, 1973, 1974, 1975, 1976, 1977,
                                  1978, 1979, 1980, 1981, 1982, 1983, 1984, 1985, 1986, 1987,
                                  1988, 1989, 1990, 1991, 1992, 1993, 1994, 1995};

const char* const kMonthNames[12] = {"January", "February", "March",     "April",
                                     "May",     "June",     "July",      "August",
                                     "September", "October", "November", "December"};

const int64_t kCycleYears = 400;
// 400 Gregorian years are a whole number of weeks, 146097 = 7 x 20871 days, so weekdays repeat as
// well.
const int64_t kCycleDays = 146097;
const int64_t kCycleSeconds = 12622780800LL;

int IsLeap(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 1 : 0;
}

int YearLength(int64_t year)
{
    return kYearLength[IsLeap(year)];
}

}  // namespace

int IsNonLeapCentury(int64_t year)
{
    return year % 100 == 0 && year % 400 != 0 ? 1 : 0;
}

// Finds a year with the same leap status and the same weekday on 1 January, so that mktime sees an
// equivalent calendar. Years from 1971 to 2037 map to themselves; they lie wholly inside a signed
// 32-bit time. For example 2040 leaves remainder 24 and becomes 2012: both are leap years starting
// on a Sunday.
int MapToSafeYear(int64_t year)
{
    if (year >= 1971 && year <= 2037)
        return static_cast<int>(year);

    int64_t d = year - 2000;
    // A century's missing leap day only moves the years after it, so 2100 itself must not count
    // its own.
    if (year > 2000)
        d -= 1;
    // Each century without a leap day sets the weekdays back by one. Sixteen years carry 16 + 4 =
    // 20 days, which is 6 modulo 7 and so one weekday back, and leave the position in the leap
    // cycle alone.
    const int64_t exceptions = d / 100 - d / 400;
    int64_t c = year + 16 * exceptions;
    if (year < 1971)
        c -= 8;
    // Such a century has no leap day although its remainder points at a leap year, so another
    // entry is needed: 2100 gives 2111, remainder 11, and becomes 2027.
    if (IsNonLeapCentury(year))
        c += 11;
    // The year after it needs its own correction: 2101 gives 2101 + 16 + 17 = 2134, remainder 6,
    // and becomes 2022.
    if (IsNonLeapCentury(year - 1))
        c += 17;
    c %= 28;
    // The remainder of a negative number is negative in C++ and would index before the table.
    if (c < 0)
        c += 28;
    return year < 1971 ? kSafeYearsBefore[c] : kSafeYearsAfter[c];
}

namespace {

std::tm SafeTm(const Tm64& t, int safe)
{
    std::tm local{};
    local.tm_sec = t.tm_sec;
    local.tm_min = t.tm_min;
    local.tm_hour = t.tm_hour;
    local.tm_mday = t.tm_mday;
    local.tm_mon = t.tm_mon;
    local.tm_year = safe - 1900;
    local.tm_wday = t.tm_wday;
    local.tm_yday = t.tm_yday;
    local.tm_isdst = t.tm_isdst;
    return local;
}

// converted: the seconds of the fields in the safe year; moved back to year.
int64_t FromSafeYear(time_t converted, int64_t year, int64_t safe)
{
    // Whole 400-year cycles are taken out first so that the year loops below stay short. The year
    // 3000 becomes 2600 with one cycle in offset; 1000 becomes 1400 with minus one.
    int64_t offset = 0;
    if (year > 2400) {
        const int64_t cycles = (year - 2400) / kCycleYears;
        year -= kCycleYears * cycles;
        offset = cycles * kCycleSeconds;
    }
    if (year < 1600) {
        const int64_t cycles = (year - 1600) / kCycleYears;
        year -= kCycleYears * cycles;
        offset = cycles * kCycleSeconds;
    }
    // The two years share a calendar, so the distance between their first days is all that
    // separates them: 2040 converted as 2012 gets the lengths of 2012 to 2039 added.
    if (year > safe) {
        for (int64_t y = safe; y < year; ++y)
            offset += 86400LL * YearLength(y);
    } else if (year < safe) {
        for (int64_t y = year; y < safe; ++y)
            offset -= 86400LL * YearLength(y);
    }
    return static_cast<int64_t>(converted) + offset;
}

int64_t DaysFromCivil(int64_t y, int m, int d)
{
    // Years are counted from March, which puts the leap day at the very end. January and February
    // therefore belong to the year before.
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * ((m + 9) % 12) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count of 1 January 1970 in this scheme, which makes that date day 0.
    return era * 146097 + doe - 719468;
}

} // namespace

int64_t MakeTime64(const Tm64& t)
{
    const int64_t year = t.tm_year + 1900;
    const int safe = MapToSafeYear(year);
    std::tm local = SafeTm(t, safe);
    const time_t converted = std::mktime(&local);
    // Safe years start in 1971, so for fields within their ranges -1 is the error value and not a
    // time.
    if (converted == static_cast<time_t>(-1))
        return -1;
    return FromSafeYear(converted, year, safe);
}

LocalTimeConverter::LocalTimeConverter()
{
    // localtime_r, unlike mktime, is not required to read the time zone setting, and FromOffset
    // may call it.
    tzset();
}

LocalTimeConverter::~LocalTimeConverter()
{
    // Leaves the C library as the last record would have.
    if (m_bLastDirect) {
        // A copy, because mktime writes normalised fields back into its argument.
        std::tm previous = m_last;
        std::mktime(&previous);
    }
}

// Tries the offset that mktime last reported and accepts the instant only if localtime_r gives
// back the same fields. False just means that the caller must ask mktime. Fields with a definite
// tm_isdst are left to mktime, which lets that flag decide the reading.
bool LocalTimeConverter::FromOffset(const std::tm& local, time_t& out) const
{
    if (!m_bHaveOffset || local.tm_isdst >= 0 || local.tm_mon < 0 || local.tm_mon > 11 ||
        local.tm_mday < 1 || local.tm_hour < 0 || local.tm_hour > 23 || local.tm_min < 0 ||
        local.tm_min > 59 || local.tm_sec < 0 || local.tm_sec > 59)
        return false;
    const int64_t year = local.tm_year + 1900LL;
    // A date such as 30 February is left to mktime, which normalises it into the next month.
    if (local.tm_mday > kMonthDays[IsLeap(year)][local.tm_mon])
        return false;
    const int64_t wall = DaysFromCivil(year, local.tm_mon + 1, local.tm_mday) * 86400 +
                         local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec;
    // Local time is UTC plus the offset: at -18000, noon on the wall is 17:00 UTC.
    const time_t guess = static_cast<time_t>(wall - m_offset);
    std::tm seen{};
    if (!localtime_r(&guess, &seen) || seen.tm_gmtoff != m_offset || seen.tm_year != local.tm_year ||
        seen.tm_mon != local.tm_mon || seen.tm_mday != local.tm_mday || seen.tm_hour != local.tm_hour ||
        seen.tm_min != local.tm_min || seen.tm_sec != local.tm_sec)
        return false;
    // The same offset a day either side: no change of offset near, so the
    // fields name this one instant (not a repeated or skipped hour).
    for (const time_t near : {guess - 86400, guess + 86400}) {
        std::tm other{};
        if (!localtime_r(&near, &other) || other.tm_gmtoff != m_offset)
            return false;
    }
    out = guess;
    return true;
}

int64_t LocalTimeConverter::MakeTime64(const Tm64& t)
{
    const int64_t year = t.tm_year + 1900;
    const int safe = MapToSafeYear(year);
    std::tm local = SafeTm(t, safe);
    time_t converted;
    if (FromOffset(local, converted)) {
        // mktime has not seen this record, so it is kept in case the library's state has to be
        // caught up later.
        m_last = local;
        m_bLastDirect = true;
    } else {
        // The C library reads a repeated hour after the offset of the time
        // it converted last: that is the previous record's, as if every
        // record had gone through it.
        if (m_bLastDirect) {
            std::tm previous = m_last;
            std::mktime(&previous);
            m_bLastDirect = false;
        }
        converted = std::mktime(&local);
        if (converted == static_cast<time_t>(-1))
            return -1;
        // mktime has filled in the offset valid at this instant, and the following records try it
        // first.
        m_offset = local.tm_gmtoff;
        m_bHaveOffset = true;
    }
    return FromSafeYear(converted, year, safe);
}

// The result lives until the next call on the same thread, so callers here copy it at once.
Tm64* BreakTime64(const int64_t* seconds)
{
    // One per thread: the SIG compile builds times on several at once.
    thread_local Tm64 result;

    const int64_t s = *seconds;
    // Division truncates towards zero, so times before 1970 leave negative parts that borrow from
    // the next larger unit. For -1 the seconds become 59, then minutes 59, hours 23 and days -1.
    int64_t sec = s % 60;
    int64_t min = (s / 60) % 60;
    int64_t hour = (s / 3600) % 24;
    int64_t days = s / 86400;
    if (sec < 0) {
        sec += 60;
        --min;
    }
    if (min < 0) {
        min += 60;
        --hour;
    }
    if (hour < 0) {
        hour += 24;
        --days;
    }

    // Day 0, 1 January 1970, was a Thursday, which is 4 counted from Sunday.
    int64_t wday = (days + 4) % 7;
    if (wday < 0)
        wday += 7;

    int64_t year;
    int month;
    if (days >= 0) {
        year = 70;
        // 1970 to 2007 hold 38 x 365 + 9 leap days = 13879 days. The jump saves the loop below
        // those years.
        if (days >= 13879) {  // start from 2008 for later dates
            days -= 13879;
            year = 108;
        }
        const int64_t cycles = days / kCycleDays;
        days -= kCycleDays * cycles;
        year += kCycleYears * cycles;
        while (days >= YearLength(year + 1900)) {
            days -= YearLength(year + 1900);
            ++year;
        }
        const int leap = IsLeap(year + 1900);
        month = 0;
        while (days >= kMonthDays[leap][month]) {
            days -= kMonthDays[leap][month];
            ++month;
        }
    } else {
        // Negative days count back from the end of a year, starting with 1969, where -1 is 31
        // December. The year loop runs backwards until the rest fits inside one year.
        year = 69;
        const int64_t cycles = days / kCycleDays + 1;
        days -= kCycleDays * cycles;
        year += kCycleYears * cycles;
        while (days < -YearLength(year + 1900)) {
            days += YearLength(year + 1900);
            --year;
        }
        const int leap = IsLeap(year + 1900);
        month = 11;
        while (days < -kMonthDays[leap][month]) {
            days += kMonthDays[leap][month];
            --month;
        }
        // Turns the count from the month's end into one from its start: -1 in December gives 30,
        // and tm_mday becomes 31.
        days += kMonthDays[leap][month];
    }

    result.tm_sec = static_cast<int>(sec);
    result.tm_min = static_cast<int>(min);
    result.tm_hour = static_cast<int>(hour);
    result.tm_mday = static_cast<int>(days + 1);
    result.tm_mon = month;
    result.tm_year = year;
    result.tm_wday = static_cast<int>(wday);
    result.tm_yday = kDaysBefore[IsLeap(year + 1900)][month] + static_cast<int>(days);
    result.tm_isdst = 0;
    return &result;
}

// Returns other minus requested from the clock fields alone; the dates only settle which one is
// later. The result is meant for times less than a day apart, as a time zone's offset makes them.
int TmDifferenceSeconds(const Tm64& requested, const Tm64& other)
{
    const Tm64& a = requested;
    const Tm64& b = other;
    int order = 0;
    if (a.tm_year != b.tm_year)
        order = a.tm_year > b.tm_year ? 1 : -1;
    else if (a.tm_mon != b.tm_mon)
        order = a.tm_mon > b.tm_mon ? 1 : -1;
    else if (a.tm_mday != b.tm_mday)
        order = a.tm_mday > b.tm_mday ? 1 : -1;
    else if (a.tm_hour != b.tm_hour)
        order = a.tm_hour > b.tm_hour ? 1 : -1;
    else if (a.tm_min != b.tm_min)
        order = a.tm_min > b.tm_min ? 1 : -1;
    else if (a.tm_sec != b.tm_sec)
        order = a.tm_sec > b.tm_sec ? 1 : -1;
    else
        return 0;

    // With requested at 01:00 on the 2nd and other at 23:00 on the 1st, this is +79200. Requested
    // is later, so a day comes off and -7200 remains.
    int diff = ((b.tm_hour - a.tm_hour) * 60 + b.tm_min - a.tm_min) * 60 + b.tm_sec - a.tm_sec;
    if (order > 0 && diff > 0)
        diff -= 86400;
    else if (order < 0 && diff < 0)
        diff += 86400;
    return diff;
}

// Walks one day at a time and keeps only day, month and year in step; tm_wday and tm_yday stay as
// they were. Negative counts are handed to the opposite function.
Tm64& AddDaysToTm(Tm64& t, int days)
{
    if (days < 0)
        return SubtractDaysFromTm(t, -days);
    for (int i = 0; i < days; ++i) {
        ++t.tm_mday;
        // With a month outside 0 to 11 there is no length to look up, so only the day number
        // grows.
        if (t.tm_mon < 0 || t.tm_mon > 11)
            continue;
        if (t.tm_mday > kMonthDays[IsLeap(t.tm_year + 1900)][t.tm_mon]) {
            t.tm_mday = 1;
            if (++t.tm_mon > 11) {
                t.tm_mon = 0;
                ++t.tm_year;
            }
        }
    }
    return t;
}

Tm64& SubtractDaysFromTm(Tm64& t, int days)
{
    if (days < 0)
        return AddDaysToTm(t, -days);
    for (int i = 0; i < days; ++i) {
        // Inside a month, or with a month that has no table entry, only the day number falls.
        if (t.tm_mday > 1 || t.tm_mon < 0 || t.tm_mon > 11) {
            --t.tm_mday;
            continue;
        }
        if (--t.tm_mon < 0) {
            t.tm_mon = 11;
            --t.tm_year;
        }
        // Looked up after month and year have moved, so 1 March goes back to 29 February in a leap
        // year.
        t.tm_mday = kMonthDays[IsLeap(t.tm_year + 1900)][t.tm_mon];
    }
    return t;
}

// Expects tm_hour in 0 to 23 and keeps it there, passing whole days on to the day functions.
Tm64& AddHoursToTm(Tm64& t, int hours)
{
    if (hours >= 0) {
        if (hours >= 24 || hours >= 24 - t.tm_hour) {
            int days = hours / 24;
            const int r = hours % 24;
            // The remainder can cross midnight by itself: 30 hours from 20:00 is one day and 6
            // hours, 6 reaches the 4 hours left, so it becomes 2 days and 02:00.
            if (r >= 24 - t.tm_hour) {
                ++days;
                t.tm_hour = t.tm_hour + r - 24;
            } else {
                t.tm_hour += r;
            }
            AddDaysToTm(t, days);
        } else {
            t.tm_hour += hours;
        }
    } else {
        const int k = -hours;
        if (k >= 24 || k > t.tm_hour) {
            int days = k / 24;
            const int r = k % 24;
            // Five hours back from 02:00 borrows a day and gives 2 + 24 - 5 = 21.
            if (r > t.tm_hour) {
                ++days;
                t.tm_hour = t.tm_hour + 24 - r;
            } else {
                t.tm_hour -= r;
            }
            SubtractDaysFromTm(t, days);
        } else {
            t.tm_hour -= k;
        }
    }
    return t;
}

namespace utctime {

// Returns true or throws invalid_date for the first field found wrong. Year 0 is refused but
// negative years pass, and second 60 is out of range.
bool ValidateDate(int year, int month, int day, int hour, int minute, int second)
{
    // Valid fields return before any message is built.
    if (year != 0 && month >= 1 && month <= 12 && day >= 1 &&
        (day <= kMonthDays[0][month - 1] || (month == 2 && day == 29 && IsLeap(year))) && hour >= 0 &&
        hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59)
        return true;
    std::ostringstream msg;
    if (year == 0) {
        msg << "Invalid year: " << year;
        throw invalid_date(msg.str());
    }
    // Has to come before the day check, which uses the month as an array index.
    if (month < 1 || month > 12) {
        msg << "Invalid month: " << month;
        throw invalid_date(msg.str());
    }
    if (day < 1) {
        msg << "Invalid day: " << day;
        throw invalid_date(msg.str());
    }
    const bool leapDay = month == 2 && day == 29 && IsLeap(year);
    if (day > kMonthDays[0][month - 1] && !leapDay) {
        msg << "Invalid day: " << day << " of " << kMonthNames[month - 1] << ", " << year;
        throw invalid_date(msg.str());
    }
    if (hour < 0 || hour > 23) {
        msg << "Invalid hour: " << hour;
        throw invalid_date(msg.str());
    }
    if (minute < 0 || minute > 59) {
        msg << "Invalid minute: " << minute;
        throw invalid_date(msg.str());
    }
    if (second < 0 || second > 59) {
        msg << "Invalid second: " << second;
        throw invalid_date(msg.str());
    }
    return true;
}

int CompareToFields(int64_t seconds, int year, int month, int day, int hour, int minute,
                    int second)
{
    // Gives how far the UTC breakdown of seconds lies after the requested fields; FieldsToSeconds
    // takes 0 as a match.
    const Tm64 broken = *BreakTime64(&seconds);
    Tm64 requested;
    requested.tm_year = static_cast<int64_t>(year) - 1900;
    requested.tm_mon = month - 1;
    requested.tm_mday = day;
    requested.tm_hour = hour;
    requested.tm_min = minute;
    requested.tm_sec = second;
    return TmDifferenceSeconds(requested, broken);
}

int64_t FieldsToSeconds(int year, int month, int day, int hour, int minute, int second)
{
    // The seconds whose breakdown gives the fields, counted directly; the
    // search through the C library below (which reads the time zone on every
    // call) is left for fields this does not reproduce.
    {
        const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
        const int64_t era = (y >= 0 ? y : y - 399) / 400;
        const int64_t yoe = y - era * 400;
        // Months counted from March as 0, so January is 10 and February 11.
        const int64_t mp = (month + 9) % 12;
        const int64_t doy = (153 * mp + 2) / 5 + day - 1;
        const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        const int64_t days = era * 146097 + doe - 719468;
        const int64_t direct = days * 86400 + hour * 3600LL + minute * 60LL + second;
        // Accepted only if breaking the seconds down leads back to the fields.
        if (CompareToFields(direct, year, month, day, hour, minute, second) == 0)
            return direct;
    }
    Tm64 t;
    t.tm_year = static_cast<int64_t>(year) - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = 0;
    const int64_t t0 = MakeTime64(t);
    if (t0 == -1)
        throw bad_time();

    // t0 read the fields as local standard time, so d is the zone's offset.
    const int64_t d = CompareToFields(t0, year, month, day, hour, minute, second);
    if (d == 0)
        return t0;

    Tm64 probe;
    probe.tm_year = 103;
    probe.tm_mon = 0;
    probe.tm_mday = 2;
    probe.tm_hour = 12;
    probe.tm_isdst = -1;
    const int64_t p0 = MakeTime64(probe);
    probe.tm_sec = 1;
    probe.tm_isdst = -1;
    const int64_t p1 = MakeTime64(probe);
    if (p0 == -1 || p1 == -1)
        throw bad_time();
    // What one second adds to a converted time, measured on two times a second apart; it is 1
    // where time counts seconds.
    const int64_t unit = p1 - p0;

    // In a zone five hours behind UTC, t0 breaks down five hours too late, so d is 18000 and is
    // taken off again.
    const int64_t t1 = t0 - d * unit;
    // One unit either side is tried as well, and each candidate must reproduce the fields exactly.
    // If none does, bad_time is thrown.
    for (const int64_t candidate : {t1, t1 + unit, t1 - unit}) {
        if (CompareToFields(candidate, year, month, day, hour, minute, second) == 0)
            return candidate;
    }
    throw bad_time();
}

// Takes the current time from the system clock, with the fields in UTC.
UtcDateTime::UtcDateTime()
{
    const time_t now = std::time(nullptr);
    if (now == static_cast<time_t>(-1))
        throw bad_time_init();
    epochSeconds = static_cast<int64_t>(now);
    const Tm64 t = *BreakTime64(&epochSeconds);
    year = static_cast<int>(t.tm_year + 1900);
    month = t.tm_mon + 1;
    day = t.tm_mday;
    hour = t.tm_hour;
    minute = t.tm_min;
    second = t.tm_sec;
}

UtcDateTime::UtcDateTime(int year_, int month_, int day_, int hour_, int minute_, int second_)
    : year(year_), month(month_), day(day_), hour(hour_), minute(minute_), second(second_),
      epochSeconds(0)
{
    // Runs before the conversion, so an impossible date ends in invalid_date. A failed conversion
    // of a valid one is reported as bad_time_init, as in the default constructor.
    ValidateDate(year, month, day, hour, minute, second);
    try {
        epochSeconds = FieldsToSeconds(year, month, day, hour, minute, second);
    } catch (const bad_time&) {
        throw bad_time_init();
    }
}

}  // namespace utctime
