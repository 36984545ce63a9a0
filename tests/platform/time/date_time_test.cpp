/*
 * These tests pin down a date held as a count of days from 30 December 1899, with the time of day
 * as its fraction, and a status beside it that says whether the number may be used. Calendar
 * fields, plain numbers and text are turned into dates and read back against literal tables, so a
 * mistake made in both directions cannot cancel out. Arithmetic and ordering are then checked
 * where the count turns negative, since there the raw number does not run in step with time.
 * Refused input has to show in the status, in the getters and in the text forms alike.
 */
#include <gtest/gtest.h>

#include "platform/time/DateTime.h"

namespace {

struct FieldCase
{
    int y, mo, d, h, mi, s;
    // Whole days from 30 December 1899, plus the time as a fraction: 38047.75 is 18:00 on day
    // 38047.
    double dt;
    int dayOfWeek;  // 1 = Sunday
    int dayOfYear;
};

TEST(DateTime, FieldsMapToDayCountAndBack)
{
    // Leap day 2004 can be checked by hand: 1 January 2000 is 36526, four years with one leap day
    // add 1461 to give 37987, and 59 more days give 38046. Noon adds the .5.
    const FieldCase cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0, 7, 364},
        {1900, 1, 1, 0, 0, 0, 2.0, 2, 1},
        {2000, 1, 1, 0, 0, 0, 36526.0, 7, 1},
        {2004, 2, 29, 12, 0, 0, 38046.5, 1, 60},
        {2004, 3, 1, 18, 0, 0, 38047.75, 2, 61},
        {2001, 3, 1, 0, 0, 0, 36951.0, 5, 60},
        {2004, 12, 31, 23, 59, 59, 38352.0 + 86399.0 / 86400.0, 6, 366},
        // Before the epoch the fraction still counts forward from midnight.
        {1899, 12, 29, 6, 0, 0, -1.25, 6, 363},
        {100, 1, 1, 0, 0, 0, -657434.0, 6, 1},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d);
        const DateTime dt(c.y, c.mo, c.d, c.h, c.mi, c.s);
        ASSERT_EQ(dt.GetStatus(), DateTime::valid);
        // A billionth of a day is under a tenth of a millisecond, so rounding passes but an error
        // of one second does not.
        EXPECT_NEAR(dt.m_dt, c.dt, 1e-9);

        // Built from the table's number rather than from dt, so the reverse conversion is tested
        // on its own. 86399/86400 has no exact binary form, yet the getters must still give
        // 23:59:59.
        const DateTime back(c.dt);
        EXPECT_EQ(back.GetYear(), c.y);
        EXPECT_EQ(back.GetMonth(), c.mo);
        EXPECT_EQ(back.GetDay(), c.d);
        EXPECT_EQ(back.GetHour(), c.h);
        EXPECT_EQ(back.GetMinute(), c.mi);
        EXPECT_EQ(back.GetSecond(), c.s);
        EXPECT_EQ(back.GetDayOfWeek(), c.dayOfWeek);
        EXPECT_EQ(back.GetDayOfYear(), c.dayOfYear);
    }
}

