/*
 * Reports how often a variable's values fall in ranges, with each range's share and the running
 * share. One report computes its classes from the data, the other uses fixed rows up to 4.00 and
 * one for the rest. Both check that the variable is compiled, open the report file, write the
 * head, pool the bucket values into one list, print two percentiles from it, count the rows and
 * hand over to the shared ending. The counting walks the list once with an index that only moves
 * forward, so it depends on ascending order.
 */
#include "climatology/CClimAnalysis.h"
#include "climatology/ClimReportFrame.h"
#include "climatology/ClimReports.h"
#include "database/CClimateSet.h"
#include "database/CReportOptionsSet.h"
#include "database/CVantrelSet.h"
#include "platform/text/CFormat.h"
#include "platform/text/NoValue.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

QString VarName(const CClimAnalysis& e)
{
    return e.m_pClimateOptions ? e.m_pClimateOptions->m_VariableName.trimmed() : QString();
}

// Every value of every year bucket of every period, ascending.
std::vector<double> ValueSet(const CClimAnalysis& e, int var)
{
    // Pooling drops the year and period of a value: the percentiles and the counts treat all days
    // alike.
    CStatBucket all;
    for (const CPeriodStats& ps : (*e.m_pStats)[var])
        for (const CStatBucket& b : ps.m_pBuckets)
            for (double v : b.m_pValues)
                all.Add(v);
    all.Finalize();
    return all.m_pValues;
}

// None for no values: a percentile of nothing is not 0.
std::optional<double> ValueAtPercent(const std::vector<double>& sorted, long percent)
{
    if (sorted.empty())
        return std::nullopt;
    // The index is cut to a whole number and nothing is interpolated: 200 values at 95 percent
    // give index 190, the 191st smallest.
    long i = static_cast<long>(static_cast<double>(sorted.size()) * percent / 100.0);
    // At 100 percent the index equals the size, one past the end, so it is held to the last value;
    // a negative percent is held to the first.
    i = std::max(0L, std::min(i, static_cast<long>(sorted.size()) - 1));
    return sorted[static_cast<size_t>(i)];
}

// A percent of no values is no value.
QString Percent(const char* format, long part, long n)
{
    return FormatOrNoValue(format, PercentOf(static_cast<double>(part), static_cast<double>(n)));
}

QString VariableSuffix(const CClimAnalysis& e, int var)
{
    if (!e.m_bDailyExtremes)
        return QStringLiteral(" ");
    return e.m_bHighIsCritical[var] ? QStringLiteral(" - Daily Max") : QStringLiteral(" - Daily Min");
}

// Head lines down to the variable line; the options row stays open for the
// caller's delimiter.
void WriteHead(CClimAnalysis& e, ReportFile& rf, CReportOptionsSet& options, int var)
{
    // The caller opens options before this call and closes it afterwards, since the header block
    // is given the same set.
    rf << QStringLiteral("Vantrel Frequency Distribution Report\n") << ReportPrintedLines(e)
       << ReportHeaderBlock(e, options)
       << CFormat("Variable: %s%s\n", U8(VarName(e)).constData(),
                            U8(VariableSuffix(e, var)).constData());
}

void WritePercentiles(CClimAnalysis& e, ReportFile& rf, const std::vector<double>& values)
{
    // Without climate options both percents are 0, and both lines then show the smallest value.
    const long p1 = e.m_pClimateOptions ? e.m_pClimateOptions->m_CriticalPercentile : 0;
    const long p2 = e.m_pClimateOptions ? e.m_pClimateOptions->m_CriticalPercentile2 : 0;
    const auto shown = [&values](long percent) {
        const std::optional<double> v = ValueAtPercent(values, percent);
        return v ? CFormat("%.2f", *v) : QStringLiteral("NA");
    };
    rf << CFormat("\n%ld%% = %s\n%ld%% = %s\n", p1, U8(shown(p1)).constData(), p2, U8(shown(p2)).constData());
    // The day count is the number of pooled values, the same number the percent columns are
    // divided by.
    rf << CFormat("%ld Days\n     Range        Frequency  Relative %%  Cumulative %%\n"
                            "-------------------------------------------------------\n",
                            static_cast<long>(values.size()));
}

