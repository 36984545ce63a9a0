#include "climatology/AnalysisPeriods.h"

#include "climatology/CPeriodStats.h"

#include <algorithm>

namespace {

struct Day
{
    int month;
    int day;
};

int MonthLength(int month)
{
    return kDaysInMonth[month];
}

int NextMonth(int month)
{
    return month == 12 ? 1 : month + 1;
}

// Periods above this many mean the walk is not ending.
constexpr int kMaxPeriods = 400;

struct Walk
{
    int em;       // filter end month
    int edStop;   // its end day within the reference month
    int edStored; // its end day as the last period may keep it
    bool wrapping;
    int length;

    Day EndOf(Day start) const
    {
        return {start.month, std::min(start.day + length - 1, MonthLength(start.month))};
    }
    bool HoldsEnd(int month, int first, int last) const
    {
        return em == month && first <= edStop && edStop <= last;
    }
    // Days left in the month after a period ending on day e; a rest of at
    // least half a period (rounded up) becomes a period of its own.
    int Rest(Day end) const { return MonthLength(end.month) - end.day; }
    bool RestIsOwnPeriod(int rest) const { return rest >= 1 && rest >= length - length / 2; }
};

} // namespace

bool CutAnalysisPeriods(int startMonth, int startDay, int endMonth, int endDay, int length,
                        bool lastYearLeap, std::vector<PeriodBounds>& periods, QString& error)
{
    periods.clear();
    if (length < 1) {
        error = QStringLiteral("Error: The period length must be a whole number of days, 1 or more.");
        return false;
    }
    const auto validDay = [](int month, int day) {
        if (month < 1 || month > 12)
            return false;
        return day >= 1 && day <= (month == 2 ? 29 : MonthLength(month));
    };
    if (!validDay(startMonth, startDay) || !validDay(endMonth, endDay)) {
        error = QStringLiteral("Error: The annual filter's start or end date is not a calendar date.");
        return false;
    }
    // February 29 starts on the 28th, as the weather of that day counts there.
    startDay = std::min(startDay, MonthLength(startMonth));

    Walk w;
    w.em = endMonth;
    w.edStop = std::min(endDay, MonthLength(endMonth));
    w.edStored = endMonth == 2 && !lastYearLeap ? w.edStop : endDay;
    w.wrapping = endMonth < startMonth || (endMonth == startMonth && endDay < startDay);
    w.length = length;

    // Pass 1: how many periods.
    int n = 0;
    {
        Day start{startMonth, startDay};
        Day end = w.EndOf(start);
        for (;;) {
            if (++n > kMaxPeriods)
                break;
            if (w.HoldsEnd(start.month, start.day, end.day))
                break;
            const int rest = w.Rest(end);
            if (rest >= length) {
                start = {end.month, end.day + 1};
            } else {
                if (w.RestIsOwnPeriod(rest))
                    ++n;
                if (w.HoldsEnd(start.month, start.day, MonthLength(start.month)))
                    break;
                start = {NextMonth(end.month), 1};
            }
            end = w.EndOf(start);
        }
    }
    if (n > kMaxPeriods) {
        error = QStringLiteral("Error: The annual filter cannot be cut into analysis periods.");
        return false;
    }

    // Pass 2: the periods themselves.
    Day start{startMonth, startDay};
    Day end = w.EndOf(start);
    while (static_cast<int>(periods.size()) < n) {
        periods.push_back({start.month, start.day, end.day});
        const int rest = w.Rest(end);
        if (rest >= length) {
            start = {end.month, end.day + 1};
        } else {
            if (w.RestIsOwnPeriod(rest) && static_cast<int>(periods.size()) < n) {
                periods.push_back({end.month, end.day + 1, MonthLength(end.month)});
                if (static_cast<int>(periods.size()) == n)
                    break;
            } else {
                PeriodBounds& last = periods.back();
                if (last.month < w.em || w.wrapping)
                    last.lastDay = MonthLength(last.month);
                else
                    last.lastDay = w.edStored;
            }
            start = {NextMonth(end.month), 1};
        }
        end = w.EndOf(start);
    }
    return true;
}
