#pragma once

#include <QString>

// The working set's values that the fire selections read: the SIG/station
// text (a station id, or "SIG - " and the SIG's name), the years and the
// annual window (month names and days of month).
struct WorkingSetValues
{
    QString SIGStation;
    long StartYear = 0;
    long EndYear = 0;
    QString StartMonth;
    QString EndMonth;
    long StartDay = 0;
    long EndDay = 0;
};

// The year test on [column] for startYear..endYear (with exclude, the years
// outside them), followed unless yearsOnly by the working set's month and day
// window. A window whose start lies after its end runs over the new year.
QString AnnualFilterClause(const WorkingSetValues& ws, const QString& column, long startYear,
                           long endYear, bool yearsOnly, bool exclude);
