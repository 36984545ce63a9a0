#pragma once

#include <QString>

#include <vector>

// One analysis period: days firstDay..lastDay of one month.
struct PeriodBounds
{
    int month;
    int firstDay;
    int lastDay;
    bool operator==(const PeriodBounds&) const = default;
};

// Cuts the annual filter (start month and day to end month and day, which
// may wrap over the new year) into periods of the given length, never
// across a month end, walking a non-leap reference year. The last period
// holds the filter's end day and may run past it. lastYearLeap lets an end
// day of February 29 stand. False with a message for a length below 1 or a
// month or day no calendar has.
bool CutAnalysisPeriods(int startMonth, int startDay, int endMonth, int endDay, int length,
                        bool lastYearLeap, std::vector<PeriodBounds>& periods, QString& error);
