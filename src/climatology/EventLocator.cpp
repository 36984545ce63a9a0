/*
 * Searches compiled daily weather statistics for runs of days that meet a list of criteria and
 * writes the hits as a text report. EventLocatorReport checks the rows against the compiled
 * variables, fixes one threshold per row, then slides a window of the wanted length through each
 * season, asking MeetCriterion about each row and joining the answers. Once the report is closed,
 * the hook installed through SetEventLocatorWindowHook receives its path and the working set's
 * dates. That hook is shared state, guarded by a mutex.
 */
#include "climatology/EventLocator.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/ClimReportFrame.h"
#include "climatology/ClimReports.h"
#include "climatology/VariableTables.h"
#include "database/CReportOptionsSet.h"
#include "database/CUserVarSet.h"
#include "database/CVantrelSet.h"
#include "database/common/DateWeatherHelpers.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

std::mutex g_hookMutex;
EventLocatorWindowHook g_hook;

// MeetCriterion finds gaps by exact equality with this number, so a missing day must be returned
// as this very constant and never be computed.
constexpr double kMissing = -9999.9;

const char* OperatorText(int op)
{
    static const char* const kTexts[5] = {"= ", "<= ", ">= ", "< ", "> "};
    // An operator out of range prints as "> ", the same choice MeetsOperator makes in its default
    // case, so the printed definition agrees with the test.
    return op >= 0 && op < 5 ? kTexts[op] : "> ";
}

QString Label(const EventCriterion& row)
{
    const QString v = row.m_strVariable.trimmed();
    switch (row.m_nCategory) {
    case 1:
        return QStringLiteral("Sum(%1)").arg(v);
    case 0:
        return QStringLiteral("Avg(%1)").arg(v);
    case 3:
        return QStringLiteral("Min(%1)").arg(v);
    case 2:
        return QStringLiteral("Max(%1)").arg(v);
    default:
        return QStringLiteral("Daily(%1)").arg(v);
    }
}

// The first period after the new year of a filter that wraps over it; the
// period count when the filter does not wrap.
int FirstPeriodAfterNewYear(const std::vector<CPeriodStats>& periods)
{
    // A drop in the month from one period to the next marks the new year. With daily periods from
    // November 1, indexes 0 to 60 reach December 31 and January 1 gives 61.
    for (size_t p = 1; p < periods.size(); ++p)
        if (periods[p].m_dtStart.GetMonth() < periods[p - 1].m_dtStart.GetMonth())
            return static_cast<int>(p);
    return static_cast<int>(periods.size());
}

} // namespace

EventLocatorWindowHook SetEventLocatorWindowHook(EventLocatorWindowHook hook)
{
    std::lock_guard lock(g_hookMutex);
    // After the swap the parameter holds the hook that was installed before, so a caller can put
    // it back later.
    std::swap(g_hook, hook);
    return hook;
}

