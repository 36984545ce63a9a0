/*
 * Compiles climatology statistics from value arrays already held in memory, without stepping
 * through weather rows. CompileQuickBatch checks the raw data, reads the requested variables, cuts
 * the periods and creates the statistics table; AddQuickBatchValues then fills and computes it.
 * Fire days, where wanted, are reduced to one cell per year and period. An ordinary run ends by
 * running the same compile on a second object over all raw years and moving its results into
 * m_pdOptions. Raw arrays are matched to variables purely by position, so the option rows must be
 * read in VarID order before anything is added.
 */
#include "climatology/CClimAnalysis.h"

#include "climatology/CRawClim.h"
#include "database/CClimateSet.h"
#include "database/CSIGStationSet.h"
#include "database/CStationInSIGSet.h"
#include "database/CUserVarSet.h"
#include "database/CVantrelSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"
#include "platform/time/FixedCalendar.h"

#include <algorithm>

namespace {

void Fail(const QString& text)
{
    GetPrompt().Message(text, MsgIcon::Stop);
}

} // namespace

// Returns false when the input is missing or unusable, the periods cannot be cut or the database
// throws. The result of the nested all-years pass is not passed on: if that pass fails,
// m_pdOptions stays as it was and this call still returns true.
bool CClimAnalysis::CompileQuickBatch(CRawClim* raw, bool allRawYears)
{
    if (!raw || !raw->m_pWorkingSet || !raw->m_pClimateSet) {
        Fail(QStringLiteral("Error: The quick batch has no data to compile."));
        return false;
    }
    try {
        m_bDailyExtremes = raw->m_bUseDailyExtremes;
        m_pWorkingSet = raw->m_pWorkingSet;
        m_bExcludeYears = allRawYears ? 1 : 0;

        // Every option row is a requested variable, in VarID order, and the
        // raw value arrays follow the same order.
        for (QString& name : m_strVarNames)
            name.clear();
        m_pClimateOptions = raw->m_pClimateSet;
        m_pClimateOptions->m_strFilter.clear();
        m_pClimateOptions->m_strSort = QStringLiteral("[VarID]");
        // The all-years pass gets the same set through raw and finds it already open, so it
        // requeries instead of opening it a second time.
        if (m_pClimateOptions->IsOpen())
            m_pClimateOptions->Requery();
        else
            m_pClimateOptions->Open();
        m_pVarIndexes.clear();
        for (; !m_pClimateOptions->IsEOF(); m_pClimateOptions->MoveNext()) {
            // VarID counts from 1 and the tables from 0: VarID 25 becomes index 24. The range
            // check comes before m_strVarNames is indexed with it.
            const int var = int(m_pClimateOptions->m_VarID) - 1;
            if (var < 0 || var >= CStatsTable::kVariables) {
                Fail(CFormat("Error: Variable id %d of the climatology options is not "
                                       "a variable.",
                                       var + 1));
                return false;
            }
            m_pVarIndexes.push_back(var);
            m_strVarNames[var] = m_pClimateOptions->m_ShortName;
        }
        m_nVars = static_cast<int>(m_pVarIndexes.size());
        // Position m in m_pVarIndexes reads raw array m, so fewer arrays than variables cannot be
        // matched. Extra arrays pass this test and are left unread.
        if (static_cast<int>(raw->m_pValues.size()) < m_nVars) {
            Fail(CFormat("Error: The quick batch data hold %d variables; %d are "
                                   "requested.",
                                   int(raw->m_pValues.size()), m_nVars));
            return false;
        }
        {
            CUserVarSet userVars(m_pDatabase);
            userVars.m_strSort = QStringLiteral("[VarID]");
            userVars.Open();
            // VarIDs 46 to 100 are user variables and name slots 45 to 99; an abbreviation found
            // here replaces the short name taken from the options.
            for (; !userVars.IsEOF(); userVars.MoveNext())
                if (userVars.m_VarID > 45 && userVars.m_VarID < 101)
                    m_strVarNames[userVars.m_VarID - 1] = userVars.m_Abbrev;
        }

        m_bOwnsStats = 1;
        m_bNFDRS = m_bCanadian = m_bLiveFuel = 0;
        m_nRecordsProcessed = 0;
        m_nUserVarRecords = 0;

        int first = m_pWorkingSet->m_StartYear;
        int last = m_pWorkingSet->m_EndYear;
        // Both ends are inclusive: 20 raw years from 1990 give 1990 to 2009.
        if (allRawYears) {
            first = raw->m_nFirstYear;
            last = raw->m_nFirstYear + raw->m_nYears - 1;
        }
        if (!CutPeriods(first, last))
            return false;
        m_pStats = NewStatsTable();
        // These are zero-based indexes, not VarIDs: index 11 is VarID 12. One requested variable
        // of a group is enough to set its flag.
        for (int v : m_pVarIndexes) {
            if ((v >= 11 && v <= 21) || v == 39 || v == 42 || v == 43)
                m_bNFDRS = 1;
            if (v >= 25 && v <= 31)
                m_bCanadian = 1;
        }

        const QString id = raw->m_strID.trimmed();
        // An id of up to six characters is looked up as a station; a longer one is handled as a
        // SIG further down. The catalogue set stays open after this block because the station's
        // model code is read from the same row later.
        const bool station = id.size() <= 6;
        CSIGStationSet catalogue(m_pDatabase);
        if (station) {
            catalogue.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(id);
            catalogue.Open();
            if (!catalogue.IsEOF())
                m_strStationName = catalogue.m_Name;
        }

        AddQuickBatchValues(raw);

        m_pFireDays.reset();
        m_nFireDayYears = 0;
        if (m_bCompileFireDays) {
            m_nFireDayFirstYear = first;
            m_nFireDayYears = last - first + 1;
            // Rows are years counted from first and columns are periods. The max keeps an inverted
            // year range from turning into a huge unsigned size.
            m_pFireDays = std::make_unique<CFireDayTable>(
                static_cast<size_t>(std::max(m_nFireDayYears, 0)),
                std::vector<CFireDay>(static_cast<size_t>(m_nPeriods)));
            for (int j = 0; j < m_nFireDayYears; ++j) {
                // Turns a row of the result into a row of the raw data: with first 1995 and raw
                // data from 1990, j = 0 reads raw year 5. A year outside the raw data leaves its
                // cells as they were created.
                const int rawYear = first + j - raw->m_nFirstYear;
                if (rawYear < 0 || rawYear >= raw->m_nYears ||
                    rawYear >= static_cast<int>(raw->m_pFireDays.size()))
                    continue;
                const CRawClim::YearFires& days = raw->m_pFireDays[static_cast<size_t>(rawYear)];
                for (int p = 0; p < m_nPeriods; ++p) {
                    const DateTime& ps = m_pPeriodStart[static_cast<size_t>(p)];
                    const DateTime& pe = m_pPeriodEnd[static_cast<size_t>(p)];
                    int from = kFixedMonthStart[ps.GetMonth()] + ps.GetDay() - 1;
                    int to = kFixedMonthStart[pe.GetMonth()] + pe.GetDay() - 1;
                    // February 29 counts with the 28th.
                    if (pe.GetMonth() == 2 && pe.GetDay() == 28)
                        ++to;
                    // The clamps keep the loop inside one year's array, including after the step
                    // added for February 29.
                    from = std::max(from, 0);
                    to = std::min(to, CRawClim::kDays - 1);
                    CFireDay& cell = (*m_pFireDays)[static_cast<size_t>(j)][static_cast<size_t>(p)];
                    for (int d = from; d <= to; ++d) {
                        const CFireDay& f = days[static_cast<size_t>(d)];
                        // Each field keeps its own daily maximum over the period, so the fire
                        // count and the acres of one cell may come from different days.
                        cell.m_nLightningFires =
                            std::max(cell.m_nLightningFires, f.m_nLightningFires);
                        cell.m_nHumanFires = std::max(cell.m_nHumanFires, f.m_nHumanFires);
                        cell.m_dMaxLightningAcres =
                            std::max(cell.m_dMaxLightningAcres, f.m_dMaxLightningAcres);
                        cell.m_dMaxHumanAcres = std::max(cell.m_dMaxHumanAcres, f.m_dMaxHumanAcres);
                    }
                }
            }
        }

        if (station) {
            if (!catalogue.IsEOF())
                m_strModelCode = FormatModelCode(catalogue);
        } else {
            // The first member's short code.
            CStationInSIGSet members(m_pDatabase);
            // The SIG name is what follows the first six characters of the working set's text;
            // CompileSIG cuts it the same way.
            members.m_strFilter = QStringLiteral("[SIG] = ") +
                                  SqlQuote(m_pWorkingSet->m_SIGStation.trimmed().mid(6).trimmed());
            members.Open();
            if (!members.IsEOF()) {
                catalogue.m_strFilter =
                    QStringLiteral("[StationID] = ") + SqlQuote(members.m_StationID.trimmed());
                catalogue.Open();
                if (!catalogue.IsEOF())
                    m_strModelCode = FormatModelCode(catalogue);
            }
        }
    } catch (const DbException& e) {
        ReportDBException(e);
        return false;
    }

    if (!allRawYears) {
        // The graph set: every raw year, handed over by move.
        CClimAnalysis graphSet(m_pDatabase);
        graphSet.m_bCompileFireDays = m_bCompileFireDays;
        if (graphSet.CompileQuickBatch(raw, true)) {
            m_pdOptions.m_nCompiledPeriods = graphSet.m_nPeriods;
            m_pdOptions.m_pCompiledStats = std::move(graphSet.m_pStats);
            m_pdOptions.m_pCompiledFireDays = std::move(graphSet.m_pFireDays);
            // The table has just been moved to m_pdOptions, so graphSet no longer counts as its
            // owner.
            graphSet.m_bOwnsStats = 0;
        }
    }
    return true;
}

