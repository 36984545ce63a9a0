/*
 * Moves the editable values of the working set between its row and a plain struct, checks them and
 * writes them back. An edit starts with FromRow, and SameAsRow tells whether anything differs from
 * the row. CheckWorkingSetValues should pass before StoreWorkingSetValues runs, because storing
 * only lowers days that are too high for their month and checks nothing else.
 */
#include "shell/WorkingSetEdit.h"

#include "database/CVantrelSet.h"
#include "platform/text/CFormat.h"
#include "shell/WorkingSetForm.h"

#include <algorithm>

namespace {

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November"};

} // namespace

// The comparison is exact, including case. Only eleven names are listed: "December" and any text
// that matches none of them give 12.
int MonthNumber(const QString& monthName)
{
    for (int i = 0; i < 11; ++i)
        if (monthName == QLatin1String(kMonthNames[i]))
            return i + 1;
    return 12;
}

// February has 28 days in every year, leap years included, as no year is passed in. Numbers
// outside 1 to 12 fall to 31.
int LastDayOfMonth(int month)
{
    switch (month) {
    case 2:
        return 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

WorkingSetValues WorkingSetValues::FromRow(const CVantrelSet& set)
{
    WorkingSetValues v;
    v.startYear = int(set.m_StartYear);
    v.endYear = int(set.m_EndYear);
    v.startDay = int(set.m_StartDay);
    v.endDay = int(set.m_EndDay);
    v.startMonth = set.m_StartMonth;
    v.endMonth = set.m_EndMonth;
    v.periodLength = set.m_PeriodLength;
    return v;
}

// Must compare the same seven fields that FromRow copies; a field added to one but not the other
// would let an edit go unnoticed.
bool WorkingSetValues::SameAsRow(const CVantrelSet& set) const
{
    return startYear == set.m_StartYear && endYear == set.m_EndYear && startDay == set.m_StartDay &&
           endDay == set.m_EndDay && startMonth == set.m_StartMonth && endMonth == set.m_EndMonth &&
           periodLength == set.m_PeriodLength;
}

QString CheckWorkingSetValues(const WorkingSetValues& v, int first, int count)
{
    // The last year is included: first 1990 and count 10 give 1999. With a count of 0 the last
    // year lies before the first, so every start year is refused.
    const int last = first + count - 1;
    if (v.startYear < first)
        return CFormat("Error: Start Year %d less than raw data start year of %d", v.startYear, first);
    if (v.endYear < first)
        return CFormat("Error: End Year %d less than raw data start year of %d", v.endYear, first);
    if (v.startYear > last)
        return CFormat("Error: Start Year %d greater than raw data end year of %d", v.startYear, last);
    if (v.endYear > last)
        return CFormat("Error: End Year %d greater than raw data end year of %d", v.endYear, last);
    if (const QString order = YearOrderProblem(v.startYear, v.endYear); !order.isEmpty())
        return order;
    if (v.startDay < 1)
        return QStringLiteral("Error: Start Day must be greater than zero");
    if (v.startDay > 31)
        return QStringLiteral("Error: Start Day must be less than or equal to 31");
    if (v.endDay < 1)
        return QStringLiteral("Error: End Day must be greater than zero");
    if (v.endDay > 31)
        return QStringLiteral("Error: End Day must be less than or equal to 31");
    return QString();
}

void StoreWorkingSetValues(CVantrelSet& set, WorkingSetValues& v)
{
    // The caller's values are changed too, so they show what was stored: "April" with day 31
    // becomes 30. A day below 1 is not raised.
    v.startDay = std::min(v.startDay, LastDayOfMonth(MonthNumber(v.startMonth)));
    v.endDay = std::min(v.endDay, LastDayOfMonth(MonthNumber(v.endMonth)));
    set.Edit();
    set.m_StartYear = v.startYear;
    set.m_EndYear = v.endYear;
    set.m_StartDay = v.startDay;
    set.m_EndDay = v.endDay;
    set.m_StartMonth = v.startMonth;
    set.m_EndMonth = v.endMonth;
    set.m_PeriodLength = v.periodLength;
    try {
        set.Update();
    } catch (...) {
        // Ends the open edit before the exception goes on to the caller, who still has to handle
        // it.
        set.CancelUpdate();
        throw;
    }
    set.MoveLast();
}