TEST(DateTime, BadFieldsGiveInvalidDate)
{
    // Each row breaks one field. 1900 is no leap year, being divisible by 100 but not by 400, and
    // the years 99 and 10000 lie just outside the accepted range.
    const int cases[][6] = {
        {2001, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {2004, 13, 1, 0, 0, 0},
        {2004, 0, 1, 0, 0, 0},  {2004, 4, 31, 0, 0, 0}, {2004, 1, 0, 0, 0, 0},
        {2004, 1, 1, 24, 0, 0}, {2004, 1, 1, 0, 60, 0}, {2004, 1, 1, 0, 0, 60},
        {2004, 1, 1, -1, 0, 0}, {99, 1, 1, 0, 0, 0},    {10000, 1, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << "-" << c[1] << "-" << c[2] << " " << c[3]
                                        << ":" << c[4] << ":" << c[5]);
        DateTime dt(c[0], c[1], c[2], c[3], c[4], c[5]);
        EXPECT_EQ(dt.GetStatus(), DateTime::invalid);
        EXPECT_EQ(dt.GetYear(), -1);
        EXPECT_EQ(dt.GetDayOfYear(), -1);
        EXPECT_EQ(dt.Format("%Y"), "Invalid DateTime");
        // Unlike Format, the stored form is empty here, and FromDbText reads empty text as null,
        // so an invalid date written out comes back as null.
        EXPECT_EQ(dt.ToDbText(), "");
    }
}

TEST(DateTime, StatusOfUnusableValues)
{
    // Day numbers are bounded like the fields: 31 December 9999 is 2958465 and 1 January 100 is
    // -657434, and these two values fall beyond them.
    EXPECT_EQ(DateTime(3.0e6).GetStatus(), DateTime::invalid);
    EXPECT_EQ(DateTime(-7.0e5).GetStatus(), DateTime::invalid);

    DateTime nullDate(2004, 1, 1, 0, 0, 0);
    // The fields were good, so the results below show that the status alone decides what the
    // getters and Format return.
    nullDate.SetStatus(DateTime::null);
    EXPECT_EQ(nullDate.GetMonth(), -1);
    EXPECT_EQ(nullDate.Format("%Y"), "");
    EXPECT_EQ((nullDate + DateTimeSpan(1.0)).GetStatus(), DateTime::null);

    DateTime bad(2001, 2, 29, 0, 0, 0);
    EXPECT_EQ((bad + DateTimeSpan(1.0)).GetStatus(), DateTime::invalid);
    // One unusable operand is enough to spoil the difference, whichever side it stands on.
    EXPECT_EQ((DateTime(2004, 1, 1, 0, 0, 0) - bad).GetStatus(), DateTimeSpan::invalid);

    // Arithmetic that leaves the range does not wrap into a date.
    EXPECT_EQ((DateTime(9999, 12, 31, 0, 0, 0) + DateTimeSpan(1.0)).GetStatus(), DateTime::invalid);
}

TEST(DateTime, SpanArithmetic)
{
    struct Case
    {
        DateTime start;
        DateTimeSpan span;
        const char* expected;
    };
    // Span parts carry their own signs: -1 day and +1 second make -86399 seconds. Twelve hours
    // before 0.25 is -0.25 in elapsed days, which must be stored as -1.75, because -0.25 itself
    // would read as 06:00 on 30 December.
    const Case cases[] = {
        {DateTime(2004, 2, 28, 0, 0, 0), DateTimeSpan(1, 0, 0, 0), "2004-02-29 00:00:00"},
        {DateTime(2001, 2, 28, 0, 0, 0), DateTimeSpan(1, 0, 0, 0), "2001-03-01 00:00:00"},
        {DateTime(2004, 12, 31, 23, 0, 0), DateTimeSpan(0, 1, 0, 0), "2005-01-01 00:00:00"},
        {DateTime(2004, 1, 1, 0, 0, 0), DateTimeSpan(-1, 0, 0, 1), "2003-12-31 00:00:01"},
        // Crossing the epoch in both directions.
        {DateTime(1899, 12, 29, 6, 0, 0), DateTimeSpan(1, 0, 0, 0), "1899-12-30 06:00:00"},
        {DateTime(1899, 12, 30, 6, 0, 0), DateTimeSpan(0, 12, 0, 0), "1899-12-30 18:00:00"},
        {DateTime(1899, 12, 30, 6, 0, 0), DateTimeSpan(0, -12, 0, 0), "1899-12-29 18:00:00"},
        // Many small steps must still land on the whole second.
        {DateTime(2004, 1, 1, 0, 0, 0), DateTimeSpan(0, 0, 0, 1) + DateTimeSpan(0, 0, 0, 1)
                                            + DateTimeSpan(0, 23, 59, 58),
         "2004-01-02 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ((c.start + c.span).ToDbText(), c.expected);
        EXPECT_EQ((c.start + c.span - c.span).ToDbText(), c.start.ToDbText());
    }

    DateTime d(2004, 3, 1, 0, 0, 0);
    d -= DateTimeSpan(1, 0, 0, 0);
    EXPECT_EQ(d.GetDay(), 29);
    d += DateTimeSpan(0, 36, 0, 0);
    EXPECT_EQ(d.ToDbText(), "2004-03-01 12:00:00");
}

TEST(DateTime, DifferenceAndSpanParts)
{
    // From 28 February 10:00 to 2 March 10:00 is three days because of the leap day, leaving
    // 3:04:05. The parts are remainders, while GetTotalHours covers the whole span.
    const DateTimeSpan span = DateTime(2004, 3, 2, 13, 4, 5) - DateTime(2004, 2, 28, 10, 0, 0);
    EXPECT_EQ(span.GetStatus(), DateTimeSpan::valid);
    EXPECT_EQ(span.GetDays(), 3);
    EXPECT_EQ(span.GetHours(), 3);
    EXPECT_EQ(span.GetMinutes(), 4);
    EXPECT_EQ(span.GetSeconds(), 5);
    EXPECT_NEAR(span.GetTotalHours(), 3 * 24 + 3 + 4 / 60.0 + 5 / 3600.0, 1e-6);

    // A negative span has the sign on every part, so they add up to the total: -1440 - 360 - 30 =
    // -1830 minutes.
    const DateTimeSpan back = DateTime(2004, 1, 1, 0, 0, 0) - DateTime(2004, 1, 2, 6, 30, 0);
    EXPECT_EQ(back.GetDays(), -1);
    EXPECT_EQ(back.GetHours(), -6);
    EXPECT_EQ(back.GetMinutes(), -30);
    EXPECT_NEAR(back.GetTotalMinutes(), -(24 * 60 + 6 * 60 + 30), 1e-6);

    // A difference a hair short of a whole day counts as the whole day.
    const DateTimeSpan third(1.0 / 3.0);
    EXPECT_EQ((third + third + third).GetDays(), 1);
    // The allowance for rounding must stay below one second, or this span would count as a day.
    EXPECT_EQ(DateTimeSpan(0, 23, 59, 59).GetDays(), 0);

    // Across the epoch the difference is the true elapsed time.
    EXPECT_NEAR((DateTime(1899, 12, 30, 6, 0, 0) - DateTime(1899, 12, 29, 18, 0, 0)).GetTotalHours(),
                12.0, 1e-6);
}

TEST(DateTime, OrderingFollowsTimeAcrossEpoch)
{
    // -1.25 (29 Dec 06:00) is later than -1.0 (29 Dec 00:00).
    EXPECT_LT(DateTime(-1.0), DateTime(-1.25));
    EXPECT_LT(DateTime(-1.25), DateTime(0.0));
    EXPECT_LT(DateTime(2004, 1, 1, 0, 0, 0), DateTime(2004, 1, 1, 0, 0, 1));
    EXPECT_GE(DateTime(2004, 1, 1, 0, 0, 0), DateTime(2004, 1, 1, 0, 0, 0));
    EXPECT_EQ(DateTime(2004, 1, 1, 0, 0, 0), DateTime(37987.0));

    // Same number as the date it is compared with, so the inequality can come from the status
    // alone.
    DateTime nullDate(37987.0);
    nullDate.SetStatus(DateTime::null);
    EXPECT_NE(nullDate, DateTime(37987.0));
}

TEST(DateTime, FormatCodes)
{
    const DateTime dt(2004, 3, 1, 13, 5, 9);
    // The # flag drops leading zeros, and an unknown code such as %q is copied through. %w counts
    // from Sunday as 0, so this Monday gives 1 where GetDayOfWeek would give 2.
    const struct
    {
        const char* format;
        const char* expected;
    } cases[] = {
        {"%Y-%m-%d %H:%M:%S", "2004-03-01 13:05:09"},
        {"%m/%d/%Y at %H:%M:%S", "03/01/2004 at 13:05:09"},
        {"%#m/%#d/%Y %#H:%M", "3/1/2004 13:05"},
        {"%Y%m%dT%H%M%SZ", "20040301T130509Z"},
        {"%y %j %w", "04 061 1"},
        {"%I:%M %p", "01:05 PM"},
        {"%a %A %b %B", "Mon Monday Mar March"},
        {"%c", "03/01/04 13:05:09"},
        {"100%% %q", "100% %q"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dt.Format(c.format), c.expected) << c.format;
    EXPECT_EQ(DateTime(812, 3, 9, 7, 5, 0).ToDbText(), "0812-03-09 07:05:00");
    EXPECT_EQ(DateTime(812, 3, 9, 7, 5, 0).Format("%#Y %y"), "812 12");

    EXPECT_EQ(DateTime(2004, 3, 1, 0, 30, 0).Format("%I %p"), "12 AM");
    EXPECT_EQ(DateTime(2004, 3, 1, 12, 0, 0).Format("%I %p"), "12 PM");

    // Without a format, the time is left out at midnight and the date is left out on day zero,
    // which is how a bare time of day is held.
    EXPECT_EQ(dt.Format(), "3/1/2004 1:05:09 PM");
    EXPECT_EQ(DateTime(2004, 3, 1, 0, 0, 0).Format(), "3/1/2004");
    EXPECT_EQ(DateTime(1899, 12, 30, 6, 30, 0).Format(), "6:30:00 AM");
}

TEST(DateTime, ParseForms)
{
    // A time without a date lands on day zero, fractions of a second are dropped, and two-digit
    // years split between centuries: 04 is 2004 but 45 is 1945.
    const struct
    {
        const char* text;
        const char* expected;  // stored form, or nullptr when the text is refused
    } cases[] = {
        {"2004-03-01 13:05:09", "2004-03-01 13:05:09"},
        {"2004-03-01", "2004-03-01 00:00:00"},
        {"2004-3-1 7:05", "2004-03-01 07:05:00"},
        {"2004-03-01T13:05:09", "2004-03-01 13:05:09"},
        {"2004-03-01 13:05:09.250", "2004-03-01 13:05:09"},
        {"  3/1/2004  ", "2004-03-01 00:00:00"},
        {"12/31/1999 11:59:59 PM", "1999-12-31 23:59:59"},
        {"12/31/1999 12:00 am", "1999-12-31 00:00:00"},
        {"1/2/04", "2004-01-02 00:00:00"},
        {"1/2/45", "1945-01-02 00:00:00"},
        {"13:30", "1899-12-30 13:30:00"},
        {"", nullptr},
        {"2004-02-30", nullptr},
        {"2001-02-29 00:00:00", nullptr},
        {"2004-03-01 25:00:00", nullptr},
        {"2004-03-01 13:05:09 junk", nullptr},
        {"2004-03-0113:05", nullptr},
        {"13/1/2004", nullptr},
        {"1/1/2004 13:00 PM", nullptr},
        {"March 1, 2004", nullptr},
        {"2004/03/01", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts as a valid, nonzero date, so a refused text that left the old value or status
        // behind would be noticed.
        DateTime dt(2010, 5, 5, 5, 5, 5);
        const bool ok = dt.ParseDateTime(c.text);
        if (c.expected) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(dt.GetStatus(), DateTime::valid);
            EXPECT_EQ(dt.ToDbText(), c.expected);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(dt.GetStatus(), DateTime::invalid);
            EXPECT_EQ(dt.m_dt, 0.0);
        }
    }
}

TEST(DateTime, StoredTextRoundTrip)
{
    const DateTime dt(1987, 7, 4, 23, 59, 59);
    const std::string text = dt.ToDbText();
    EXPECT_EQ(text, "1987-07-04 23:59:59");
    EXPECT_EQ(DateTime::FromDbText(text), dt);

    // Empty stored text means null, whereas ParseDateTime refuses the same empty text as invalid.
    EXPECT_EQ(DateTime::FromDbText("").GetStatus(), DateTime::null);
    EXPECT_EQ(DateTime::FromDbText("not a date").GetStatus(), DateTime::invalid);

    DateTime nullDate;
    nullDate.SetStatus(DateTime::null);
    EXPECT_EQ(nullDate.ToDbText(), "");
}

TEST(DateTime, SettersAndNow)
{
    DateTime dt;
    EXPECT_EQ(dt.SetDate(2004, 2, 29), 0);
    EXPECT_EQ(dt.ToDbText(), "2004-02-29 00:00:00");
    EXPECT_EQ(dt.SetDate(2003, 2, 29), 1);
    EXPECT_EQ(dt.GetStatus(), DateTime::invalid);
    // SetTime replaces the whole value instead of adding to the date: it succeeds on an invalid
    // object and leaves 6/24 = 0.25 on day zero.
    EXPECT_EQ(dt.SetTime(6, 0, 0), 0);
    EXPECT_DOUBLE_EQ(dt.m_dt, 0.25);

    dt = 38046.5;
    EXPECT_EQ(dt.GetStatus(), DateTime::valid);
    EXPECT_EQ(dt.GetHour(), 12);

    const DateTime now = DateTime::GetCurrentTime();
    EXPECT_EQ(now.GetStatus(), DateTime::valid);
    // Reads the machine's clock, so this fails where the clock is set before 2024.
    EXPECT_GE(now.GetYear(), 2024);
}

} // namespace
