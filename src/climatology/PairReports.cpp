/*
 * Prints how often one class of values goes with another, as counts, conditional percents and
 * joint percents. One report pairs two variables in the same period and year; the other pairs a
 * variable's period with the one that follows it in time. Both take the bucket means, turn them
 * into class numbers from 1 to 6, and collect the pairs in one table whose last row and column
 * hold the totals. Rows stand for the given side, the first variable or the earlier period, and
 * columns for what goes with it. The same helpers then print the column heads and the tables.
 */
#include "climatology/CClimAnalysis.h"
#include "climatology/ClimReportFrame.h"
#include "climatology/ClimReports.h"
#include "database/CClimateSet.h"
#include "database/CReportOptionsSet.h"
#include "database/CSeasonBinSet.h"
#include "database/CVantrelSet.h"
#include "output/ReportText.h"
#include "platform/text/CFormat.h"
#include "platform/text/NoValue.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

namespace {

const QString kDash96 = QString(96, QLatin1Char('-'));

// Index 0 is a filler, so that an index equals its class number and 0 can mean no class.
struct Classes
{
    std::array<double, 7> min{};
    std::array<double, 7> max{};
    explicit Classes(const CSeasonBinSet& s)
    {
        min = {0, s.m_Bin1Min, s.m_Bin2Min, s.m_Bin3Min, s.m_Bin4Min, s.m_Bin5Min, s.m_Bin6Min};
        max = {0, s.m_Bin1Max, s.m_Bin2Max, s.m_Bin3Max, s.m_Bin4Max, s.m_Bin5Max, s.m_Bin6Max};
    }
    // 1..6, 0 for none; the first class that holds the value.
    int Of(double v) const
    {
        // The lower end belongs to the class and the upper end does not: with classes 0 - 10 and
        // 10 - 20, a value of 10 is in the second. A value in a gap, or at the top end of the last
        // class, gets 0.
        for (int k = 1; k <= 6; ++k)
            if (min[k] <= v && v < max[k])
                return k;
        return 0;
    }
};

// [row][column]; row 7 the column totals, column 7 the row totals.
using Counts = std::array<std::array<long, 8>, 8>;

// Adds one pair to its cell and to all three totals together: row 2, column 5 raises [2][5],
// [2][7], [7][5] and [7][7]. A pair with either side in no class is dropped whole, so the totals
// match the cells and a row's conditional percents add up to 100 apart from rounding.
void Count(Counts& t, int r, int c)
{
    if (r == 0 || c == 0)
        return;
    ++t[r][c];
    ++t[r][7];
    ++t[7][c];
    ++t[7][7];
}

// Three lines: the lower ends of the classes, the caller's middle line, then the upper ends.
QString ColumnHeads(const Classes& cols, const QString& middle)
{
    const char* f = "                             |  %6.2f  |  %6.2f  |  %6.2f  |  %6.2f  |  %6.2f  |  %6.2f  |\n";
    return CFormat(f, cols.min[1], cols.min[2], cols.min[3], cols.min[4], cols.min[5], cols.min[6]) +
           middle +
           CFormat(f, cols.max[1], cols.max[2], cols.max[3], cols.max[4], cols.max[5], cols.max[6]);
}

QString Tables(const Counts& t, const Classes& rows)
{
    // Also reached when there were pairs but none had both values in a class.
    if (t[7][7] == 0)
        return QStringLiteral("  Error: No consecutive pairs found.\n\n");
    QString out = kDash96 + QLatin1Char('\n');
    for (int r = 1; r <= 6; ++r)
        out += CFormat("%7.2f - %7.2f            |%8ld  |%8ld  |%8ld  |%8ld  |%8ld  |%8ld  |\n",
                                 rows.min[r], rows.max[r], t[r][1], t[r][2], t[r][3], t[r][4],
                                 t[r][5], t[r][6]);
    out += kDash96 + QLatin1Char('\n');
    // A class without pairs has no conditional percents.
    const auto percents = [&](int r, long whole) {
        QString line = CFormat("%7.2f - %7.2f            |", rows.min[r], rows.max[r]);
        // The divisor makes the difference between the two tables: a cell of 5 in a row of 20,
        // with 200 pairs in all, is 25.00 conditional and 2.50 joint.
        for (int c = 1; c <= 6; ++c)
            line += FormatOrNoValue("%8.2f", PercentOf(static_cast<double>(t[r][c]), static_cast<double>(whole))) +
                    QStringLiteral("  |");
        return line + QLatin1Char('\n');
    };
    out += QStringLiteral("                    Conditional Probability Table (%)\n") + kDash96 + QLatin1Char('\n');
    // Divided by the row's own total: given this row's class, how often each column's class
    // occurs.
    for (int r = 1; r <= 6; ++r)
        out += percents(r, t[r][7]);
    out += kDash96 + QLatin1Char('\n');
    out += QStringLiteral("                         Joint Probability Table (%)\n") + kDash96 + QLatin1Char('\n');
    // Divided by all pairs, so the whole table, not each row, adds up to 100.
    for (int r = 1; r <= 6; ++r)
        out += percents(r, t[7][7]);
    out += kDash96 + QLatin1Char('\n');
    return out;
}

// The first call on a set must pass false, which opens it; later calls pass true to run the open
// set again with the new filter. The name is empty when no row matches.
QString NameOf(CClimateSet& set, int var, bool requery)
{
    set.m_strFilter = CFormat("[VarID] = %d", var + 1);
    if (requery)
        set.Requery();
    else
        set.Open();
    return set.IsEOF() ? QString() : set.m_VariableName.trimmed();
}

// The day after a period's last day, as (year offset, month, day).
std::tuple<int, int, int> DayAfter(const DateTime& end)
{
    int m = end.GetMonth(), d = end.GetDay();
    // April 30 gives (0, 5, 1) and December 31 gives (1, 1, 1).
    if (d >= kDaysInMonth[m])
        return m == 12 ? std::tuple{1, 1, 1} : std::tuple{0, m + 1, 1};
    return {0, m, d + 1};
}

} // namespace

