/*
 * Compiles the weather of a station or SIG into statistics per variable and analysis period, with
 * an optional table of fire days. CompileWithProgress runs CompileThreadProc, which calls Compile,
 * which wraps CompileRunWeather in one transaction. That method widens the years to the data on
 * hand, cuts the periods, makes the empty statistics table, builds the weather filter, compiles
 * and then tallies fires, in that order. The variable list, working set and period dates are
 * members that the later steps read. Compile then hands the widened-year tables to m_pdOptions and
 * keeps copies cut to the working set's years.
 */
#include "climatology/CClimAnalysis.h"

#include "climatology/AnalysisPeriods.h"
#include "database/CClimateSet.h"
#include "database/CFiresSet.h"
#include "database/CRunSave.h"
#include "database/CSIGStationSet.h"
#include "database/CStationInSIGSet.h"
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "database/FireCauses.h"
#include "database/common/DateWeatherHelpers.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "platform/text/CFormat.h"
#include "shell/CVantrelApp.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/feedback/Prompt.h"

#include <algorithm>

namespace {

// The first and last date of a query's rows.
class DateRangeSet : public Recordset
{
public:
    explicit DateRangeSet(Database* pDatabase) : Recordset(pDatabase) {}
    void DoFieldExchange(FieldExchange& fx) override
    {
        // These names must match the column aliases in the SELECT that WidenYears builds.
        fx.Date("[First]", m_first);
        fx.Date("[Last]", m_last);
    }
    DateTime m_first;
    DateTime m_last;
};

// Stretches first and last to take in the matching rows and never narrows them: 1990 to 2000 with
// rows from 1985 to 1998 becomes 1985 to 2000.
void WidenYears(Database* pDatabase, const QString& table, const QString& where, int& first,
                int& last)
{
    DateRangeSet range(pDatabase);
    range.Open(Recordset::snapshot,
               QStringLiteral("SELECT MIN([ObsDate]) AS [First], MAX([ObsDate]) AS [Last] FROM ") +
                   table + QStringLiteral(" WHERE ") + where);
    // MIN and MAX return one row even when nothing matches, with null in both columns, so having a
    // row is not enough and each date's status is tested too.
    if (!range.IsEOF()) {
        if (range.m_first.GetStatus() == DateTime::valid)
            first = std::min(first, range.m_first.GetYear());
        if (range.m_last.GetStatus() == DateTime::valid)
            last = std::max(last, range.m_last.GetYear());
    }
    range.Close();
}

// The order matters: a name's position plus one is its month number.
const char* const kMonthNames[12] = {"January", "February", "March",     "April",
                                     "May",     "June",     "July",      "August",
                                     "September", "October", "November", "December"};

// 1..12 for a month's full name in any case, else 0.
int MonthNumber(const QString& name)
{
    const QString trimmed = name.trimmed();
    for (int m = 0; m < 12; ++m)
        if (trimmed.compare(QLatin1String(kMonthNames[m]), Qt::CaseInsensitive) == 0)
            return m + 1;
    // No month has number 0, so CutAnalysisPeriods refuses it and CutPeriods reports the error.
    return 0;
}

// The leading whole number of a text such as "28 (Monthly)"; -1 when none.
int LeadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    while (i < t.size() && t[i].isDigit() && i < 6)
        ++i;
    // At most six digits are taken, which keeps the number well within an int; a seventh digit
    // makes the text invalid instead of cutting the number short. The -1 is below the shortest
    // period length, so CutAnalysisPeriods refuses it.
    if (i == 0 || (i < t.size() && t[i].isDigit()))
        return -1;
    return t.left(i).toInt();
}

// Puts a month and day into a given year. February 29 becomes the 28th when that year has none, so
// a period bound taken from a leap year stays a real date in any other year.
DateTime DateOn(int year, int month, int day, int hour = 13, int minute = 0, int second = 0)
{
    if (month == 2 && day == 29 && !IsLeapYear(year))
        day = 28;
    DateTime d;
    d.SetDateTime(year, month, day, hour, minute, second);
    return d;
}

} // namespace

