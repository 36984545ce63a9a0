/*
 * Builds the text of an SQL condition from a year range and a month and day window. The year test
 * is on the calendar year even when the window wraps: 2000 to 2010 with November to February takes
 * January 2000 and December 2010.
 */
#include "database/AnnualFilter.h"

#include "database/common/DateWeatherHelpers.h"

QString AnnualFilterClause(const WorkingSetValues& ws, const QString& column, long startYear,
                           long endYear, bool yearsOnly, bool exclude)
{
    // Must stay alive as long as col, which points into its bytes.
    const QByteArray c = column.toUtf8();
    const char* col = c.constData();

    QString clause = exclude ? QString::asprintf("(Year([%s]) < %ld or Year([%s]) > %ld)", col,
                                                 startYear, col, endYear)
                             : QString::asprintf("(Year([%s]) >= %ld and Year([%s]) <= %ld)", col,
                                                 startYear, col, endYear);
    if (yearsOnly)
        return clause;

    const int sm = MonthNameToNumber(ws.StartMonth);
    const int em = MonthNameToNumber(ws.EndMonth);
    const long sd = ws.StartDay;
    const long ed = ws.EndDay;
    // Month and day are compared as such rather than as dates of one year, so
    // that a day the year lacks (February 29, April 31) still classifies.
    const bool wrapping = sm > em || (sm == em && sd > ed);

    if (!wrapping && sm == em) {
        clause +=
            QString::asprintf(" and Month([%s]) = %d and Day([%s]) >= %ld and Day([%s]) <= %ld",
                              col, sm, col, sd, col, ed);
    } else if (!wrapping) {
        // June 15 to September 10 takes July and August whole, June from the 15th and September up
        // to the 10th.
        clause +=
            QString::asprintf(" and ((Month([%s]) > %d and Month([%s]) < %d)", col, sm, col, em);
        clause += QString::asprintf(" or (Month([%s]) = %d and Day([%s]) >= %ld) or (Month([%s]) = "
                                    "%d and Day([%s]) <= %ld))",
                                    col, sm, col, sd, col, em, col, ed);
    } else {
        // November 15 to February 10 takes December and January whole, plus the two part months.
        clause +=
            QString::asprintf(" and ((Month([%s]) > %d or Month([%s]) < %d)", col, sm, col, em);
        // The first test already takes all other months, so the day test without a month adds only
        // days of this one: June 20 to June 10 leaves out June 11 to 19.
        if (sm == em)
            clause += QString::asprintf(
                " or (Month([%s]) = %d and Day([%s]) >= %ld or Day([%s]) <= %ld))", col, sm, col,
                sd, col, ed);
        else
            clause += QString::asprintf(" or (Month([%s]) = %d and Day([%s]) >= %ld) or "
                                        "(Month([%s]) = %d and Day([%s]) <= %ld))",
                                        col, sm, col, sd, col, em, col, ed);
    }
    return clause;
}
