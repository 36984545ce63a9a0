#pragma once

// Half a second in days: two timestamps closer than this are the same time.
constexpr double kHalfSecond = 0.5 / 86400.0;

// 0-based index of each month's first day on the fixed 366-day calendar
// (February always has 29 days); index 0 is unused so months count from 1.
constexpr int kFixedMonthStart[13] = {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

// Whether (month, day) lies in the annual window from (startMonth, startDay)
// to (endMonth, endDay), both included; a start after the end wraps over the
// new year.
constexpr bool InAnnualWindow(int startMonth, int startDay, int endMonth, int endDay, int month,
                              int day)
{
    const int start = startMonth * 100 + startDay;
    const int end = endMonth * 100 + endDay;
    const int at = month * 100 + day;
    if (start <= end)
        return at >= start && at <= end;
    return at >= start || at <= end;
}