bool IsNfdrs2016FuelModel(const QString& fuelModel)
{
    const QString t = fuelModel.trimmed();
    if (t.isEmpty())
        return false;
    // Only the first letter decides, in either case, so whatever follows it in the text has no
    // effect.
    const QChar c = t[0].toUpper();
    return c >= QLatin1Char('V') && c <= QLatin1Char('Z');
}

CClimAnalysis::CClimAnalysis(Database* pDatabase) : m_pDatabase(pDatabase)
{
    m_nRunID = g_nCurrentRunID;
    // The text begins with AND, so it can only be appended to a condition that is not empty. In
    // SQL, NOT binds more loosely than IS NULL, so each term keeps the rows whose column has a
    // value.
    m_strHourlyFilter = QStringLiteral(
        " AND NOT([SolarRadiation]) IS NULL AND NOT([ObsDate]) IS NULL AND NOT([Temp]) IS NULL "
        "AND NOT([RH]) IS NULL AND NOT([PPTAMT]) IS NULL AND NOT([WS]) IS NULL AND "
        "NOT([TmpMax]) IS NULL AND NOT([TmpMin]) IS NULL AND NOT([RHMin]) IS NULL AND "
        "NOT([HourlyPrecip]) IS NULL");
    if (!m_pDatabase)
        return;
    try {
        CClimateSet options(m_pDatabase);
        options.m_strSort = QStringLiteral("[VarID]");
        options.Open();
        for (; !options.IsEOF(); options.MoveNext()) {
            // VarID counts from 1 and the array from 0. The range test keeps a stray row in the
            // table from writing outside the array.
            const int var = options.m_VarID - 1;
            if (options.IsFieldNull(&options.m_VarID) || var < 0 || var >= 100)
                continue;
            // The order of the two percentiles tells which end is critical: 90 and 97 mark high
            // values, 10 and 3 mark low ones. Equal percentiles count as high.
            m_bHighIsCritical[var] =
                options.m_CriticalPercentile2 >= options.m_CriticalPercentile ? 1 : 0;
        }
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

CClimAnalysis::~CClimAnalysis()
{
    m_pocketCard.FreeData();
    // The working set is often the caller's own object; it is deleted here only when the flag says
    // this object owns it.
    if (m_bOwnsWorkingSet)
        delete m_pWorkingSet;
}

void CClimAnalysis::FreeFireDays()
{
    m_pFireDays.reset();
}

bool CClimAnalysis::Cancelled() const
{
    return m_pProgress && m_pProgress->IsCancelled();
}

void CClimAnalysis::ReportRecords(bool force)
{
    if (!m_pProgress || m_pProgress->IsCancelled())
        return;
    const auto now = std::chrono::steady_clock::now();
    // Calls come as often as records do, so the display is refreshed at most every 100
    // milliseconds. force skips that wait, which lets the final count through.
    if (!force && now - m_lastReport < std::chrono::milliseconds(100))
        return;
    m_lastReport = now;
    if (m_pSharedRecords) {
        // A worker: the compiling thread shows the sum.
        m_pSharedRecords->fetch_add(m_nRecordsProcessed - m_nRecordsPublished);
        // Only the records since the last publication were added to the shared sum: with 250
        // processed and 200 published, 50. Without this update the next call would add the same
        // records again.
        m_nRecordsPublished = m_nRecordsProcessed;
        return;
    }
    m_pProgress->SetText(CFormat("Records Processed: %ld", long(m_nRecordsProcessed)));
}

int CClimAnalysis::CountUserVariables() const
{
    // Indexes above 44 are user variables. FindDataYears reads the years of [vtlUserVals] only
    // when there is at least one.
    return static_cast<int>(
        std::count_if(m_pVarIndexes.begin(), m_pVarIndexes.end(), [](int v) { return v > 44; }));
}

// Finds the period by month and day alone, so a date of any year matches. One month comparison is
// enough because no period crosses a month end. An invalid date keeps month -1, matches nothing
// and gives -1.
int CClimAnalysis::GetPeriodIndex(const DateTime& date) const
{
    int month = -1, day = -1;
    if (date.GetStatus() == DateTime::valid) {
        month = date.GetMonth();
        day = date.GetDay();
        // In a non-leap last year a February period ends on the 28th at the latest, so the 29th
        // would otherwise belong to no period.
        if (month == 2 && day == 29)
            day = 28;
    }
    for (int i = 0; i < m_nPeriods; ++i) {
        const DateTime& s = m_pPeriodStart[static_cast<size_t>(i)];
        if (s.GetMonth() == month && day >= s.GetDay() &&
            day <= m_pPeriodEnd[static_cast<size_t>(i)].GetDay())
            return i;
    }
    return -1;
}

QString CClimAnalysis::FormatModelCode(const CSIGStationSet& station) const
{
    const QString fm = station.m_NFDRSFM.trimmed();
    // An identifier of seven or more characters is a SIG. Its code leaves out slope, herb type and
    // climate class, which are columns of the single station.
    const bool sigRun = m_pWorkingSet && m_pWorkingSet->m_SIGStation.trimmed().size() >= 7;
    const QByteArray fmText = fm.toUtf8();
    const char herb = station.m_HerbAnnual ? 'A' : 'P';
    if (IsNfdrs2016FuelModel(fm)) {
        if (sigRun)
            return fm;
        return CFormat("%s%d%c%d", fmText.constData(), int(station.m_SlopeCls), herb,
                                 int(station.m_ClimateCls));
    }
    const int version = station.m_Use88 ? 8 : 7;
    if (sigRun)
        return CFormat("%d%s", version, fmText.constData());
    // For example, model G under the 1988 version with slope class 2, annual herbs, deciduous and
    // climate class 3 gives 8G2AD3. A 2016 model has neither the version digit nor the D or E, as
    // in V2A3.
    return CFormat("%d%s%d%c%c%d", version, fmText.constData(),
                             int(station.m_SlopeCls), herb, station.m_Deciduous ? 'D' : 'E',
                             int(station.m_ClimateCls));
}

void CClimAnalysis::WidenByDailyRows(const QString& stationID, int& first, int& last)
{
    WidenYears(m_pDatabase, QStringLiteral("[WXObs]"),
               QStringLiteral("[StationID] = ") + SqlQuote(stationID) +
                   QStringLiteral(" AND [DailyObs] = 1"),
               first, last);
}

void CClimAnalysis::WidenByUserValues(const QStringList& stationIDs, int& first, int& last)
{
    // With no stations the joined terms would be empty and the query would end in a bare WHERE.
    if (stationIDs.isEmpty())
        return;
    QStringList terms;
    for (const QString& id : stationIDs)
        terms << QStringLiteral("[StationID] = ") + SqlQuote(id);
    WidenYears(m_pDatabase, QStringLiteral("[vtlUserVals]"), terms.join(QStringLiteral(" or ")),
               first, last);
}

void CClimAnalysis::FindDataYears(int& first, int& last)
{
    // The search starts from the working set's own years, so the result covers at least those,
    // whatever the tables hold.
    first = m_pWorkingSet->m_StartYear;
    last = m_pWorkingSet->m_EndYear;
    const QString sigStation = m_pWorkingSet->m_SIGStation.trimmed();
    QStringList ids;
    if (sigStation.size() <= 6) {
        ids << sigStation;
    } else {
        CStationInSIGSet members(m_pDatabase);
        // In a SIG identifier the group's own name starts after the sixth character, and it is
        // this part that the membership table is searched for.
        members.m_strFilter = QStringLiteral("[SIG] = ") + SqlQuote(sigStation.mid(6).trimmed());
        members.Open();
        for (; !members.IsEOF(); members.MoveNext())
            ids << members.m_StationID.trimmed();
    }
    for (const QString& id : ids)
        WidenByDailyRows(id, first, last);
    // This count reads m_pVarIndexes, so the variable list must be stored before the years are
    // looked for.
    if (CountUserVariables() > 0)
        WidenByUserValues(ids, first, last);
}

bool CClimAnalysis::CutPeriods(int firstYear, int lastYear)
{
    m_pPeriodStart.clear();
    m_pPeriodEnd.clear();
    m_nPeriods = 0;

    const CVantrelSet& ws = *m_pWorkingSet;
    std::vector<PeriodBounds> periods;
    QString error;
    const int length = LeadingNumber(ws.m_PeriodLength);
    const int startMonth = MonthNumber(ws.m_StartMonth);
    const int endMonth = MonthNumber(ws.m_EndMonth);
    if (!CutAnalysisPeriods(startMonth, int(ws.m_StartDay), endMonth, int(ws.m_EndDay), length,
                            IsLeapYear(lastYear), periods, error)) {
        GetPrompt().Message(error, MsgIcon::Stop);
        return false;
    }
    for (const PeriodBounds& p : periods) {
        // A period's start is dated in the first year and its end in the last, so one pair of
        // dates stands for the same days in every year. For May 1 to 7 over 1990 to 2000 the pair
        // is May 1, 1990 and May 7, 2000.
        m_pPeriodStart.push_back(DateOn(firstYear, p.month, p.firstDay));
        m_pPeriodEnd.push_back(DateOn(lastYear, p.month, p.lastDay));
    }
    m_nPeriods = static_cast<int>(periods.size());
    return true;
}

std::unique_ptr<CStatsTable> CClimAnalysis::NewStatsTable() const
{
    // Needs the period dates from CutPeriods. Each variable gets one entry per period, in period
    // order, so the index from GetPeriodIndex fits both. A variable listed twice must not get a
    // second set, or positions and counts would no longer agree.
    auto table = std::make_unique<CStatsTable>();
    for (int var : m_pVarIndexes) {
        std::vector<CPeriodStats>& stats = (*table)[var];
        if (!stats.empty())
            continue; // asked twice
        stats.reserve(static_cast<size_t>(m_nPeriods));
        for (int p = 0; p < m_nPeriods; ++p)
            stats.emplace_back(m_pPeriodStart[static_cast<size_t>(p)],
                               m_pPeriodEnd[static_cast<size_t>(p)]);
    }
    return table;
}

namespace {

bool StoredMoisturesUsable(const CWxSet& rs)
{
    // The value is taken by reference because IsFieldNull knows a field by the address of its
    // member; a copy would have another address.
    const auto positive = [&rs](const double& v) { return !rs.IsFieldNull(&v) && v > 0.0; };
    // A temperature may rightly be zero or below, so unlike the moistures it is refused only at
    // -999 or less.
    return positive(rs.m_FM_1) && positive(rs.m_FM_10) && positive(rs.m_FM_100) &&
           positive(rs.m_FM_1000) && !rs.IsFieldNull(&rs.m_FuelTemperature) &&
           rs.m_FuelTemperature > -999.0;
}

} // namespace

bool StoredMoisturesUsableAtEnds(CWxSet& rs)
{
    if (rs.IsEOF())
        return false;
    if (!StoredMoisturesUsable(rs))
        return false;
    // The set must be opened in date order and stand on its first record. The call leaves it on
    // the last one; with a single record the same one is tested twice.
    rs.MoveLast();
    return StoredMoisturesUsable(rs);
}

QString CClimAnalysis::StationWeatherFilter(const CSIGStationSet& station, const QString& prefix)
{
    const QString stationID = station.m_StationID.trimmed();
    const QString id = QStringLiteral("[StationID] = ") + SqlQuote(stationID);
    // The older models work from daily records alone, so they need neither the hourly range nor
    // the hourly columns. prefix is either empty or already ends in AND, which is why the
    // condition can follow it directly.
    if (!IsNfdrs2016FuelModel(station.m_NFDRSFM))
        return prefix + QStringLiteral("(") + id + QStringLiteral(" AND [DailyObs] = 1)");

    DateTime first, last;
    m_pWorkingSet->GetHourlyRadiationRange(stationID, first, last);
    const QString range = QStringLiteral(" AND [ObsDate] >= ") + SqlDate(first) +
                          QStringLiteral(" AND [ObsDate] <= ") + SqlDate(last);

    bool recompute = theApp.m_bForceNFDRS4Recompute != 0;
    if (!recompute) {
        // Only the first and the last daily record of the range are looked at.
        const QString daily = id + QStringLiteral(" AND [DailyObs] = 1") + range;
        CWxSet ends(m_pDatabase);
        // The daily condition is repeated inside both subqueries so that the minimum and maximum
        // come from the same rows the outer query may return. Without it, the earliest date could
        // belong to another station and match nothing.
        ends.m_strFilter = daily + QStringLiteral(" AND ([ObsDate] = (SELECT MIN([ObsDate]) FROM "
                                                  "[WXObs] WHERE ") +
                           daily + QStringLiteral(") OR [ObsDate] = (SELECT MAX([ObsDate]) FROM "
                                                  "[WXObs] WHERE ") +
                           daily + QStringLiteral("))");
        ends.m_strSort = QStringLiteral("[ObsDate]");
        ends.Open();
        // No records at the ends, or unusable moistures at either one, also lead to recomputing.
        recompute = !StoredMoisturesUsableAtEnds(ends);
    }

    QString filter;
    // Recomputing leaves out prefix, and with it the annual filter, so the records before and
    // between the filtered days are read as well. The other two cases keep the annual filter and
    // differ only in whether hourly records are wanted.
    if (m_bNFDRS && recompute)
        filter = id + range; // every record of the complete-hourly range, whole
    else if (!m_bDailyExtremes)
        filter = prefix + id + QStringLiteral(" AND [DailyObs] = 1") + range;
    else
        filter = prefix + id + range;
    if (m_bNFDRS)
        filter += m_strHourlyFilter;
    return filter;
}

namespace {

// Where no value was found: the station, with its name when the catalogue
// has it, or the SIG; the years and the days of the annual filter.
QString NoDataWhere(const CVantrelSet& ws, const QString& stationName)
{
    const QString id = ws.m_SIGStation.trimmed();
    QString where = id.size() > 6 ? id : QStringLiteral("Station: ") + id;
    if (id.size() <= 6 && !stationName.isEmpty())
        where += QStringLiteral(" - ") + stationName;
    return QStringLiteral("\n\n%1\nYears: %2 - %3, %4 %5 thru %6 %7")
        .arg(where)
        .arg(ws.m_StartYear)
        .arg(ws.m_EndYear)
        .arg(ws.m_StartMonth.trimmed())
        .arg(ws.m_StartDay)
        .arg(ws.m_EndMonth.trimmed())
        .arg(ws.m_EndDay);
}

} // namespace

// Returns 0 when done, -1 when cancelled, -2 when no value was found and -3 when the periods
// cannot be cut; any other value comes from the station or SIG compile. The last two cases here
// have already shown their message.
int CClimAnalysis::CompileRunWeather(std::vector<int> varIndexes, CVantrelSet* workingSet,
                                     BYTE forceModelG78)
{
    // The indexes are later used to address the statistics table, so those outside it are dropped
    // first.
    varIndexes.erase(std::remove_if(varIndexes.begin(), varIndexes.end(),
                                    [](int v) { return v < 0 || v >= CStatsTable::kVariables; }),
                     varIndexes.end());
    m_pVarIndexes = std::move(varIndexes);
    m_nVars = static_cast<int>(m_pVarIndexes.size());
    m_pWorkingSet = workingSet;
    m_nRecordsProcessed = 0;
    m_nUserVarRecords = 0;
    m_bLiveFuel = m_bNFDRS = m_bCanadian = 0;
    m_bOwnsStats = 1;
    for (int v : m_pVarIndexes) {
        // These flags steer the later steps: m_bNFDRS, for one, makes StationWeatherFilter ask for
        // complete hourly columns. They are cleared above, so an earlier compile leaves no trace.
        if ((v >= 11 && v <= 21) || v == 39 || v == 42 || v == 43)
            m_bNFDRS = 1;
        if (v == 39 || v == 42 || v == 43)
            m_bLiveFuel = 1;
        if (v >= 25 && v <= 31)
            m_bCanadian = 1;
    }
    m_bDailyExtremes = theApp.m_bUseDailyExtremes ? 1 : 0;
    m_pStats.reset();
    m_pFireDays.reset();
    m_nFireDayYears = 0;

    int first = 0, last = 0;
    // The periods are dated with these widened years, so the years must be settled before the
    // periods are cut, and the periods before the statistics table is made.
    FindDataYears(first, last);
    if (!CutPeriods(first, last))
        return -3;
    m_pStats = NewStatsTable();

    QString clause;
    workingSet->BuildAnnualFilterForYears(clause, QStringLiteral("ObsDate"), true, first, last);
    // The trailing AND lets the station condition be appended as it stands; an empty clause stays
    // empty.
    if (!clause.isEmpty())
        clause += QStringLiteral(" AND ");

    int result = 0;
    const QString sigStation = workingSet->m_SIGStation.trimmed();
    QString stationName; // of a station the catalogue has
    if (sigStation.size() <= 6) {
        CSIGStationSet station(m_pDatabase);
        station.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(sigStation);
        station.Open();
        // A station missing from the catalogue has nothing to compile; the
        // no-data message below says so.
        if (!station.IsEOF()) {
            const QString filter = StationWeatherFilter(station, clause);
            m_pWxSet = std::make_unique<CWxSet>(m_pDatabase);
            m_pWxSet->m_strFilter = filter;
            m_pWxSet->m_strSort = QStringLiteral("[ObsDate]");
            m_pWxSet->Open();
            m_strStationName = station.m_Name;
            stationName = station.m_Name.trimmed();
            m_strModelCode = FormatModelCode(station);
            result = CompileStation(sigStation + QStringLiteral(" - ") + station.m_Name,
                                    forceModelG78, QString());
            // The weather set belongs to one station's compile and is released as soon as that
            // ends, whatever its result.
            m_pWxSet.reset();
        }
    } else {
        result = CompileSIG(clause, forceModelG78);
    }

    // Cancelling is tested before the result, so a compile that was stopped midway reports -1 and
    // not whatever it had returned.
    if (Cancelled())
        return -1;
    if (result != 0)
        return result;

    bool anyValue = false;
    for (int v : m_pVarIndexes)
        for (const CPeriodStats& s : (*m_pStats)[v])
            anyValue = anyValue || s.m_nCount > 0;
    // With m_bExcludeYears set, an empty result is accepted and the run goes on without a message.
    if (!anyValue && !m_bExcludeYears) {
        GetPrompt().Message(QStringLiteral("Error: No valid data values found.") + NoDataWhere(*workingSet, stationName),
                            MsgIcon::Stop);
        return -2;
    }

    if (m_bCompileFireDays)
        TallyFireDays(first, last);
    return 0;
}

void CClimAnalysis::TallyFireDays(int firstYear, int lastYear)
{
    m_nFireDayFirstYear = firstYear;
    m_nFireDayYears = lastYear - firstYear + 1;
    // One row for each year and one cell for each period. A failed opening of the fires below
    // leaves every cell at its default.
    m_pFireDays = std::make_unique<CFireDayTable>(
        static_cast<size_t>(m_nFireDayYears), std::vector<CFireDay>(static_cast<size_t>(m_nPeriods)));

    CFiresSet fires(m_pDatabase);
    if (!fires.OpenForWorkingSetAllYears(m_pWorkingSet))
        return;

    // Fires come in discovery order, so one day's fires are neighbours; each
    // day's counts go into the period of its month and day (February 29
    // with the 28th) in the row of its year, whatever the period order.
    struct DayCount
    {
        int year = -1, month = -1, day = -1;
        int row = -1, period = -1;
        CFireDay tally;
    } today;
    const auto flush = [this](const DayCount& d) {
        // A day outside the table's years or outside every period has -1 here and is dropped, as
        // is the empty day before the first fire.
        if (d.row < 0 || d.period < 0)
            return;
        CFireDay& cell = (*m_pFireDays)[static_cast<size_t>(d.row)][static_cast<size_t>(d.period)];
        // Days are not added up: each cell keeps the largest figure of a single day. Days with 2
        // and 5 lightning fires leave 5. The four maxima are independent and may come from
        // different days.
        cell.m_nLightningFires = std::max(cell.m_nLightningFires, d.tally.m_nLightningFires);
        cell.m_nHumanFires = std::max(cell.m_nHumanFires, d.tally.m_nHumanFires);
        cell.m_dMaxLightningAcres = std::max(cell.m_dMaxLightningAcres, d.tally.m_dMaxLightningAcres);
        cell.m_dMaxHumanAcres = std::max(cell.m_dMaxHumanAcres, d.tally.m_dMaxHumanAcres);
    };

    for (; !fires.IsEOF(); fires.MoveNext()) {
        const DateTime& found = fires.m_Discovery;
        if (fires.IsFieldNull(&fires.m_Discovery) || found.GetStatus() != DateTime::valid)
            continue;
        const int year = found.GetYear(), month = found.GetMonth();
        // The 29th turns into the 28th before the comparison, so in a leap year the fires of both
        // days form one tally: 2 and 3 fires count as a day of 5.
        const int day = month == 2 && found.GetDay() == 29 ? 28 : found.GetDay();
        if (year != today.year || month != today.month || day != today.day) {
            flush(today);
            today = DayCount{};
            today.year = year;
            today.month = month;
            today.day = day;
            const int row = year - firstYear;
            today.row = row >= 0 && row < m_nFireDayYears ? row : -1;
            today.period = GetPeriodIndex(found);
        }
        const double acres = fires.IsFieldNull(&fires.m_TotalAcres) ? 0.0 : fires.m_TotalAcres;
        today.tally.Add(m_fireCauses.Tally(FireCause(fires)), acres);
    }
    // A day is written only when the next one begins, so the last day needs this call of its own.
    flush(today);
}

std::unique_ptr<CStatsTable> CClimAnalysis::RebasePeriodStats() const
{
    auto table = std::make_unique<CStatsTable>();
    if (!m_pStats || !m_pWorkingSet)
        return table;
    const int startYear = m_pWorkingSet->m_StartYear;
    const int endYear = m_pWorkingSet->m_EndYear;
    for (int v = 0; v < CStatsTable::kVariables; ++v) {
        if (!m_pStats->Has(v))
            continue;
        std::vector<CPeriodStats>& rebased = (*table)[v];
        for (int p = 0; p < m_nPeriods; ++p) {
            const DateTime& ps = m_pPeriodStart[static_cast<size_t>(p)];
            const DateTime& pe = m_pPeriodEnd[static_cast<size_t>(p)];
            rebased.emplace_back(DateOn(startYear, ps.GetMonth(), ps.GetDay()),
                                 DateOn(endYear, pe.GetMonth(), pe.GetDay()));
            CPeriodStats& out = rebased.back();
            const CPeriodStats& compiled = (*m_pStats)[v][static_cast<size_t>(p)];
            for (int i = 0; i < out.m_nYears; ++i) {
                // Translates a year of the working set into a bucket of the compiled years: with a
                // start of 1995 and buckets from 1990, i = 2 gives bucket 7, the year 1997. Years
                // without a bucket stay empty.
                const int ci = startYear - compiled.m_nFirstYear + i;
                if (ci < 0 || ci >= compiled.m_nYears)
                    continue;
                const CStatBucket& b = compiled.m_pBuckets[static_cast<size_t>(ci)];
                const DateTime at = DateOn(startYear + i, ps.GetMonth(), ps.GetDay(), 1, 1, 1);
                // The bucket's mean is added once per value, so the year keeps its count and mean
                // but not its spread: 10 and 20 go in as 15 twice.
                for (int k = 0; k < b.m_nCount; ++k)
                    out.Add(b.m_dMean, at);
            }
            out.Compute();
        }
    }
    return table;
}

std::unique_ptr<CFireDayTable> CClimAnalysis::RebuildFireDayTable(int& rows) const
{
    rows = 0;
    if (!m_pFireDays || !m_pWorkingSet)
        return nullptr;
    // An end year before the start year gives a table of no rows rather than a negative size.
    const int n = std::max(0, int(m_pWorkingSet->m_EndYear - m_pWorkingSet->m_StartYear + 1));
    auto table = std::make_unique<CFireDayTable>(
        static_cast<size_t>(n), std::vector<CFireDay>(static_cast<size_t>(m_nPeriods)));
    for (int r = 0; r < n; ++r) {
        // The same shift of years as in RebasePeriodStats; years not tallied keep default cells.
        const int from = m_pWorkingSet->m_StartYear - m_nFireDayFirstYear + r;
        if (from < 0 || from >= static_cast<int>(m_pFireDays->size()))
            continue;
        (*table)[static_cast<size_t>(r)] = (*m_pFireDays)[static_cast<size_t>(from)];
    }
    rows = n;
    return table;
}

int CClimAnalysis::Compile(std::vector<int> varIndexes, CVantrelSet* workingSet)
{
    int result = 0;
    try {
        // One transaction for the whole compile: the reads share one lock
        // instead of taking it per statement, and the rows the compile adds
        // or writes back land together.
        m_bOwnsTransaction = !m_pDatabase->InTransaction();
        // Ownership was read just before this line on purpose: once the transaction is open,
        // InTransaction could no longer tell whether a caller had begun one.
        Transaction transaction(*m_pDatabase);
        m_nChangesAtBegin = m_pDatabase->TotalChanges();
        result = CompileRunWeather(std::move(varIndexes), workingSet, 0);
        m_nChangesAtBegin = -1;
        m_bOwnsTransaction = false;
        // Commit is reached for every returned result, so a cancelled or empty compile also keeps
        // the rows written so far. Only an exception passes it by.
        transaction.Commit();
    } catch (const DbException& e) {
        m_nChangesAtBegin = -1;
        m_bOwnsTransaction = false;
        GetPrompt().Message(e.m_strError, MsgIcon::Exclamation);
        return -4;
    }
    if (result != 0)
        return result;

    // The rebased copy must be made before m_pStats is moved away below, since it is computed from
    // it; the same holds for the fire days.
    auto rebased = RebasePeriodStats();
    m_pdOptions.m_nCompiledPeriods = m_nPeriods;
    m_pdOptions.m_pCompiledStats = std::move(m_pStats);
    int rows = 0;
    auto fireDays = RebuildFireDayTable(rows);
    m_pdOptions.m_pCompiledFireDays = std::move(m_pFireDays);
    m_pFireDays = std::move(fireDays);
    m_nFireDayYears = rows;
    m_pStats = std::move(rebased);
    return 0;
}

bool CClimAnalysis::CompileThreadProc(ProgressSink* progress, std::vector<int> varIndexes,
                                      CVantrelSet* workingSet)
{
    m_pProgress = progress;
    if (progress) {
        progress->ShowProgressBar(false);
        if (!progress->IsCancelled()) {
            progress->SetText(QStringLiteral("Initializing.."));
            progress->SetProgress(0);
        }
    }
    const int result = Compile(std::move(varIndexes), workingSet);
    // The sink is still set here, so the forced report can show the final count; after a cancel it
    // does nothing.
    ReportRecords(true);
    m_pProgress = nullptr;
    return result == 0;
}

int CClimAnalysis::CompileWithProgress(std::vector<int> varIndexes, CVantrelSet* workingSet)
{
    const int result = RunWithProgress(QStringLiteral("Please Wait.."),
                                       [&](ProgressSink& sink) {
                                           // The list is moved out on this call, so the callback
                                           // can run with it only once.
                                           return CompileThreadProc(&sink, std::move(varIndexes),
                                                                    workingSet);
                                       });
    m_pProgress = nullptr;
    if (result == kProgressDone || result == kProgressNoThread)
        return result;
    // Cancelling and every failure code of Compile end up as this one value; only done and
    // no-thread are passed on as they are.
    return kProgressFailed;
}

int CClimAnalysis::CompileWithProgress(const int* varIndexes, int count, CVantrelSet* workingSet)
{
    std::vector<int> vars;
    // A null pointer or a count of zero or less gives an empty list instead of a read through a
    // bad range.
    if (varIndexes && count > 0)
        vars.assign(varIndexes, varIndexes + count);
    return CompileWithProgress(std::move(vars), workingSet);
}
