#include "climatology/AnalysisPeriods.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "m/first-last" for each period.
std::string Cut(int sm, int sd, int em, int ed, int length, bool leap = false)
{
    std::vector<PeriodBounds> periods;
    QString error;
    if (!CutAnalysisPeriods(sm, sd, em, ed, length, leap, periods, error))
        return "error";
    std::string out;
    for (const PeriodBounds& p : periods) {
        if (!out.empty())
            out += ' ';
        out += std::to_string(p.month) + '/' + std::to_string(p.firstDay) + '-' +
               std::to_string(p.lastDay);
    }
    return out;
}

} // namespace

TEST(AnalysisPeriods, Walks)
{
    struct Case
    {
        int sm, sd, em, ed, length;
        bool leap;
        const char* expected;
    };
    const Case cases[] = {
        {1, 1, 1, 31, 7, false, "1/1-7 1/8-14 1/15-21 1/22-31"},
        {1, 1, 1, 31, 4, false, "1/1-4 1/5-8 1/9-12 1/13-16 1/17-20 1/21-24 1/25-28 1/29-31"},
        {1, 1, 1, 31, 5, false, "1/1-5 1/6-10 1/11-15 1/16-20 1/21-25 1/26-31"},
        {1, 1, 1, 31, 2, false,
         "1/1-2 1/3-4 1/5-6 1/7-8 1/9-10 1/11-12 1/13-14 1/15-16 1/17-18 1/19-20 1/21-22 "
         "1/23-24 1/25-26 1/27-28 1/29-30 1/31-31"},
        {1, 1, 1, 31, 28, false, "1/1-31"},
        {2, 1, 2, 28, 10, false, "2/1-10 2/11-20 2/21-28"},
        // The last period runs past the filter's end.
        {1, 1, 1, 12, 5, false, "1/1-5 1/6-10 1/11-15"},
        // Ends mid-period in a later month; a short rest of the month cuts
        // the last period back to the end day.
        {3, 1, 4, 18, 14, false, "3/1-14 3/15-31 4/1-14 4/15-18"},
        {3, 1, 4, 18, 7, false, "3/1-7 3/8-14 3/15-21 3/22-31 4/1-7 4/8-14 4/15-21"},
        // An end day beyond the last full period stretches it to that day.
        {6, 1, 6, 29, 7, false, "6/1-7 6/8-14 6/15-21 6/22-29"},
        // Wrapping over the new year: each month's last period to its end.
        {10, 15, 3, 10, 7, false,
         "10/15-21 10/22-31 11/1-7 11/8-14 11/15-21 11/22-30 12/1-7 12/8-14 12/15-21 12/22-31 "
         "1/1-7 1/8-14 1/15-21 1/22-31 2/1-7 2/8-14 2/15-21 2/22-28 3/1-7 3/8-14"},
        // February's end day stays the 29th only when the last year is leap.
        {2, 1, 2, 29, 10, false, "2/1-10 2/11-20 2/21-28"},
        {2, 1, 2, 29, 9, true, "2/1-9 2/10-18 2/19-29"},
        {2, 1, 2, 29, 9, false, "2/1-9 2/10-18 2/19-28"},
        // One-day periods.
        {12, 30, 1, 2, 1, false, "12/30-30 12/31-31 1/1-1 1/2-2"},
        // Lengths beyond a month never skip one.
        {1, 1, 3, 31, 40, false, "1/1-31 2/1-28 3/1-31"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cut(c.sm, c.sd, c.em, c.ed, c.length, c.leap), c.expected)
            << c.sm << "/" << c.sd << " to " << c.em << "/" << c.ed << " by " << c.length;
}

TEST(AnalysisPeriods, RefusesWhatNoCalendarHas)
{
    struct Case
    {
        int sm, sd, em, ed, length;
    };
    const Case cases[] = {{1, 1, 1, 31, 0}, {1, 1, 1, 31, -7}, {4, 31, 5, 1, 7},
                          {1, 1, 13, 1, 7}, {0, 1, 1, 1, 7},   {1, 0, 1, 31, 7},
                          {2, 30, 3, 1, 7}, {1, 1, 2, 30, 7}};
    for (const Case& c : cases) {
        std::vector<PeriodBounds> periods{{1, 1, 1}};
        QString error;
        EXPECT_FALSE(CutAnalysisPeriods(c.sm, c.sd, c.em, c.ed, c.length, false, periods, error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Error:")));
        EXPECT_TRUE(periods.empty());
    }
}