void CClimAnalysis::EventLocatorReport(const EventCriterion* rows, int rowCount, int days)
{
    // A hit moves the search on by this many days; with 0 the loop below would stay on the same
    // window forever.
    if (days < 1) {
        GetPrompt().Message(QStringLiteral("Error: The event window must be at least 1 day long."),
                            MsgIcon::Stop);
        return;
    }
    // The rows must name the compiled variables in the same order, because the code below uses
    // m_pVarIndexes[i] and rows[i].m_nVarIndex for the same thing.
    bool matches = rows && rowCount > 0 && rowCount == m_nVars &&
                   rowCount == static_cast<int>(m_pVarIndexes.size());
    for (int i = 0; matches && i < rowCount; ++i)
        matches = rows[i].m_nVarIndex == m_pVarIndexes[static_cast<size_t>(i)];
    if (!matches) {
        GetPrompt().Message(QStringLiteral("Error: The event criteria do not match the compiled "
                                           "variables."),
                            MsgIcon::Stop);
        return;
    }
    for (int i = 0; i < rowCount; ++i)
        if (!ReportVariableCompiled(*this, rows[i].m_nVarIndex))
            return;

    // User variable headings, in request order.
    std::vector<QString> userHeads;
    for (int i = 0; i < rowCount; ++i) {
        const int var = m_pVarIndexes[static_cast<size_t>(i)];
        if (var < 45)
            continue;
        CUserVarSet userVars(m_pDatabase);
        userVars.m_strFilter = CFormat("[VarID] = %d", var + 1);
        userVars.Open();
        // A variable that is not found still adds an empty heading. That keeps one entry per user
        // variable, which the running index of the listing heading depends on.
        userHeads.push_back(userVars.IsEOF() ? QString() : userVars.m_Abbrev);
    }

    ReportFile rf;
    if (!rf.Open(m_pDatabase))
        return;
    CReportOptionsSet options(m_pDatabase);
    options.Open();
    rf << QStringLiteral("Vantrel Event Locator Report\n") << QStringLiteral("   Listing of Selected Events\n")
       << ReportPrintedLines(*this) << ReportHeaderBlock(*this, options);
    options.Close();

    const std::vector<CPeriodStats>& first = (*m_pStats)[m_pVarIndexes.front()];
    // Year count and first year come from the first criterion's first period and serve for the
    // other rows too; shorter bucket lists are caught where values are read.
    const int years = first.empty() ? 0 : first.front().m_nYears;
    const int firstYear = first.empty() ? 0 : first.front().m_nFirstYear;
    const int periods = m_nPeriods;

    // Definition and thresholds.
    std::vector<double> threshold(static_cast<size_t>(rowCount), 0.0);
    rf << QStringLiteral("\nEvent Definition:\n");
    for (int i = 0; i < rowCount; ++i) {
        const EventCriterion& row = rows[i];
        QString line = QStringLiteral("    ");
        // The first row's join is neither printed nor evaluated, as there is nothing above it to
        // join with.
        if (i >= 1)
            line += row.m_nJoin == 0 ? QStringLiteral("AND ") : QStringLiteral("OR ");
        line += Label(row) + QStringLiteral(" ") + QString::fromLatin1(OperatorText(row.m_nOperator));
        if (!row.m_bPercentile) {
            threshold[static_cast<size_t>(i)] = row.m_dValue;
            line += CFormat("%.2f\n", row.m_dValue);
        } else {
            // The percentile is taken over the daily means of the row's variable: each period and
            // year with observations gives one value, whatever the category of the row.
            CStatBucket all;
            for (const CPeriodStats& ps : (*m_pStats)[row.m_nVarIndex])
                for (int y = 0; y < years && y < static_cast<int>(ps.m_pBuckets.size()); ++y)
                    if (ps.m_pBuckets[static_cast<size_t>(y)].m_nCount > 0)
                        all.Add(ps.m_pBuckets[static_cast<size_t>(y)].m_dMean);
            all.Finalize();
            const long n = static_cast<long>(all.m_pValues.size());
            // The rank is cut to a whole index: of 200 values the 90th percentile is index 180.
            // The 100th would be 200 and is held at 199. The inner max keeps the clamp's bounds in
            // order when there are no values.
            const long at = std::clamp(static_cast<long>(n * row.m_dValue / 100.0), 0L, std::max(0L, n - 1));
            // No values have no percentile; every day of them is missing.
            const double t = n > 0 ? all.m_pValues[static_cast<size_t>(at)] : 0.0;
            threshold[static_cast<size_t>(i)] = t;
            line += n > 0 ? CFormat("%.2f Percentile (%.2f)\n", row.m_dValue, t)
                          : CFormat("%.2f Percentile (NA)\n", row.m_dValue);
        }
        rf << line;
    }

    // Listing heading.
    QString head = CFormat("\n         %d-Day Periods\n\nDATE      ", days);
    size_t user = 0;
    for (int i = 0; i < rowCount; ++i) {
        const int var = m_pVarIndexes[static_cast<size_t>(i)];
        if (var < 45)
            head += CFormat("  %5.5s", kVariableShortNames[var]);
        else
            head += CFormat(" %5.5s", U8(userHeads[user++]).constData());
    }
    head += QStringLiteral("\n------------");
    for (int i = 0; i < rowCount; ++i)
        head += QStringLiteral("-------");
    rf << head << QStringLiteral("\n");

    // A filter that wraps over the new year runs its windows over each
    // season: the days after the new year read the next year's bucket.
    const int afterNewYear = FirstPeriodAfterNewYear(first);
    const bool wraps = afterNewYear < periods;
    // Season -1 holds only the days after the new year that belong to the first data year. With
    // three years of data the seasons run -1, 0, 1, 2.
    const int firstSeason = wraps ? -1 : 0;

    // Yields the day's mean for a criterion, or kMissing when the year lies outside the data, the
    // period has no such bucket, or the bucket is empty.
    auto value = [&](int row, int period, int year) {
        if (year < 0 || year >= years)
            return kMissing;
        const std::vector<CPeriodStats>& stats = (*m_pStats)[rows[row].m_nVarIndex];
        const CPeriodStats& ps = stats[static_cast<size_t>(period)];
        if (static_cast<size_t>(year) >= ps.m_pBuckets.size())
            return kMissing;
        const CStatBucket& b = ps.m_pBuckets[static_cast<size_t>(year)];
        return b.m_nCount > 0 ? b.m_dMean : kMissing;
    };

    long hits = 0, total = 0, rejects = 0;
    std::vector<int> flag(static_cast<size_t>(rowCount));
    std::vector<int> rowMissing(static_cast<size_t>(rowCount));
    std::vector<double> acc(static_cast<size_t>(rowCount));
    for (int season = firstSeason; season < years; ++season) {
        const int from = season < 0 ? afterNewYear : 0;
        // The last season of a wrapping filter stops at the new year, since no bucket follows for
        // the days after it.
        const int to = wraps && season + 1 >= years ? afterNewYear : periods;
        int w = from;
        // Only whole windows count: with 10 periods and 3 days the last start is index 7.
        while (w + days <= to) {
            bool missing = false;
            for (int i = 0; i < rowCount; ++i) {
                const EventCriterion& row = rows[i];
                const size_t r = static_cast<size_t>(i);
                const CriterionOutcome o = MeetCriterion(
                    row, days,
                    [&](int k) {
                        const int p = w + k;
                        return value(i, p, season + (p >= afterNewYear ? 1 : 0));
                    },
                    kMissing, threshold[r]);
                // A gap in one row does not rule out the window, as a row joined by OR can still
                // make it a hit; that row is then listed as NA.
                missing = missing || o.gap;
                flag[r] = o.met;
                rowMissing[r] = o.gap;
                acc[r] = o.value;
            }
            // Joins run strictly from the top down without AND binding tighter. "A OR B AND C"
            // means (A OR B) AND C, so A alone does not make a hit.
            bool result = flag[0];
            for (int i = 1; i < rowCount; ++i)
                result = rows[i].m_nJoin == 0 ? (result && flag[static_cast<size_t>(i)])
                                              : (result || flag[static_cast<size_t>(i)]);
            ++total;
            if (result) {
                const CPeriodStats& ps = first[static_cast<size_t>(w)];
                // Mirrors the bucket choice above: with first year 1990, season -1 and a start
                // after the new year give 1990 - 1 + 1 = 1990.
                const int year = firstYear + season + (w >= afterNewYear ? 1 : 0);
                QString line = CFormat("%02d/%02d/%4d ", ps.m_dtStart.GetMonth(),
                                                 ps.m_dtStart.GetDay(), year);
                for (int i = 0; i < rowCount; ++i) {
                    const size_t r = static_cast<size_t>(i);
                    line += rowMissing[r] ? CFormat(" %6s", "NA")
                                          : CFormat(" %6.2f", acc[r]);
                }
                rf << line << QStringLiteral("\n");
                ++hits;
                // Hits never overlap: a 3-day hit at index 10 continues at 13, a miss at 10
                // continues at 11. The total therefore counts windows tried, not days.
                w += days;
            } else {
                if (missing)
                    ++rejects;
                ++w;
            }
        }
    }

    rf << CFormat("\n%ld hits out of %ld\n", hits, total)
       << CFormat("%ld rejects for no/missing observations\n", rejects);
    QString sigList;
    FormatSIGStationList(&sigList);
    rf << sigList << CFormat("\n%s\n", U8(GetReportStamp()).constData());
    if (!rf.Close())
        return;

    // The hook is copied under the lock and called after its release, so a hook that installs
    // another one does not block itself.
    EventLocatorWindowHook hook;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_hook;
    }
    if (!hook)
        return;
    EventLocatorWindowData data;
    data.path = rf.m_strPath;
    data.sigStation = m_pWorkingSet->m_SIGStation;
    // The hourly search's window of the same station says "Hourly Events".
    data.title = QStringLiteral("%1 - Daily Events").arg(m_pWorkingSet->m_SIGStation.trimmed());
    data.startYear = static_cast<int>(m_pWorkingSet->m_StartYear);
    data.startMonth = MonthNameToNumber(m_pWorkingSet->m_StartMonth);
    data.startDay = static_cast<int>(m_pWorkingSet->m_StartDay);
    data.endYear = static_cast<int>(m_pWorkingSet->m_EndYear);
    data.database = m_pDatabase;
    data.workingSet = m_pWorkingSet;
    hook(data);
}

bool MeetsOperator(double value, int op, double threshold)
{
    switch (op) {
    case 0:
        // Equality is exact. An average of 70.001 prints as 70.00 in the listing but does not
        // equal a threshold of 70.
        return value == threshold;
    case 1:
        return value <= threshold;
    case 2:
        return value >= threshold;
    case 3:
        return value < threshold;
    default:
        return value > threshold;
    }
}
