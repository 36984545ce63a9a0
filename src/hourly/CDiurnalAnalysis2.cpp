/*
 * Loads a station's hourly values into one flat array per variable, laid out by year, day and
 * hour, and searches them for periods that meet a set of joined criteria. QueryHourly has to run
 * first: it sets the variable list, the year range, the arrays and the stamp that
 * EventLocatorReport works from. Criterion r is tested on the variable at position r of that list,
 * so the two must match in number and order. Hours without an observation keep kNoValue, which is
 * how the search recognises a gap.
 */
#include "hourly/CDiurnalAnalysis2.h"

#include "climatology/CStatBucket.h"
#include "climatology/ClimReportFrame.h"
#include "climatology/EventLocator.h"
#include "climatology/VariableTables.h"
#include "database/CSIGStationSet.h"
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "hourly/CDiurnalAnalysis.h"
#include "hourly/HourlyFireDanger.h"
#include "output/TextReport.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"
#include "platform/text/NoValue.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

const char kNoRows[] = "ERROR: No matching weather observation records.\n Redefine Working Set Query. \n\n";

bool IsLeap(int year)
{
    // 2004 and 2000 are leap years, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Category 2 on ERC gives "Max(ERC)". With hours below 1 the bare name is used, and a category
// outside 0 to 4 gives an empty label.
QString Label(const EventCriterion& row, int hours)
{
    if (hours < 1)
        return row.m_strVariable;
    static const char* const kForms[5] = {"Avg(%1)", "Sum(%1)", "Max(%1)", "Min(%1)", "Hourly(%1)"};
    if (row.m_nCategory < 0 || row.m_nCategory > 4)
        return QString();
    return QString::fromLatin1(kForms[row.m_nCategory]).arg(row.m_strVariable);
}

// The annual window on the reference leap year 2004, by day index.
class AnnualWindow
{
public:
    explicit AnnualWindow(const CVantrelSet& ws)
    {
        const DateTime start(2004, MonthNameToNumber(ws.m_StartMonth), int(ws.m_StartDay), 0, 0, 0);
        const DateTime end(2004, MonthNameToNumber(ws.m_EndMonth), int(ws.m_EndDay), 23, 59, 59);
        // An invalid start or end date leaves every day outside the window.
        if (start.GetStatus() != DateTime::valid || end.GetStatus() != DateTime::valid)
            return;
        const int from = start.GetDayOfYear() - 1, to = end.GetDayOfYear() - 1;
        // A window from 1 November (index 305) to 28 February (index 58) wraps over the new year,
        // so a day is inside when it is at least 305 or at most 58.
        for (int d = 0; d < CDiurnalAnalysis2::kDays; ++d)
            m_in[size_t(d)] = from <= to ? (d >= from && d <= to) : (d >= from || d <= to);
    }
    // The index is not checked; it must lie from 0 to kDays - 1.
    bool Contains(int dayIndex) const { return m_in[size_t(dayIndex)]; }

private:
    std::array<bool, CDiurnalAnalysis2::kDays> m_in{};
};

// The value at the percentile (0 to 100) of a variable's values; none when
// it has no values.
std::optional<double> PercentileThreshold(const std::vector<double>& series, double percentile)
{
    CStatBucket all;
    // Gaps are left out, otherwise kNoValue would count as a value and shift the percentile.
    for (double v : series)
        if (v != CDiurnalAnalysis2::kNoValue)
            all.Add(v);
    all.Finalize();
    const long count = long(all.m_pValues.size());
    if (count == 0)
        return std::nullopt;
    // The position is cut down to a whole number: the 50th percentile of 10 values is at index 5.
    // The 100th would give index 10, one past the end, and is held at 9.
    const long at = std::clamp(long(percentile / 100.0 * double(count)), 0L, count - 1);
    return all.m_pValues[size_t(at)];
}

// A criterion's line of the event definition.
QString DefinitionLine(const EventCriterion& row, size_t r, int hours, const std::optional<double>& threshold)
{
    // A second row might read "    AND Max(ERC) >= 97.00 Percentile (65.20)", the value in
    // brackets being the threshold that the percentile stands for. The first row has nothing
    // before it to join, so its join is not printed.
    QString line = QStringLiteral("    ");
    if (r >= 1)
        line += row.m_nJoin == 0 ? QStringLiteral("AND ") : QStringLiteral("OR ");
    line += Label(row, hours) + QStringLiteral(" ");
    static const char* const kOps[5] = {"= ", "<= ", ">= ", "< ", "> "};
    if (row.m_nOperator >= 0 && row.m_nOperator < 5)
        line += QString::fromLatin1(kOps[row.m_nOperator]);
    if (!row.m_bPercentile)
        return line + CFormat("%.2f\n", row.m_dValue);
    return line + CFormat("%.2f Percentile (", row.m_dValue) + FormatOrNoValue("%.2f", threshold) +
           QStringLiteral(")\n");
}

// The periods' heading and the criteria's short names over their columns.
QString ColumnHead(const EventCriterion* rows, const std::vector<int>& varIndexes, int hours)
{
    QString head = CFormat("\n         %d-Hour Periods\n\nDATE          ", hours);
    for (size_t r = 0; r < varIndexes.size(); ++r) {
        const int var = varIndexes[r];
        const QByteArray name = var >= 0 && var < 45 ? QByteArray(kVariableShortNames[var])
                                                     : rows[r].m_strVariable.toUtf8();
        // Names are padded or cut to five characters after two blanks. These seven columns match
        // the seven dashes below and the seven characters per value in HitLine, so a change of
        // width has to be made in all three.
        head += CFormat("  %5.5s", name.constData());
    }
    head += QStringLiteral("\n-----------------");
    for (size_t r = 0; r < varIndexes.size(); ++r)
        head += QStringLiteral("-------");
    return head;
}

// One criterion over the hours of a period from t.
CriterionOutcome PeriodValueOf(const EventCriterion& row, const std::vector<double>& s, long t, int hours,
                               const std::optional<double>& threshold)
{
    // Hours beyond the end of the series read as kNoValue, so a period that starts near the last
    // hour does not run past the vector. An empty series reads as gaps throughout.
    return MeetCriterion(
        row, hours,
        [&](int k) { return t + k < long(s.size()) ? s[size_t(t + k)] : CDiurnalAnalysis2::kNoValue; },
        CDiurnalAnalysis2::kNoValue, threshold);
}

// Joins read strictly from the top: A OR B AND C is (A OR B) AND C.
bool IsEvent(const EventCriterion* rows, const std::vector<CriterionOutcome>& values)
{
    // Needs at least one outcome. With A true, B false and C false, A OR B AND C gives false here,
    // where the usual precedence of AND would give true. The first row's join is ignored.
    bool event = values[0].met;
    for (size_t r = 1; r < values.size(); ++r)
        event = rows[r].m_nJoin == 0 ? (event && values[r].met) : (event || values[r].met);
    return event;
}

// A hit's line: its start and each criterion's value.
QString HitLine(int year, int dayIndex, int hour, const std::vector<CriterionOutcome>& values)
{
    // The arrays keep a place for 29 February in every year, at index 59. In a common year later
    // days move back by one to reach the real calendar: index 60 in 2023 becomes 59, and 1 January
    // plus 59 days is 1 March.
    if (!IsLeap(year) && dayIndex >= 59)
        --dayIndex;
    const DateTime at = CDiurnalAnalysis2::DateFromYearDayHour(short(year), dayIndex, hour);
    QString line = CFormat("%02d/%02d/%4d:%02d%02d", at.GetMonth(), at.GetDay(), at.GetYear(), at.GetHour(), 0);
    for (const CriterionOutcome& v : values)
        line += v.gap ? QStringLiteral("   NA  ") : CFormat(" %6.2f", v.value);
    return line;
}

} // namespace