// Pairs the two variables' means period by period and year by year, with the first variable in the
// rows. Returns without a report when either position has no variable or a class set is missing.
void CClimAnalysis::ProbabilityAnalysisReport(CSeasonBinSet* firstClasses, CSeasonBinSet* secondClasses,
                                              int firstPos, int secondPos)
{
    const int a = ReportVariableAt(*this, firstPos);
    // The second position is looked up only when the first one gave a variable.
    const int b = a < 0 ? -1 : ReportVariableAt(*this, secondPos);
    if (a < 0 || b < 0 || !firstClasses || !secondClasses)
        return;
    const Classes rows(*firstClasses), cols(*secondClasses);
    Counts t{};
    const std::vector<CPeriodStats>& sa = (*m_pStats)[a];
    const std::vector<CPeriodStats>& sb = (*m_pStats)[b];
    // The smaller number of years keeps y inside the buckets of both variables.
    const int years = std::min(sa.front().m_nYears, sb.front().m_nYears);
    for (int y = 0; y < years; ++y)
        for (int p = 0; p < m_nPeriods; ++p) {
            const CStatBucket& ba = sa[static_cast<size_t>(p)].m_pBuckets[static_cast<size_t>(y)];
            const CStatBucket& bb = sb[static_cast<size_t>(p)].m_pBuckets[static_cast<size_t>(y)];
            // A bucket without values has no mean to classify, so both sides must have data.
            if (ba.m_nCount > 0 && bb.m_nCount > 0)
                Count(t, rows.Of(ba.m_dMean), cols.Of(bb.m_dMean));
        }

    CClimateSet names(m_pWorkingSet->m_pDatabase);
    const QString first = NameOf(names, a, false);
    const QString second = NameOf(names, b, true);
    ReportFile rf;
    if (!rf.Open(m_pDatabase))
        return;
    CReportOptionsSet options(m_pDatabase);
    options.Open();
    rf << QStringLiteral("Vantrel Probability Analysis Report\n") << ReportPrintedLines(*this)
       << ReportHeaderBlock(*this, options);
    rf << CFormat("    %s vs ", U8(first).constData()) +
              CFormat("%s\n", U8(second).constData()) + QStringLiteral("\n") +
              CFormat("                                            %s\n", U8(second).constData()) +
              kDash96 + QLatin1Char('\n');
    rf << ColumnHeads(cols, FitText(first, 26) +
                                QStringLiteral("   |     -    |     -    |     -    |     -    |     -    |     -    |\n"));
    rf << Tables(t, rows);
    rf << CFormat("\n%ld data pairs used. %ld records processed.\n%s", t[7][7],
                            static_cast<long>(m_nRecordsProcessed), U8(GetReportStamp()).constData());
    QString sigList;
    FormatSIGStationList(&sigList);
    rf << sigList;
    FinishReport(*this, rf, QStringLiteral("ProbabilityAnalysis.txt"), true,
                 m_pWorkingSet->m_SIGStation.trimmed() + QStringLiteral(" - ") + second +
                     QStringLiteral(" - Probability Analysis"),
                 QStringLiteral("season-reports.html#probability"));
}

