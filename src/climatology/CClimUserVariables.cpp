/*
 * Feeds the stored values of user variables into an analysis's statistics and answers questions
 * from them: which index a name has, on which day the data ends, and what mean a variable had on a
 * date. Adding first settles which table column belongs to which variable, then walks the
 * station's rows in date order. Both sides meet in m_pStats, addressed by variable, period and
 * year row, so lookups by name or date give no answer until it exists.
 */
#include "climatology/CClimAnalysis.h"

#include "database/CUserVarSet.h"
#include "database/CVantrelSet.h"
#include "platform/db/CODBCRecordset.h"
#include "platform/db/SqlText.h"
#include "platform/text/CFormat.h"

#include <optional>
#include <tuple>

namespace {

bool IsNumericField(const CDBField& field)
{
    switch (field.m_dwType) {
    case CDBField::DBVT_UCHAR:
    case CDBField::DBVT_SHORT:
    case CDBField::DBVT_LONG:
    case CDBField::DBVT_SINGLE:
    case CDBField::DBVT_DOUBLE:
        return true;
    default:
        return false;
    }
}

} // namespace

// Returns the number of rows with a valid date, not of values added: a row outside the analysis
// periods, or with nothing numeric in it, still counts. Values are only added to the buckets here;
// finalizing them is left to the caller's side.
int CClimAnalysis::AddUserVariableValues(const QString& stationID)
{
    if (!m_pWorkingSet || !m_pStats)
        return 0;
    QString filter;
    m_pWorkingSet->BuildAnnualFilter(filter, QStringLiteral("ObsDate"), false,
                                     m_bExcludeYears != 0);
    const QString id = QStringLiteral("[StationID] = ") + SqlQuote(stationID.trimmed());
    const QString station = filter.isEmpty() ? id : QStringLiteral(" and ") + id;

    // The value column of each requested user variable that is defined.
    struct Column
    {
        int var;
        QString name;
        int field = -1;
    };
    std::vector<Column> columns;
    CUserVarSet vars(m_pDatabase);
    for (int i = 45; i < CStatsTable::kVariables; ++i) {
        if (!m_pStats->Has(i))
            continue;
        // Indexes lie one below VarIDs, so index 45 is looked up as VarID 46.
        vars.m_strFilter = CFormat("[VarID] = %d", i + 1);
        if (vars.IsOpen())
            vars.Requery();
        else
            vars.Open();
        // The column is named by the number itself: a m_UserVarID of 7 reads the column "7".
        if (!vars.IsEOF() && !vars.IsFieldNull(&vars.m_UserVarID))
            columns.push_back({i, CFormat("%d", int(vars.m_UserVarID))});
    }

    CODBCRecordset rs(m_pDatabase);
    rs.m_strSort = QStringLiteral("[ObsDate]");
    rs.Open(QStringLiteral("SELECT * FROM vtlUserVals WHERE (") + filter + QStringLiteral(")") +
            station);
    const int obsField = rs.GetFieldIndex(QStringLiteral("ObsDate"));
    for (Column& c : columns)
        c.field = rs.GetFieldIndex(c.name); // a variable without its column adds nothing
    int rows = 0;
    for (; obsField >= 0 && !rs.IsEOF(); rs.MoveNext()) {
        const CDBField& obs = rs.m_pFields[obsField];
        if (obs.m_bIsNull)
            continue;
        const DateTime date = obs.AsDate();
        if (date.GetStatus() != DateTime::valid)
            continue;
        ++rows;
        const int p = GetPeriodIndex(date);
        if (p < 0)
            continue;
        for (const Column& c : columns) {
            if (c.field < 0)
                continue;
            // Null and non-numeric cells are passed over; adding them as 0 would drag the mean
            // toward 0.
            const CDBField& value = rs.m_pFields[c.field];
            if (value.m_bIsNull || !IsNumericField(value))
                continue;
            (*m_pStats)[c.var][static_cast<size_t>(p)].Add(value.AsDouble(), date);
        }
    }
    rs.Close();
    return rows;
}

// Matches the whole trimmed name, case included, and only among variables that have statistics.
// The lowest index wins if two share a name; -1 means no match.
int CClimAnalysis::FindVariableIndex(const QString& name) const
{
    const QString wanted = name.trimmed();
    for (int i = 0; i < CStatsTable::kVariables; ++i)
        if (m_strVarNames[i].trimmed() == wanted && m_pStats && m_pStats->Has(i))
            return i;
    return -1;
}

void CClimAnalysis::GetLastDataDate(DateTime* out) const
{
    if (!out)
        return;
    // A fallback, the end of the last period, which stays in place when no bucket below holds
    // data.
    if (m_nPeriods > 0 && !m_pPeriodEnd.empty())
        *out = m_pPeriodEnd[static_cast<size_t>(m_nPeriods - 1)];
    else
        out->SetStatus(DateTime::invalid);
    // The first requested variable alone decides where the data ends.
    if (m_pVarIndexes.empty() || !m_pStats || !m_pStats->Has(m_pVarIndexes.front()))
        return;
    const std::vector<CPeriodStats>& stats = (*m_pStats)[m_pVarIndexes.front()];
    const int years = stats.front().m_nYears;
    for (int y = years - 1; y >= 0; --y) {
        // The latest calendar day of the year, whatever the period order: a
        // filter over the year end puts January after December.
        const CPeriodStats* latest = nullptr;
        for (const CPeriodStats& s : stats) {
            if (y >= s.m_nYears || s.m_pBuckets[static_cast<size_t>(y)].m_nCount < 1)
                continue;
            if (!latest ||
                std::make_tuple(s.m_dtStart.GetMonth(), s.m_dtStart.GetDay()) >
                    std::make_tuple(latest->m_dtStart.GetMonth(), latest->m_dtStart.GetDay()))
                latest = &s;
        }
        if (latest) {
            // Year rows count from m_nFirstYear: with 2001 and row 4 the year is 2005. The day is
            // the start of the period.
            out->SetDateTime(latest->m_nFirstYear + y, latest->m_dtStart.GetMonth(),
                             latest->m_dtStart.GetDay(), 14, 0, 0);
            return;
        }
    }
}

std::optional<double> CClimAnalysis::GetValueOnDate(int varIndex, const DateTime& date) const
{
    if (!m_pStats || !m_pStats->Has(varIndex))
        return std::nullopt;
    const std::vector<CPeriodStats>& stats = (*m_pStats)[varIndex];
    const int p = GetPeriodIndex(date);
    if (p < 0 || p >= static_cast<int>(stats.size()))
        return std::nullopt;
    const CPeriodStats& s = stats[static_cast<size_t>(p)];
    // With a first year of 2000, a date in 2008 reads row 8; years outside the rows give no value.
    const int y = date.GetYear() - stats.front().m_nFirstYear;
    if (y < 0 || y >= s.m_nYears)
        return std::nullopt;
    const CStatBucket& b = s.m_pBuckets[static_cast<size_t>(y)];
    if (b.m_nCount < 1)
        return std::nullopt;
    return b.m_dMean;
}
