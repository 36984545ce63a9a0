/*
 * Checks the date, month and weather helpers against tables of inputs and expected results. Day
 * numbers follow a calendar of 366 days for each year, in which March 1 is day 61 with or without
 * a February 29. GetDayOfYear counts from 1 and DateFromDayOfYear from 0, so going there and back
 * takes a subtraction of 1. The weather cases include the limits at which an input or a result is
 * cut off.
 */
#include <gtest/gtest.h>

#include "database/common/DateWeatherHelpers.h"

namespace {

TEST(LeapYear, GregorianRule)
{
    // Years that divide by 100 are leap years only if they also divide by 400: 1600 and 2000 are,
    // 1900 and 2100 are not.
    const struct { int year; bool leap; } cases[] = {
        {2004, true}, {2001, false}, {1900, false}, {2000, true}, {2100, false}, {1600, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
}

TEST(FixedCalendar, DayOfYear)
{
    // Day 60 is kept for February 29. In 2001 the numbers go from 59 on February 28 to 61 on March
    // 1, so December 31 is 366 in each year.
    const struct { int y, m, d; int day; } cases[] = {
        {2001, 1, 1, 1},   {2001, 2, 28, 59},  {2001, 3, 1, 61},  {2004, 2, 29, 60},
        {2004, 3, 1, 61},  {2001, 12, 31, 366}, {2004, 12, 31, 366}, {1900, 3, 1, 61},
        {2000, 2, 29, 60}, {2000, 3, 1, 61},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetDayOfYear(DateTime(c.y, c.m, c.d, 0, 0, 0)), c.day)
            << c.y << "-" << c.m << "-" << c.d;
        // The time of day plays no part.
        EXPECT_EQ(GetDayOfYear(DateTime(c.y, c.m, c.d, 23, 59, 59)), c.day);
    }
}

TEST(FixedCalendar, DayOfYearOfDatesNotValid)
{
    // Status not valid: the calendar day of the stored value, no March shift.
    DateTime nullMarch(2001, 3, 1, 0, 0, 0);
    // The stored date is still March 1, 2001, whose plain calendar day is 31 + 28 + 1 = 60.
    nullMarch.SetStatus(DateTime::null);
    EXPECT_EQ(GetDayOfYear(nullMarch), 60);

    DateTime outOfRange;
    // The serial number is set directly, because no calendar date leads to a value this far out.
    outOfRange.m_dt = 1.0e9;
    outOfRange.SetStatus(DateTime::invalid);
    EXPECT_EQ(GetDayOfYear(outOfRange), -1);
}

TEST(FixedCalendar, DateFromDayIndex)
{
    // Index 59 is February 29. In 2001, which has none, 59 and 60 both give March 1. An index
    // outside the year runs on into the next or the previous one, so -1 is December 31 of the year
    // before.
    const struct { int year, index; const char* expected; } cases[] = {
        {2001, 0, "2001-01-01 00:00:00"},   {2001, 58, "2001-02-28 00:00:00"},
        {2001, 59, "2001-03-01 00:00:00"},  {2001, 60, "2001-03-01 00:00:00"},
        {2004, 59, "2004-02-29 00:00:00"},  {2004, 60, "2004-03-01 00:00:00"},
        {2001, 365, "2001-12-31 00:00:00"}, {2001, 366, "2002-01-01 00:00:00"},
        {2004, 365, "2004-12-31 00:00:00"}, {2004, -1, "2003-12-31 00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateFromDayOfYear(c.year, c.index).ToDbText(), c.expected)
            << c.year << " " << c.index;

    // Both dates lie after the year 9999, whose own indexes end at 365, and come back as invalid.
    EXPECT_EQ(DateFromDayOfYear(10000, 0).GetStatus(), DateTime::invalid);
    EXPECT_EQ(DateFromDayOfYear(9999, 400).GetStatus(), DateTime::invalid);
}

TEST(FixedCalendar, InverseRoundTripsEveryDay)
{
    for (int year : {1900, 2001, 2004}) {
        // The start at 15:30 lets the check on the hour show that the way back always gives
        // midnight.
        DateTime d(year, 1, 1, 15, 30, 0);
        while (d.GetYear() == year) {
            const DateTime back = DateFromDayOfYear(year, GetDayOfYear(d) - 1);
            ASSERT_EQ(back.ToDbText().substr(0, 10), d.ToDbText().substr(0, 10));
            EXPECT_EQ(back.GetHour(), 0);
            d += DateTimeSpan(1, 0, 0, 0);
        }
    }
}

TEST(MonthNames, Numbers)
{
    // Only the full month name matches, in upper or lower case. Other text, such as an empty
    // string, "Jan" or a name with a blank, gives 12, so a caller cannot tell it from December.
    const struct { const char* name; int number; } cases[] = {
        {"January", 1}, {"JANUARY", 1},  {"january", 1}, {"February", 2}, {"march", 3},
        {"September", 9}, {"November", 11}, {"December", 12}, {"", 12}, {"Jan", 12},
        {" May", 12},   {"May ", 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MonthNameToNumber(QString::fromUtf8(c.name)), c.number) << '"' << c.name << '"';
}

TEST(WeatherHelpers, DewPoint)
{
    const struct { int rh; double tempF; double dewPoint; } cases[] = {
        // Saturated air: the dew point is the temperature.
        {100, 32.0, 32.0},
        {100, 70.0, 70.0},
        {50, 70.0, 50.52},
        {30, 90.0, 54.42},
        // Humidity below 5 counts as 5.
        {0, 70.0, -3.96},
        {1, 70.0, -3.96},
        {5, 70.0, -3.96},
        // Temperatures above 140 count as 140.
        {100, 140.0, 140.0},
        {100, 150.0, 140.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CalcDewPointTemp(c.rh, c.tempF), c.dewPoint, 0.01)
            << c.rh << "% at " << c.tempF;
}

TEST(WeatherHelpers, VapourPressureDeficit)
{
    // The result is the saturation pressure at the temperature times (1 - rh / 100): 2502.89 at 70
    // degrees, half of it at 50%. Humidity above 100 gives 0, but below 0 it is not cut off: 610.7
    // * 1.1 = 671.77.
    const struct { double rh, tempF, vpd; } cases[] = {
        {50, 70, 1251.44}, {0, 70, 2502.89}, {0, 32, 610.7},
        {100, 70, 0.0},    {120, 70, 0.0},   {-10, 32, 671.77},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CalcVPD(c.rh, c.tempF), c.vpd, 0.01) << c.rh << "% at " << c.tempF;

    // Here the saturation pressure at the dew point is taken from that at the temperature. A dew
    // point above the temperature gives 0, not a negative number.
    const struct { double dewPointF, tempF, vpd; } fromDew[] = {
        {32, 70, 2502.89 - 610.7}, {70, 70, 0.0}, {75, 70, 0.0},
    };
    for (const auto& c : fromDew)
        EXPECT_NEAR(CalcVPDFromDewPoint(c.dewPointF, c.tempF), c.vpd, 0.01)
            << c.dewPointF << " at " << c.tempF;
}

TEST(WeatherHelpers, RoundHalfUp)
{
    // Halves go up and not away from zero, so 2.5 gives 3 but -2.5 gives -2.
    const struct { double value, rounded; } cases[] = {
        {2.5, 3}, {2.4999, 2}, {-2.5, -2}, {-2.6, -3}, {7.0, 7}, {-7.0, -7}, {0.5, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfUp(c.value), c.rounded) << c.value;

    // 0.0 and -0.0 compare equal, so only signbit shows that the result keeps its minus sign.
    const double minusHalf = RoundHalfUp(-0.5);
    EXPECT_EQ(minusHalf, 0.0);
    EXPECT_TRUE(std::signbit(minusHalf));
}

} // namespace