// Makes a pair of each two periods that directly follow each other, the earlier one in the row.
// The pairs are found by walking all period-years in date order and remembering the last one that
// had data.
void CClimAnalysis::PersistenceReport(CSeasonBinSet* classes)
{
    const int var = ReportVariableAt(*this, 0);
    if (var < 0 || !classes)
        return;
    const Classes cls(*classes);
    const std::vector<CPeriodStats>& stats = (*m_pStats)[var];

    // Period-years in date order; a pair is two that follow each other in
    // time and both have a value, so a season's last period never pairs
    // with the next season's first.
    struct Entry
    {
        int year, month, day, p;
    };
    std::vector<Entry> entries;
    const int years = stats.front().m_nYears;
    for (int y = 0; y < years; ++y)
        for (int p = 0; p < m_nPeriods; ++p) {
            const DateTime& s = stats[static_cast<size_t>(p)].m_dtStart;
            entries.push_back({stats.front().m_nFirstYear + y, s.GetMonth(), s.GetDay(), p});
        }
    // The period order need not be the calendar order: where the first period starts in July and a
    // later one in January, the January entry of a year must come first.
    std::sort(entries.begin(), entries.end(), [](const Entry& l, const Entry& r) {
        return std::tie(l.year, l.month, l.day) < std::tie(r.year, r.month, r.day);
    });
    Counts t{};
    // Points into entries, which must therefore not grow or be sorted again from here on.
    const Entry* prev = nullptr;
    for (const Entry& e : entries) {
        const CPeriodStats& ps = stats[static_cast<size_t>(e.p)];
        const CStatBucket& b = ps.m_pBuckets[static_cast<size_t>(e.year - ps.m_nFirstYear)];
        if (b.m_nCount <= 0) {
            // Forgetting the last period here keeps the periods on both sides of a gap from being
            // paired.
            prev = nullptr;
            continue;
        }
        if (prev) {
            const CPeriodStats& pp = stats[static_cast<size_t>(prev->p)];
            const auto [dy, m, d] = DayAfter(pp.m_dtEnd);
            // The next start must be exactly the day after the last end: a period of 1990 ending
            // on December 31 pairs only with one that starts on January 1, 1991.
            if (prev->year + dy == e.year && m == e.month && d == e.day) {
                const double before = pp.m_pBuckets[static_cast<size_t>(prev->year - pp.m_nFirstYear)].m_dMean;
                Count(t, cls.Of(before), cls.Of(b.m_dMean));
            }
        }
        // Done whether or not a pair was made, so a period can be the later half of one pair and
        // the earlier half of the next: three in a row give two pairs.
        prev = &e;
    }

    CClimateSet names(m_pWorkingSet->m_pDatabase);
    const QString name = NameOf(names, var, false);
    ReportFile rf;
    if (!rf.Open(m_pDatabase))
        return;
    CReportOptionsSet options(m_pDatabase);
    options.Open();
    rf << QStringLiteral("Vantrel Persistence Probability Report\n") << ReportPrintedLines(*this)
       << ReportHeaderBlock(*this, options);
    const char* suffix = " ";
    if (m_bDailyExtremes)
        suffix = m_bHighIsCritical[var] ? " - Daily Max" : " - Daily Min";
    rf << CFormat("    Variable: %s%s\n", U8(name).constData(), suffix);
    if (m_bCustomInitUsed)
        rf << QStringLiteral("(Calculated using at least one custom yearly init)\n");
    rf << QStringLiteral("\n") +
              CFormat("                                 Tomorrow's %s\n", U8(name).constData()) +
              kDash96 + QLatin1Char('\n');
    // The wording is fixed: it says Today and Tomorrow even when a period is longer than a day.
    rf << ColumnHeads(cls, QStringLiteral("   Today's                   |     -    |     -    |     -    |     -    |     -    |     -    |\n"));
    rf << Tables(t, cls);
    // Variables from index 45 up have a record count of their own.
    const long records = var >= 45 ? m_nUserVarRecords : m_nRecordsProcessed;
    // The first number is the count of pairs in the table, so pairs with a value outside the
    // classes are not in it.
    rf << CFormat("\n%ld weather observations used. %ld records processed.\n%s", t[7][7],
                            records, U8(GetReportStamp()).constData());
    QString sigList;
    FormatSIGStationList(&sigList);
    rf << sigList;
    FinishReport(*this, rf, QStringLiteral("PersistenceProbability.txt"), true,
                 m_pWorkingSet->m_SIGStation.trimmed() + QStringLiteral(" - ") + name +
                     QStringLiteral(" - Persistence Probabilities"),
                 QStringLiteral("season-reports.html#persistence"));
}