// Walks period, year, day and variable, adds each value present and finally computes the
// statistics. CompileQuickBatch must have cut the periods and created the table first; without
// them nothing is added or computed.
void CClimAnalysis::AddQuickBatchValues(CRawClim* raw)
{
    if (!raw || !m_pStats || m_nPeriods < 1 || m_pPeriodStart.empty())
        return;
    // The first period's start and end dates carry the first and last year of the whole range.
    // Only the overlap with the raw data is read: periods for 1995 to 2010 over raw years 1990 to
    // 2004 give 1995 to 2004.
    const int first = std::max(m_pPeriodStart.front().GetYear(), raw->m_nFirstYear);
    const int last =
        std::min(raw->m_nFirstYear + raw->m_nYears - 1, m_pPeriodEnd.front().GetYear());
    const int vars = std::min(m_nVars, static_cast<int>(raw->m_pValues.size()));

    // One pointer per variable to its row of period statistics, looked up once here instead of for
    // each day.
    std::vector<std::vector<CPeriodStats>*> stats(static_cast<size_t>(vars));
    for (int m = 0; m < vars; ++m)
        stats[static_cast<size_t>(m)] = &(*m_pStats)[m_pVarIndexes[static_cast<size_t>(m)]];
    std::vector<const float*> rows(static_cast<size_t>(vars));

    if (first > 0 && last > 0) {
        for (int p = 0; p < m_nPeriods; ++p) {
            const DateTime& ps = m_pPeriodStart[static_cast<size_t>(p)];
            const DateTime& pe = m_pPeriodEnd[static_cast<size_t>(p)];
            // The month is taken from the start date alone and used for every day of the loop, so
            // a period must lie within one month.
            const int month = ps.GetMonth();
            const int startDay = ps.GetDay();
            for (int year = first; year <= last; ++year) {
                const size_t yi = static_cast<size_t>(year - raw->m_nFirstYear);
                for (int m = 0; m < vars; ++m) {
                    const auto& years = raw->m_pValues[static_cast<size_t>(m)];
                    // A variable whose array has fewer years gets a null row and is passed over
                    // for that year, while the others still count.
                    rows[static_cast<size_t>(m)] = yi < years.size() ? years[yi].data() : nullptr;
                }
                // A leap year's February 29 belongs to the period ending on
                // the 28th; an end day the year lacks is its month's last.
                const bool leap = IsLeapYear(year);
                int endDay = pe.GetDay();
                if (month == 2)
                    endDay = endDay >= 28 ? (leap ? 29 : 28) : endDay;
                for (int day = startDay; day <= endDay; ++day) {
                    // The offset depends on month and day only, so March 1 has the same index in
                    // leap and common years.
                    const int index = kFixedMonthStart[month] + day - 1;
                    bool any = false;
                    for (int m = 0; m < vars && !any; ++m) {
                        const float* row = rows[static_cast<size_t>(m)];
                        any = row && row[index] != CRawClim::kMissing;
                    }
                    if (!any)
                        continue;
                    // Every value is dated 13:00, the hour CompileSIG also gives its averages.
                    const DateTime date(year, month, day, 13, 0, 0);
                    for (int m = 0; m < vars; ++m) {
                        const float* row = rows[static_cast<size_t>(m)];
                        if (row && row[index] != CRawClim::kMissing)
                            (*stats[static_cast<size_t>(m)])[static_cast<size_t>(p)].Add(
                                double(row[index]), date);
                    }
                    // Counts days with at least one value, not values: a day with five variables
                    // present adds one.
                    ++m_nRecordsProcessed;
                }
            }
        }
    }

    // User variables have to be in the table before the Compute loop below, which closes the
    // statistics for every variable present.
    if (CountUserVariables() > 0)
        m_nUserVarRecords += AddUserVariableValues(raw->m_strID);
    for (int v = 0; v < CStatsTable::kVariables; ++v)
        if (m_pStats->Has(v))
            for (CPeriodStats& s : (*m_pStats)[v])
                s.Compute();
}