QString Finish(CClimAnalysis& e, ReportFile& rf, const QString& autoSaveName, bool showWindow)
{
    QString sigList;
    e.FormatSIGStationList(&sigList);
    rf << sigList << CFormat("\n%s\n", U8(CClimAnalysis::GetReportStamp()).constData());
    return FinishReport(e, rf, autoSaveName, showWindow,
                        e.m_pWorkingSet->m_SIGStation.trimmed() + QStringLiteral(" - ") + VarName(e) +
                            QStringLiteral(" Frequency Distribution"),
                        QStringLiteral("climatology.html#daily-freqs"));
}

QString ShortNameStem(const CClimAnalysis& e, int var, bool trimmed)
{
    return AutoSaveFileStem(e.m_pClimateOptions ? e.m_pClimateOptions->m_ShortName : QString(), var,
                            trimmed);
}

} // namespace

// Classes start at the whole number at or below the smallest value and are 1 wide while the range
// spans at most 100. The values must be ascending. An empty list still gives ten classes from 0.0,
// each with count 0.
std::vector<FrequencyClass> FrequencyClasses(const std::vector<double>& sorted, int varID)
{
    const double lo = sorted.empty() ? 0.0 : std::floor(sorted.front());
    const double hi = sorted.empty() ? 0.0 : std::ceil(sorted.back());
    const double largest = sorted.empty() ? 0.0 : sorted.back();
    long k = static_cast<long>(hi - lo);
    double w = 1.0;
    // Wider ranges get whole-number widths that keep the table near 100 rows or fewer: a span of
    // 250 gives m = 3, so 83 classes of width 3.
    if (k > 100) {
        const long m = k / 100 + 1;
        w = static_cast<double>(m);
        k = k / m;
    }
    if (varID == 40) {
        w = 0.1;
        k = 10;
    }
    // Classes leave out their upper end, so a largest value on the last bound needs one class
    // more. In the 250 example 83 classes reach only 249 above the start, and the 84th takes the
    // rest. The test must follow the choice of width and count above.
    if (largest >= lo + k * w)
        ++k;
    // A single class would tell nothing, so it is split into tenths: values from 3.2 to 3.7 give
    // ten classes from 3.0 up to 4.0.
    if (k == 1) {
        k = 10;
        w = 0.1;
    }
    std::vector<FrequencyClass> classes;
    size_t next = 0;
    for (long c = 0; c < k; ++c) {
        FrequencyClass fc;
        fc.from = lo + c * w;
        // Only the printed end; counting goes by upper. With width 1 the class shown as 2.0 - 2.9
        // also takes 2.95.
        fc.to = lo + (c + 1) * w - w / 10.0;
        const double upper = lo + (c + 1) * w;
        while (next < sorted.size() && sorted[next] < upper) {
            ++fc.count;
            ++next;
        }
        classes.push_back(fc);
    }
    return classes;
}

QString CClimAnalysis::FrequencyReport(int varIndex, BOOL showWindow)
{
    // Must come before any use of the statistics, which are indexed by this variable without a
    // further check.
    if (!ReportVariableCompiled(*this, varIndex))
        return QString();
    ReportFile rf;
    if (!rf.Open(m_pDatabase))
        return QString();
    CReportOptionsSet options(m_pDatabase);
    options.Open();
    WriteHead(*this, rf, options, varIndex);
    if (m_bCustomInitUsed)
        rf << QStringLiteral("(Calculated using at least one custom yearly init)\n");
    // Read before Close, while the set still stands on its row. No row means 0, the layout with
    // spaces.
    const long delimiter = options.IsEOF() ? 0 : options.m_Delimiter;
    options.Close();

    const std::vector<double> values = ValueSet(*this, varIndex);
    WritePercentiles(*this, rf, values);
    const long n = static_cast<long>(values.size());
    // VarID counts from 1 and varIndex from 0, hence the added 1 when there are no options to ask.
    const int varID = m_pClimateOptions ? m_pClimateOptions->m_VarID : varIndex + 1;
    QByteArray sep = " ";
    if (delimiter == 1)
        sep = "\t";
    else if (delimiter == 2)
        sep = ",";
    else if (delimiter == 3)
        sep = "|";
    long running = 0;
    for (const FrequencyClass& c : FrequencyClasses(values, varID)) {
        running += c.count;
        // Delimiter 0 keeps the columns aligned with six spaces; a positive one puts the single
        // separator between the fields, which keep their padding.
        const QString gap = delimiter > 0 ? QString::fromLatin1(sep) : QStringLiteral("      ");
        rf << CFormat(" %5.1f - %5.1f", c.from, c.to) + gap + CFormat("%6ld", c.count) + gap +
                  Percent("%5.2f", c.count, n) + gap + Percent("%6.2f", running, n) + QLatin1Char('\n');
    }
    return Finish(*this, rf, ShortNameStem(*this, varIndex, false) + QStringLiteral("FrequencyTable.txt"),
                  showWindow);
}