CDiurnalAnalysis2::CDiurnalAnalysis2() = default;
CDiurnalAnalysis2::~CDiurnalAnalysis2() = default;

// Takes the day index of the year's own calendar. An index from the arrays has to be adjusted for
// common years first, as HitLine does.
DateTime CDiurnalAnalysis2::DateFromYearDayHour(short year, int dayIndex, int hour)
{
    return DateTime(year, 1, 1, 0, 0, 0) + DateTimeSpan(long(dayIndex), hour, 0, 0);
}

double CDiurnalAnalysis2::Value(int varIndex, int year, int dayIndex, int hour) const
{
    if (varIndex < 0 || varIndex >= kVariables)
        return kNoValue;
    const std::vector<double>& cube = m_pValues[size_t(varIndex)];
    // Day index 31 at hour 6 of the first year is at 31 * 24 + 6 = 750. The range test covers this
    // final position and not the day or hour by itself, so callers have to keep those within their
    // own ranges.
    const long at = long(year - m_nFirstYear) * kHoursPerYear + dayIndex * 24L + hour;
    return at >= 0 && at < long(cube.size()) ? cube[size_t(at)] : kNoValue;
}

// Returns 0 when the values are loaded, 1 when no weather rows match (after telling the user) and
// 2 when the station name is longer than 6 characters, which ends the query without a message.
int CDiurnalAnalysis2::QueryHourly(CVantrelSet* ws, std::vector<int> varIndexes)
{
    m_pVarIndexes = std::move(varIndexes);
    m_nVars = int(m_pVarIndexes.size());
    const HourlyNeeds needs = HourlyNeeds::Of(m_pVarIndexes.data(), m_nVars);
    m_bNFDRS = needs.nfdrs;
    m_bLiveFuel = needs.liveFuel;
    m_bCanadian = needs.canadian;
    m_nRecords = 0;
    // These years stand until rows are found; then the years of the data replace them.
    m_nFirstYear = int(ws->m_StartYear);
    m_nLastYear = int(ws->m_EndYear);

    const QString id = ws->m_SIGStation.trimmed();
    if (id.size() > 6)
        return 2;

    QString filter;
    ws->BuildAnnualFilter(filter, QStringLiteral("ObsDate"), false, false);
    CWxSet wx(ws->m_pDatabase);
    // An empty annual filter is left out whole, since "() and" would not be valid SQL.
    wx.m_strFilter = (filter.isEmpty() ? QString() : QStringLiteral("(") + filter + QStringLiteral(") and ")) +
                     QStringLiteral("[StationID] = ") + SqlQuote(id);
    wx.m_strSort = QStringLiteral("[ObsDate]");
    wx.Open();
    if (wx.IsEOF()) {
        GetPrompt().Message(QString::fromLatin1(kNoRows), MsgIcon::Exclamation);
        wx.Close();
        return 1;
    }
    // The rows are sorted by date, so the first and the last give the span of years. Every array
    // position counts from this first year.
    m_nFirstYear = wx.m_ObsDate.GetYear();
    wx.MoveLast();
    m_nLastYear = wx.m_ObsDate.GetYear();
    m_nYears = std::max(0, m_nLastYear - m_nFirstYear + 1);
    // Filling with kNoValue matters as much as the size: an hour that no row reaches must read as
    // a gap and not as zero.
    for (int v : m_pVarIndexes)
        if (v >= 0 && v < kVariables)
            m_pValues[size_t(v)].assign(size_t(m_nYears) * kHoursPerYear, kNoValue);

    CSIGStationSet st(ws->m_pDatabase);
    st.m_strFilter = QStringLiteral("[StationID] = ") + SqlQuote(id);
    st.Open();
    m_strTitle = id + QStringLiteral(" - ") + (st.IsEOF() ? QString() : st.m_Name.trimmed());

    const int result = CompileHourly(st, wx);
    if (result == 0) {
        // Without a station record the model text is left as it was.
        if (!st.IsEOF())
            m_strModel = CFormat("%d", st.m_Use88 ? 8 : 7) + st.m_NFDRSFM.trimmed() +
                         CFormat("%ld%c%c%ld", st.m_SlopeCls, st.m_HerbAnnual ? 'A' : 'P',
                                           st.m_Deciduous ? 'D' : 'E', st.m_ClimateCls);
        m_strStamp = CDiurnalAnalysis::GetReportStamp();
    }
    wx.Close();
    st.Close();
    return result;
}

