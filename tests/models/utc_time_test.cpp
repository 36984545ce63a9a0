/*
 * Checks calendar conversion between epoch seconds and date fields, the validation of those
 * fields, and local time conversion. Expected values come from fixed tables or from DaysFromCivil,
 * which calculates dates without the C library's time functions. The UTC tests repeat under
 * several TZ settings, since the zone must not affect them, while the last tests need a chosen
 * zone and compare LocalTimeConverter with MakeTime64. TZ and the C library's zone state are
 * shared by the whole process, so each change goes through ScopedTimeZone, and the order of
 * conversions matters wherever an hour repeats.
 */
#include "models/UtcDateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date, as a reference.
int64_t DaysFromCivil(int64_t y, int m, int d)
{
    // Years run from March here, so the leap day comes last and January and February belong to the
    // year before. 2000-02-29 becomes year 1999, day 365 of it, and ends up as day 11016.
    y -= m <= 2;
    // Rounds down for negative years, which keeps yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool Leap(int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int Jan1Weekday(int64_t y)
{
    // Sunday is 0, and 1970-01-01 was a Thursday, hence the 4. Days before 1970 can leave a
    // negative remainder: 1969 gives -361 % 7 = -4, wrapped to 3, a Wednesday.
    const int64_t w = (DaysFromCivil(y, 1, 1) + 4) % 7;
    return static_cast<int>(w < 0 ? w + 7 : w);
}

// Sets TZ for one test and puts the old value back afterwards.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* tz)
    {
        // The text is copied because setenv may invalidate the pointer from getenv. An empty m_old
        // records that TZ was unset, which the destructor restores as unset and not as an empty
        // value.
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", tz, 1);
        // Makes the C library read the new TZ at once.
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_old;
};

// Turns the outcome into text so that tests can compare it directly; exceptions other than
// invalid_date pass through and fail the test.
std::string InvalidDateMessage(int y, int mo, int d, int h, int mi, int s)
{
    try {
        utctime::UtcDateTime t(y, mo, d, h, mi, s);
    } catch (const utctime::invalid_date& e) {
        return e.message;
    }
    return "(no exception)";
}

class UtcInZone : public ::testing::TestWithParam<const char*>
{
protected:
    // Built before each test body and destroyed after it, so the zone is in force for exactly one
    // test.
    ScopedTimeZone m_zone{GetParam()};
};

TEST_P(UtcInZone, FieldsGiveUtcSecondsWhateverTheLocalZone)
{
    struct Case
    {
        int y, mo, d, h, mi, s;
        int64_t want;
    };
    // The 2038 time does not exist in the EST5EDT zone, whose clocks skip from 02:00 to 03:00 that
    // day, so a conversion passing through local time would show up here.
    const Case cases[] = {
        {1970, 1, 1, 0, 0, 0, 0},
        {2008, 1, 1, 0, 0, 0, 1199145600},
        {2016, 7, 1, 12, 0, 0, 1467374400},          // summer time in force in the north
        {2000, 2, 29, 0, 0, 0, 951782400},
        {2038, 3, 14, 2, 30, 0, 2152146600},         // inside a spring-forward gap
        {2100, 3, 1, 0, 0, 0, 4107542400},
        {2401, 6, 15, 6, 30, 0, 13615367400},
        {1800, 10, 26, 1, 30, 0, -5338909800},
        {1599, 12, 31, 23, 59, 59, -11676096001},
        {9999, 12, 31, 23, 59, 59, 253402300799},
    };
    for (const Case& c : cases) {
        const utctime::UtcDateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(t.epochSeconds, c.want) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_EQ(t.year, c.y);
        EXPECT_EQ(t.hour, c.h);
    }
}

TEST_P(UtcInZone, EveryHourOfALeapYearRoundTrips)
{
    const int64_t start = DaysFromCivil(2016, 1, 1) * 86400;
    // Walks all 8784 hours of 2016, so the hours that a zone skips or repeats are included. The
    // fields count years from 1900 and months from 0, hence the offsets in the call.
    for (int64_t s = start; s < start + 366 * 86400; s += 3600) {
        const Tm64 b = *BreakTime64(&s);
        const int64_t back = utctime::FieldsToSeconds(static_cast<int>(b.tm_year + 1900),
                                                      b.tm_mon + 1, b.tm_mday, b.tm_hour,
                                                      b.tm_min, b.tm_sec);
        ASSERT_EQ(back, s) << b.tm_mon + 1 << "/" << b.tm_mday << " " << b.tm_hour;
    }
}

TEST_P(UtcInZone, SparseInstantsOverThreeCenturiesRoundTrip)
{
    // Covers about 253 years on either side of 1970. The step is 90 days, 29 minutes and 37
    // seconds, so the time of day shifts with every sample.
    for (int64_t s = -8000000000LL; s < 8000000000LL; s += 7777777) {
        const Tm64 b = *BreakTime64(&s);
        ASSERT_EQ(utctime::FieldsToSeconds(static_cast<int>(b.tm_year + 1900), b.tm_mon + 1,
                                           b.tm_mday, b.tm_hour, b.tm_min, b.tm_sec),
                  s);
    }
}

TEST_P(UtcInZone, InvalidDayNamesMonthAndYear)
{
    EXPECT_EQ(InvalidDateMessage(2001, 2, 29, 0, 0, 0), "Invalid day: 29 of February, 2001");
    EXPECT_EQ(InvalidDateMessage(1900, 2, 29, 0, 0, 0), "Invalid day: 29 of February, 1900");
    EXPECT_EQ(InvalidDateMessage(2016, 4, 31, 0, 0, 0), "Invalid day: 31 of April, 2016");
    EXPECT_NO_THROW(utctime::UtcDateTime(2000, 2, 29, 0, 0, 0));
}

// In these strings the sign is reversed: IST-5:30 lies east of Greenwich and <+14>-14 is 14 hours
// ahead. The New Zealand rule has summer time running across the new year. Europe/London is looked
// up in the system's zone data, while the others carry their own rules.
INSTANTIATE_TEST_SUITE_P(Zones, UtcInZone,
                         ::testing::Values("UTC0", "EST5EDT,M3.2.0,M11.1.0", "IST-5:30",
                                           "<+14>-14", "NZST-12NZDT,M9.5.0,M4.1.0/3",
                                           "Europe/London"));

TEST(UtcValidate, FirstFailingFieldIsReported)
{
    struct Case
    {
        int y, mo, d, h, mi, s;
        const char* want;
    };
    // The row with month 0 and day 40 has two bad fields, and expects the month to be reported.
    const Case cases[] = {
        {0, 1, 1, 0, 0, 0, "Invalid year: 0"},
        {2016, 13, 1, 0, 0, 0, "Invalid month: 13"},
        {2016, 0, 40, 0, 0, 0, "Invalid month: 0"},
        {2016, 4, 0, 0, 0, 0, "Invalid day: 0"},
        {2016, 1, 1, 24, 0, 0, "Invalid hour: 24"},
        {2016, 1, 1, -1, 0, 0, "Invalid hour: -1"},
        {2016, 1, 1, 0, 60, 0, "Invalid minute: 60"},
        {2016, 1, 1, 0, 0, -1, "Invalid second: -1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InvalidDateMessage(c.y, c.mo, c.d, c.h, c.mi, c.s), c.want);

    // Year 0 is refused above, yet negative years and years past 9999 are accepted.
    EXPECT_TRUE(utctime::ValidateDate(-44, 3, 15, 12, 0, 0));
    EXPECT_TRUE(utctime::ValidateDate(12000, 12, 31, 23, 59, 59));
}

TEST(UtcValidate, ExceptionsShareOneBase)
{
    // Catching by the base type is the check itself: an exception not derived from it would escape
    // and fail the test.
    try {
        throw utctime::bad_time();
    } catch (const utctime::UTCTimeException& e) {
        EXPECT_EQ(e.message, "Couldn't get time");
    }
    try {
        throw utctime::bad_time_init();
    } catch (const utctime::UTCTimeException& e) {
        EXPECT_EQ(e.message, "Couldn't initialize time");
    }
    EXPECT_THROW(utctime::UtcDateTime(2016, 2, 30, 0, 0, 0), utctime::UTCTimeException);
}

TEST(UtcNow, MatchesThePlatformClock)
{
    // Reading the clock on both sides allows for a second ticking over during construction.
    const int64_t before = std::time(nullptr);
    const utctime::UtcDateTime now;
    const int64_t after = std::time(nullptr);
    EXPECT_GE(now.epochSeconds, before);
    EXPECT_LE(now.epochSeconds, after);
    const int64_t day = DaysFromCivil(now.year, now.month, now.day);
    EXPECT_EQ(day * 86400 + now.hour * 3600 + now.minute * 60 + now.second, now.epochSeconds);
}

TEST(BreakTime, KnownInstants)
{
    struct Case
    {
        int64_t s;
        int64_t year;
        int mon, mday, hour, min, sec, wday, yday;
    };
    // Weekdays count from Sunday as 0 and tm_yday from 0, so 29 February is 31 + 28 = 59. The row
    // for -1 needs rounding down: it is the last second of 1969, not a time in 1970.
    const Case cases[] = {
        {-1, 69, 11, 31, 23, 59, 59, 3, 364},
        {0, 70, 0, 1, 0, 0, 0, 4, 0},
        {951782400, 100, 1, 29, 0, 0, 0, 2, 59},
        {1199145600, 108, 0, 1, 0, 0, 0, 2, 0},
        {-86400, 69, 11, 31, 0, 0, 0, 3, 364},
        {-11676096000, -300, 0, 1, 0, 0, 0, 6, 0},   // 1600-01-01, a Saturday
        {253402300799, 8099, 11, 31, 23, 59, 59, 5, 364},
    };
    for (const Case& c : cases) {
        const Tm64 t = *BreakTime64(&c.s);
        EXPECT_EQ(t.tm_year, c.year) << c.s;
        EXPECT_EQ(t.tm_mon, c.mon) << c.s;
        EXPECT_EQ(t.tm_mday, c.mday) << c.s;
        EXPECT_EQ(t.tm_hour, c.hour) << c.s;
        EXPECT_EQ(t.tm_min, c.min) << c.s;
        EXPECT_EQ(t.tm_sec, c.sec) << c.s;
        EXPECT_EQ(t.tm_wday, c.wday) << c.s;
        EXPECT_EQ(t.tm_yday, c.yday) << c.s;
        EXPECT_EQ(t.tm_isdst, 0);
    }
}

TEST(BreakTime, AgreesWithCivilCalendarAcrossMillennia)
{
    // 7 shares no factor with 400, so the 1143 years visited reach every position in the 400-year
    // calendar cycle. The extra 3661 seconds make the time 01:01:01.
    for (int64_t y = -2000; y <= 6000; y += 7) {
        for (int m : {1, 2, 3, 12}) {
            const int d = m == 2 && Leap(y) ? 29 : 28;
            const int64_t s = DaysFromCivil(y, m, d) * 86400 + 3661;
            const Tm64 t = *BreakTime64(&s);
            ASSERT_EQ(t.tm_year + 1900, y);
            ASSERT_EQ(t.tm_mon, m - 1);
            ASSERT_EQ(t.tm_mday, d);
            ASSERT_EQ(t.tm_hour, 1);
            ASSERT_EQ(t.tm_sec, 1);
        }
    }
}

TEST(SafeYear, KeepsLeapStatusAndWeekday)
{
    // Leap status and the weekday of 1 January together fix a year's whole calendar, so a date in
    // the mapped year falls on the same weekday as in the real one.
    for (int64_t y = -3000; y <= 6000; ++y) {
        const int safe = MapToSafeYear(y);
        ASSERT_GE(safe, 1971) << y;
        ASSERT_LE(safe, 2037) << y;
        ASSERT_EQ(Leap(safe), Leap(y)) << y;
        ASSERT_EQ(Jan1Weekday(safe), Jan1Weekday(y)) << y;
    }
    EXPECT_EQ(MapToSafeYear(1999), 1999);
    EXPECT_EQ(IsNonLeapCentury(1900), 1);
    EXPECT_EQ(IsNonLeapCentury(2000), 0);
}

TEST(MakeTime, FarYearsAddWholeDaysToTheSafeYear)
{
    // With zero offset, the expected value is simply days and hours in UTC. Minutes and seconds
    // are not set below, so the result also depends on Tm64 starting them at zero.
    ScopedTimeZone zone("UTC0");
    for (int64_t y : {2100LL, 2401LL, 1800LL, 1599LL, 3217LL, 1000LL, -500LL}) {
        Tm64 t;
        t.tm_year = y - 1900;
        t.tm_mon = 5;
        t.tm_mday = 10;
        t.tm_hour = 8;
        EXPECT_EQ(MakeTime64(t), DaysFromCivil(y, 6, 10) * 86400 + 8 * 3600) << y;
    }
}

// Takes the year and month as written in a calendar and stores them in the record's offsets. The
// remaining fields keep their Tm64 defaults; callers that want summer time worked out set tm_isdst
// to -1 themselves.
Tm64 MakeTm(int64_t year, int mon, int mday, int hour)
{
    Tm64 t;
    t.tm_year = year - 1900;
    t.tm_mon = mon - 1;
    t.tm_mday = mday;
    t.tm_hour = hour;
    return t;
}

void ExpectDate(const Tm64& t, int64_t year, int mon, int mday, int hour)
{
    EXPECT_EQ(t.tm_year + 1900, year);
    EXPECT_EQ(t.tm_mon + 1, mon);
    EXPECT_EQ(t.tm_mday, mday);
    EXPECT_EQ(t.tm_hour, hour);
}

TEST(TmArithmetic, HoursAndDaysCarryIntoTheCalendar)
{
    // 20 + 7 = 27 hours carries one day, and with it the month and the year.
    Tm64 t = MakeTm(2016, 12, 31, 20);
    ExpectDate(AddHoursToTm(t, 7), 2017, 1, 1, 3);
    t = MakeTm(2000, 3, 1, 2);
    ExpectDate(AddHoursToTm(t, -5), 2000, 2, 29, 21);
    t = MakeTm(2000, 3, 1, 2);
    ExpectDate(AddHoursToTm(t, -2), 2000, 3, 1, 0);
    t = MakeTm(2016, 1, 1, 0);
    ExpectDate(AddHoursToTm(t, 49), 2016, 1, 3, 1);
    // 23 - 71 = -48 is exactly two days back at hour 0, the case where a borrow for negative hours
    // could take one day too many.
    t = MakeTm(2016, 1, 1, 23);
    ExpectDate(AddHoursToTm(t, -71), 2015, 12, 30, 0);

    t = MakeTm(2000, 2, 28, 0);
    ExpectDate(AddDaysToTm(t, 1), 2000, 2, 29, 0);
    t = MakeTm(1900, 2, 28, 0);
    ExpectDate(AddDaysToTm(t, 1), 1900, 3, 1, 0);
    // Here tm_year passes from -1 to 0.
    t = MakeTm(1899, 12, 31, 0);
    ExpectDate(AddDaysToTm(t, 1), 1900, 1, 1, 0);
    t = MakeTm(2001, 3, 1, 5);
    ExpectDate(SubtractDaysFromTm(t, 1), 2001, 2, 28, 5);
    t = MakeTm(2000, 1, 1, 5);
    ExpectDate(AddDaysToTm(t, -1), 1999, 12, 31, 5);
    t = MakeTm(2016, 1, 1, 0);
    ExpectDate(AddDaysToTm(t, 366), 2017, 1, 1, 0);
}

TEST(TmArithmetic, DifferenceAcrossMidnight)
{
    Tm64 a = MakeTm(2016, 3, 4, 23);
    a.tm_min = 59;
    a.tm_sec = 50;
    Tm64 b = MakeTm(2016, 3, 5, 0);
    b.tm_sec = 10;
    // The result is the second argument minus the first.
    EXPECT_EQ(TmDifferenceSeconds(a, b), 20);
    EXPECT_EQ(TmDifferenceSeconds(b, a), -20);
    EXPECT_EQ(TmDifferenceSeconds(a, a), 0);
    EXPECT_EQ(utctime::CompareToFields(951782400, 2000, 2, 29, 0, 0, 0), 0);
    // The sign runs the other way from TmDifferenceSeconds: the seconds minus the fields, here
    // midnight against 19:00 the day before, five hours.
    EXPECT_EQ(utctime::CompareToFields(951782400, 2000, 2, 28, 19, 0, 0), 18000);
}

}  // namespace

namespace {

// The record of a minute counted from 1970-01-01 00:00, zone left to decide.
Tm64 MinuteTm(int64_t minute, int second)
{
    const int64_t day = minute / 1440;
    // The guess starts at least a year late and walks back, which needs a minute count of zero or
    // more. Day 11016 starts at 2001, whose 1 January is day 11323, and settles on 2000.
    int64_t year = 1970 + day / 365 + 1;
    while (DaysFromCivil(year, 1, 1) > day)
        --year;
    int mon = 12;
    while (DaysFromCivil(year, mon, 1) > day)
        --mon;
    Tm64 t = MakeTm(year, mon, static_cast<int>(day - DaysFromCivil(year, mon, 1)) + 1,
                    static_cast<int>(minute % 1440 / 60));
    t.tm_min = static_cast<int>(minute % 60);
    t.tm_sec = second;
    t.tm_isdst = -1;
    return t;
}

} // namespace

TEST(LocalTimeConverter, GivesWhatMakeTime64GivesAcrossOffsetChanges)
{
    // A repeated hour is read by the C library after the offset of the time
    // it converted last, so each run is compared with a run of MakeTime64
    // over the same records in the same order: a year walked forwards and
    // backwards, then jumps between seasons into repeated and skipped
    // hours, fields that need normalising and a far year.
    const int64_t first = DaysFromCivil(2023, 1, 1) * 1440;
    const int64_t last = DaysFromCivil(2024, 1, 1) * 1440;
    std::vector<std::vector<Tm64>> runs(3);
    // Steps of 40 minutes land in every hour of the year, including those that are skipped or
    // repeated.
    for (int64_t m = first; m <= last; m += 40)
        runs[0].push_back(MinuteTm(m, m % 7 == 0 ? 59 : 0));
    for (int64_t m = last; m >= first; m -= 40)
        runs[1].push_back(MinuteTm(m, 0));
    // 02:30 and 01:30 fall in the skipped and repeated hours of the MST7MDT zone. 01:45 and 02:15
    // do the same for the third zone, whose clocks move by only half an hour.
    const int64_t spots[] = {DaysFromCivil(2023, 3, 12) * 1440 + 150, DaysFromCivil(2023, 11, 5) * 1440 + 90,
                             DaysFromCivil(2023, 4, 2) * 1440 + 105, DaysFromCivil(2023, 10, 1) * 1440 + 135};
    uint32_t seed = 7;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // Draws divisible by 5 land within 30 minutes of one of the spots; the rest spread over
        // the year. The fixed seed and wrapping unsigned arithmetic give the same sequence on
        // every run.
        const int64_t m = seed % 5 == 0 ? spots[seed / 5 % 4] + static_cast<int64_t>(seed >> 20) % 61 - 30
                                        : first + static_cast<int64_t>(seed >> 8) % (last - first);
        runs[2].push_back(MinuteTm(m, 0));
    }
    // June 32 at hour 25 normalises to July 3, 01:00.
    Tm64 odd = MakeTm(2023, 6, 32, 25);
    odd.tm_isdst = -1;
    Tm64 far = MakeTm(2150, 11, 1, 1);
    far.tm_isdst = -1;
    // Placed mid-run, so that ordinary records are converted both before and after them.
    runs[2].insert(runs[2].begin() + 1000, {odd, far});

    for (const char* tz : {"UTC0", "MST7MDT,M3.2.0,M11.1.0", "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0"}) {
        ScopedTimeZone zone(tz);
        for (const std::vector<Tm64>& run : runs) {
            std::vector<int64_t> got;
            LocalTimeConverter clock;
            // The whole run is converted before any comparison: calling MakeTime64 in between
            // would change the C library's last offset and so the reading of repeated hours.
            for (const Tm64& t : run)
                got.push_back(clock.MakeTime64(t));
            for (size_t i = 0; i < run.size(); ++i) {
                const Tm64& t = run[i];
                ASSERT_EQ(got[i], MakeTime64(t)) << tz << " run " << (&run - runs.data()) << " i " << i << " " << t.tm_year + 1900 << "-" << t.tm_mon + 1 << "-"
                                                 << t.tm_mday << " " << t.tm_hour << ":" << t.tm_min;
            }
        }
    }
}

TEST(LocalTimeConverter, LeavesTheCLibraryAsItsLastRecordWould)
{
    ScopedTimeZone zone("MST7MDT,M3.2.0,M11.1.0");
    Tm64 summer = MakeTm(2023, 7, 1, 12);
    Tm64 skipped = MakeTm(2023, 3, 12, 2);
    Tm64 repeated = MakeTm(2023, 11, 5, 1);
    for (Tm64* t : {&summer, &skipped, &repeated}) {
        t->tm_min = 30;
        t->tm_isdst = -1;
    }
    // 01:30 on this November day occurs twice, an hour apart. Converting a summer time just before
    // it fixes which reading is expected.
    MakeTime64(summer);
    const int64_t expected = MakeTime64(repeated);
    {
        // The winter and skipped records come first, so the final check passes only if the summer
        // record is the one that counts. The block ends the converter's life before that check.
        LocalTimeConverter clock;
        clock.MakeTime64(MakeTm(2023, 1, 15, 12));
        clock.MakeTime64(skipped);
        clock.MakeTime64(summer);
    }
    EXPECT_EQ(MakeTime64(repeated), expected);
}
