/*
 * Reads and writes the working set's description row and turns its years and month-day window into
 * SQL filter text for other tables. Both public filter builders go through BuildFilter and differ
 * in where the years come from; the window is taken from the members either way, so the row must
 * be loaded first. A separate query over the weather rows finds the date span of a station's
 * complete hourly radiation records.
 */
#include "database/CVantrelSet.h"

#include "database/common/DateWeatherHelpers.h"
#include "platform/db/SqlText.h"
#include "platform/text/CFormat.h"

#include <QByteArray>

namespace {

// Just the dates of the station's weather rows.
class ObsDateSet : public Recordset
{
public:
    explicit ObsDateSet(Database* pDatabase) : Recordset(pDatabase) {}

    QString GetDefaultSQL() const override { return QStringLiteral("[WXObs]"); }
    // Just this column is exchanged; the filter may still test other columns of the table.
    void DoFieldExchange(FieldExchange& fx) override { fx.Date("[ObsDate]", m_ObsDate); }

    DateTime m_ObsDate;
};

} // namespace

CVantrelSet::CVantrelSet(Database* pDatabase)
    : Recordset(pDatabase){VTL_SET_FIELD_DEFAULTS(CVANTRELSET_COLUMNS)}

      QString CVantrelSet::GetDefaultSQL() const
{
    return QStringLiteral("[vtlDescription]");
}

void CVantrelSet::DoFieldExchange(FieldExchange& fx)
{
    VTL_EXCHANGE_FIELDS(CVANTRELSET_COLUMNS)
}

void CVantrelSet::BuildAnnualFilter(QString& strFilter, const QString& column, bool bYearsOnly,
                                    bool bExclude) const
{
    BuildFilter(strFilter, column, bYearsOnly, bExclude, m_StartYear, m_EndYear);
}

void CVantrelSet::BuildAnnualFilterForYears(QString& strFilter, const QString& column,
                                            bool bYearsOnly, int nStartYear, int nEndYear) const
{
    BuildFilter(strFilter, column, bYearsOnly, false, nStartYear, nEndYear);
}

// Replaces strFilter instead of adding to it. Years are inclusive and compared with each row's own
// calendar year: excluding 1990 to 1999 keeps 1989 and 2000.
void CVantrelSet::BuildFilter(QString& strFilter, const QString& column, bool bYearsOnly,
                              bool bExclude, long nStartYear, long nEndYear) const
{
    // The byte array must stay alive as long as col, which points into it.
    const QByteArray colBytes = column.toUtf8();
    const char* col = colBytes.constData();

    // The outer parentheses keep the "or" together when the window is appended with "and".
    if (bExclude)
        strFilter = CFormat("(Year([%s]) < %ld or Year([%s]) > %ld)", col, nStartYear,
                                      col, nEndYear);
    else
        strFilter = CFormat("(Year([%s]) >= %ld and Year([%s]) <= %ld)", col, nStartYear,
                                      col, nEndYear);
    if (bYearsOnly)
        return;

    const int sm = MonthNameToNumber(m_StartMonth);
    const int em = MonthNameToNumber(m_EndMonth);
    const long sd = m_StartDay;
    const long ed = m_EndDay;

    // The window is classified by month and day, which orders every real
    // date as the dates of one year would, and also gives a day that its
    // month lacks (February 30, April 31) the clause that selects the rest
    // of that month.
    const bool wrapping = sm > em || (sm == em && sd > ed);

    if (!wrapping) {
        if (sm == em) {
            // Within one month the days alone bound the window, for example June 10 to June 20.
            strFilter +=
                CFormat(" and Month([%s]) = %d and Day([%s]) >= %ld and Day([%s]) <= %ld",
                                  col, sm, col, sd, col, ed);
        } else {
            // Whole months between the ends come first, then the two partial ones. April 15 to
            // September 30 gives May to August, April from day 15 and September up to day 30. For
            // adjacent months the first clause matches nothing and the partial ones do the work.
            strFilter += CFormat(" and ((Month([%s]) > %d and Month([%s]) < %d)", col, sm,
                                           col, em);
            strFilter += CFormat(
                " or (Month([%s]) = %d and Day([%s]) >= %ld) or (Month([%s]) = %d and Day([%s]) "
                "<= %ld))",
                col, sm, col, sd, col, em, col, ed);
        }
        return;
    }

    // The window runs over New Year, so the whole months lie outside the two ends: November 15 to
    // February 10 gives December and January here, and the partial months below.
    strFilter +=
        CFormat(" and ((Month([%s]) > %d or Month([%s]) < %d)", col, sm, col, em);
    // For June 20 to June 10 the clause above already takes every month but June. "and" binds
    // tighter than "or", so the last day test applies to all months, but outside June it adds no
    // row that was not selected.
    if (sm == em)
        strFilter +=
            CFormat(" or (Month([%s]) = %d and Day([%s]) >= %ld or Day([%s]) <= %ld))",
                              col, sm, col, sd, col, ed);
    else
        strFilter += CFormat(
            " or (Month([%s]) = %d and Day([%s]) >= %ld) or (Month([%s]) = %d and Day([%s]) <= "
            "%ld))",
            col, sm, col, sd, col, em, col, ed);
}

bool CVantrelSet::GetHourlyRadiationRange(const QString& stationID, DateTime& first, DateTime& last)
{
    // Both results start invalid, so a station without matching rows yields false.
    first.SetStatus(DateTime::invalid);
    last.SetStatus(DateTime::invalid);

    ObsDateSet obs(m_pDatabase);
    // In SQLite NOT binds looser than IS NULL, so each NOT([X]) IS NULL means that X has a value.
    // A row lacking one of these values does not count.
    obs.m_strFilter =
        QStringLiteral("[StationID] =  ") + SqlQuote(stationID.left(6)) +
        QStringLiteral(" AND [DailyObs] = 0 AND NOT([SolarRadiation]) IS NULL AND "
                       "NOT([ObsDate]) IS NULL AND NOT([Temp]) IS NULL AND NOT([RH]) IS NULL "
                       "AND NOT([PPTAMT]) IS NULL AND NOT([WS]) IS NULL AND NOT([TmpMax]) IS "
                       "NULL AND NOT([TmpMin]) IS NULL AND NOT([RHMin]) IS NULL AND "
                       "NOT([HourlyPrecip]) IS NULL");
    // Ascending order makes the first row the earliest date and the last row the latest.
    obs.m_strSort = QStringLiteral("[ObsDate]");
    obs.Open();
    if (!obs.IsEOF()) {
        // Copied before MoveLast, which loads another row into the same member. A single matching
        // row gives the same date twice.
        first = obs.m_ObsDate;
        obs.MoveLast();
        last = obs.m_ObsDate;
    }
    obs.Close();
    return first.GetStatus() == DateTime::valid && last.GetStatus() == DateTime::valid;
}