int CDiurnalAnalysis2::CompileHourly(CSIGStationSet& st, CWxSet& wx)
{
    const QString stationID = st.IsEOF() ? QString() : st.m_StationID;
    HourlyFireDanger rating(wx.m_pDatabase, st, HourlyNeeds{m_bNFDRS, m_bLiveFuel, m_bCanadian});
    const bool chooseSow =
        m_bNFDRS || std::find(m_pVarIndexes.begin(), m_pVarIndexes.end(), 24) != m_pVarIndexes.end();

    std::vector<int> chosen;
    // Values are compiled for indexes below 45; a variable with a higher index keeps kNoValue.
    for (int v = 0; v < 45; ++v)
        if (!m_pValues[size_t(v)].empty())
            chosen.push_back(v);

    // QueryHourly left the set on its last row to find the final year. Without going back to the
    // start, the loop would see that one row.
    wx.Requery();
    for (; !wx.IsEOF(); wx.MoveNext()) {
        if (!rating.Accept(wx))
            continue;
        const HourlyObs row = HourlyObs::Read(wx, rating.UseStick(), chooseSow);
        // Runs for every accepted row, even one that falls outside the arrays, and before
        // HourlyVariableValue reads the rating.
        rating.Step(row, stationID);
        const int year = row.year - m_nFirstYear;
        const int dayIndex = GetDayOfYear(row.obs) - 1;
        if (year >= 0 && year < m_nYears && dayIndex >= 0 && dayIndex < kDays) {
            // The hour is used as it stands, without the rounding to the nearest hour of the
            // diurnal run. When two rows share an hour the later value replaces the earlier, but a
            // row without a value leaves the slot alone.
            const size_t at = size_t(year) * kHoursPerYear + size_t(dayIndex) * 24 + size_t(row.hour);
            for (int v : chosen)
                if (const std::optional<double> value = HourlyVariableValue(v, wx, row, rating, false))
                    m_pValues[size_t(v)][at] = *value;
        }
        ++m_nRecords;
    }
    return 0;
}