QString CClimAnalysis::PrecipFrequencyReport(int varIndex, BOOL showWindow)
{
    if (!ReportVariableCompiled(*this, varIndex))
        return QString();
    ReportFile rf;
    if (!rf.Open(m_pDatabase))
        return QString();
    CReportOptionsSet options(m_pDatabase);
    options.Open();
    WriteHead(*this, rf, options, varIndex);
    options.Close();
    const CVantrelSet& ws = *m_pWorkingSet;
    rf << CFormat("       %s %ld - %s %ld,  %ld - %ld\n\n", U8(ws.m_StartMonth).constData(),
                            static_cast<long>(ws.m_StartDay), U8(ws.m_EndMonth).constData(),
                            static_cast<long>(ws.m_EndDay), static_cast<long>(ws.m_StartYear),
                            static_cast<long>(ws.m_EndYear));

    // From here on as in FrequencyReport, but with fixed rows and no delimiter choice.
    const std::vector<double> values = ValueSet(*this, varIndex);
    WritePercentiles(*this, rf, values);
    // Each bound is the highest value its row takes, and the row begins just above the bound
    // before it. The rows must stay in ascending order, or the forward walk below would count
    // values in the wrong row.
    static const struct
    {
        double bound;
        const char* label;
    } kRows[] = {{0, "       0           "}, {0.005, "     Trace         "},
                 {0.01, "     0.01          "}, {0.05, "  0.02 - 0.05      "},
                 {0.1, "  0.06 - 0.10      "}, {0.2, "  0.11 - 0.20      "},
                 {0.3, "  0.21 - 0.30      "}, {0.4, "  0.31 - 0.40      "},
                 {0.5, "  0.41 - 0.50      "}, {0.6, "  0.51 - 0.60      "},
                 {0.7, "  0.61 - 0.70      "}, {0.8, "  0.71 - 0.80      "},
                 {0.9, "  0.81 - 0.90      "}, {1.0, "  0.91 - 1.00      "},
                 {1.5, "  1.01 - 1.50      "}, {2.0, "  1.51 - 2.00      "},
                 {2.5, "  2.01 - 2.50      "}, {3.0, "  2.51 - 3.00      "},
                 {3.5, "  3.01 - 3.50      "}, {4.0, "  3.51 - 4.00      "}};
    const long n = static_cast<long>(values.size());
    long running = 0;
    size_t next = 0;
    for (const auto& row : kRows) {
        long count = 0;
        // The bound itself belongs to the row, unlike in FrequencyClasses: 0.1 counts under 0.06 -
        // 0.10, not in the next row.
        while (next < values.size() && values[next] <= row.bound) {
            ++count;
            ++next;
        }
        running += count;
        rf << CFormat("%s %6ld      ", row.label, count) + Percent("%5.2f", count, n) + QStringLiteral("      ") +
                  Percent("%6.2f", running, n) + QLatin1Char('\n');
    }
    // Whatever the walk did not reach lies above 4.00. Adding it brings running to n, so the last
    // cumulative percent is 100.00 whenever there are values.
    const long rest = n - running;
    running += rest;
    rf << CFormat("     > 4.00         %6ld      ", rest) + Percent("%5.2f", rest, n) + QStringLiteral("      ") +
              Percent("%6.2f", running, n) + QLatin1Char('\n');
    return Finish(*this, rf, ShortNameStem(*this, varIndex, true) + QStringLiteral("StatsTable.txt"),
                  showWindow);
}