void CDiurnalAnalysis2::EventLocatorReport(EventCriterion* rows, int rowCount, int hours, CVantrelSet* ws)
{
    // Cleared first, so an empty path after the call means that no report was completed.
    m_strReportPath.clear();
    // A row count different from the loaded variables would pair criteria with the wrong series.
    if (!rows || rowCount < 1 || rowCount != m_nVars || hours < 1)
        return;
    ReportFile rf;
    if (!rf.Open(ws ? ws->m_pDatabase : nullptr))
        return;

    const QString dbName = ws->m_pDatabase ? ws->m_pDatabase->GetDatabaseName() : QString();
    rf << QStringLiteral("Vantrel Event Locator Report\n") << QStringLiteral("   Listing of Selected Events\n")
       << QStringLiteral("   using database: ") + dbName + QStringLiteral("\n") << QStringLiteral("\n")
       << QStringLiteral("\nEvent Definition:\n");

    const size_t n = size_t(rowCount);
    std::vector<std::optional<double>> threshold(n);
    std::vector<const std::vector<double>*> series(n);
    static const std::vector<double> kNone;
    for (size_t r = 0; r < n; ++r) {
        const int var = m_pVarIndexes[r];
        // kNone is static, so the pointer stays good through the search; a variable index out of
        // range then reads as gaps.
        series[r] = var >= 0 && var < kVariables ? &m_pValues[size_t(var)] : &kNone;
        // Trims the name in the caller's own row.
        rows[r].m_strVariable = rows[r].m_strVariable.trimmed();
        // Percentiles become plain values once, here, so the hourly search compares against a
        // fixed threshold. The threshold stays empty when the variable has no values.
        threshold[r] = rows[r].m_bPercentile ? PercentileThreshold(*series[r], rows[r].m_dValue)
                                             : std::optional(rows[r].m_dValue);
        rf << DefinitionLine(rows[r], r, hours, threshold[r]);
    }
    rf << ColumnHead(rows, m_pVarIndexes, hours) << QStringLiteral("\n");

    const AnnualWindow annual(*ws);
    const long last = long(m_nYears) * kHoursPerYear;
    std::vector<CriterionOutcome> values(n);
    long hits = 0, total = 0, rejects = 0;
    // Every hour starts a period of its own, so periods overlap: with 3-hour periods, those from
    // 10:00 and from 11:00 share two hours and can both be hits.
    for (long t = 0; t < last; ++t) {
        bool missing = false;
        for (size_t r = 0; r < n; ++r) {
            values[r] = PeriodValueOf(rows[r], *series[r], t, hours, threshold[r]);
            missing = missing || values[r].gap;
        }
        const int y = int(t / kHoursPerYear);
        // The hour within the year: 750 gives day index 31, and 750 - 24 * 31 = 6 is the hour of
        // that day.
        const int h = int(t - long(y) * kHoursPerYear);
        const int dayIndex = h / 24;
        const bool inWindow = annual.Contains(dayIndex);
        // A gap does not rule out a hit, since an OR may be met by another criterion; the line
        // then shows NA in that column. A gap counts as a reject when the period is no event and
        // its first hour lies in the annual window.
        if (IsEvent(rows, values)) {
            ++hits;
            rf << HitLine(m_nFirstYear + y, dayIndex, h - 24 * dayIndex, values) << QStringLiteral("\n");
        } else if (missing && inWindow) {
            ++rejects;
        }
        if (inWindow)
            ++total;
    }

    rf << CFormat("\n%ld hits out of %ld\n", hits, total)
       << CFormat("%ld rejects for no/missing observations\n", rejects)
       << QStringLiteral("\n") + m_strStamp + QStringLiteral("\n");
    // If the file cannot be closed properly, the path stays empty and no window opens.
    if (!rf.Close())
        return;
    m_strReportPath = rf.m_strPath;
    // Told apart from the daily search's window of the same station.
    OpenTextReport(rf.m_strPath, ws->m_SIGStation.trimmed() + QStringLiteral(" - Hourly Events"), true,
                   QStringLiteral("event-locator.html#hourly"));
}
