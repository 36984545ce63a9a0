/*
 * Writes the data count and statistical summary reports of a compiled engine and runs the reports
 * that each climate option row asks for. A report first checks that its variable is compiled, then
 * reserves a file, adds the shared heading, builds its tables and passes the text to FinishReport.
 * The tables read m_pStats by variable index, period and year, and need finalized buckets, where
 * m_dMean is a mean and m_pValues is ascending. Names and titles come from the row that
 * m_pClimateOptions stands on and from the working set, so both must stay in place while a report
 * is built.
 */
#include "climatology/ClimReports.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/ClimReportFrame.h"
#include "database/CClimateSet.h"
#include "database/CReportOptionsSet.h"
#include "database/CVantrelSet.h"
#include "platform/db/DbException.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Guards all that follows in a report: the helpers below index m_pStats and read m_pWorkingSet
// without checking again. Has comes before the subscript because operator[] does no range check.
// The size test makes sure that a loop up to m_nPeriods stays inside the vector.
bool ReportVariableCompiled(const CClimAnalysis& engine, int varIndex)
{
    if (engine.m_pStats && engine.m_pStats->Has(varIndex) && engine.m_nPeriods > 0 &&
        static_cast<int>((*engine.m_pStats)[varIndex].size()) >= engine.m_nPeriods && engine.m_pWorkingSet)
        return true;
    GetPrompt().Message(CFormat("Error: Variable %d was not compiled for this report.",
                                          varIndex + 1),
                        MsgIcon::Stop);
    return false;
}

// Translates a position in the compiled list into a variable index. It gives -1 both for a bad
// position and for a variable without statistics, and the user has been told in either case.
int ReportVariableAt(const CClimAnalysis& engine, int pos)
{
    if (pos < 0 || pos >= static_cast<int>(engine.m_pVarIndexes.size())) {
        GetPrompt().Message(CFormat("Error: No compiled variable at position %d.", pos),
                            MsgIcon::Stop);
        return -1;
    }
    const int var = engine.m_pVarIndexes[static_cast<size_t>(pos)];
    return ReportVariableCompiled(engine, var) ? var : -1;
}

const char* MonthAbbrev(int month)
{
    static const char* const kNames[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                           "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

namespace {

const QString kDash112 = QString(112, QLatin1Char('-')) + QLatin1Char('\n');
const QString kDash138 = QString(138, QLatin1Char('-')) + QLatin1Char('\n');

// A running extreme with the index of the year that first reached it.
struct Extreme
{
    // Starts at a bound that real values must beat: -10000 for a highest, 10000 for a lowest.
    // Because the comparisons are strict, a tie keeps the earlier year. The year is an index from
    // the first year, not a calendar year.
    double value;
    int year = 0;
    void Higher(double v, int y)
    {
        if (v > value) {
            value = v;
            year = y;
        }
    }
    void Lower(double v, int y)
    {
        if (v < value) {
            value = v;
            year = y;
        }
    }
};

// Reads the working set unchecked, so it may be called only after ReportVariableCompiled has
// succeeded.
QString SigStation(const CClimAnalysis& e) { return e.m_pWorkingSet->m_SIGStation.trimmed(); }
QString VarName(const CClimAnalysis& e)
{
    return e.m_pClimateOptions ? e.m_pClimateOptions->m_VariableName.trimmed() : QString();
}

// The auto-save name of a variable report: the row's ShortName trimmed (a
// copy), or Var<VarID> when it would leave the folder.
QString AutoSaveStem(const CClimAnalysis& e, int varIndex, bool trimmed)
{
    return AutoSaveFileStem(e.m_pClimateOptions ? e.m_pClimateOptions->m_ShortName : QString(),
                            varIndex, trimmed);
}

// Sums the value counts of all periods, which the summary report prints as the observations used.
long ObservationCount(const CClimAnalysis& e, int var)
{
    long total = 0;
    for (int p = 0; p < e.m_nPeriods; ++p)
        total += (*e.m_pStats)[var][static_cast<size_t>(p)].m_nCount;
    return total;
}

QString VariableLine(const CClimAnalysis& e, int var)
{
    const char* suffix = " ";
    if (e.m_bDailyExtremes)
        suffix = e.m_bHighIsCritical[var] ? " - Daily Max" : " - Daily Min";
    QString line = CFormat("Variable: %s%s\n", U8(VarName(e)).constData(), suffix);
    if (e.m_bCustomInitUsed)
        line += QStringLiteral("(Calculated using at least one custom yearly init)\n");
    return line;
}

int PeriodLengthValue(const CClimAnalysis& e)
{
    // "28 (Monthly)" counts as 28.
    const QString text = e.m_pWorkingSet->m_PeriodLength.trimmed();
    // Digits are gathered from the left up to the first other character: 2, then 2 * 10 + 8 = 28.
    // Text that doesn't start with a digit gives 0. The result is used only in table headings.
    int n = 0;
    for (QChar c : text) {
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

// Builds the totals tables: one row per period, one per month from the same buckets, and a closing
// season row. A period counts wholly toward the month it begins in, even when its days run into
// the next one.
QString TotalsBody(const CClimAnalysis& e, int var, double fraction)
{
    const std::vector<CPeriodStats>& stats = (*e.m_pStats)[var];
    const int len = PeriodLengthValue(e);
    QString out;
    out += QStringLiteral("                                           Mean, Median, Standard Deviation and Extreme Values\n");
    out += CFormat("\n         %d-Day and Monthly Period Mean Totals                            %d-Day and Monthly Extreme Values\n\n",
                             len, len);
    out += QStringLiteral("Period   No.   Mean    Std.   Critical  Highest      Lowest     |                Avg.     Std   Median   Period\n");
    out += QStringLiteral("Begins  Years  Total   Dev.   Pcntile   Tot, Year    Tot, Year  |   High, Year   High     Dev.   High    Begins\n");
    out += kDash112;
    for (int p = 0; p < e.m_nPeriods; ++p) {
        const CPeriodStats& ps = stats[static_cast<size_t>(p)];
        const int m = ps.m_dtStart.GetMonth(), d = ps.m_dtStart.GetDay();
        out += CFormat(" %02d/%02d  ", m, d) + ps.FormatTotalsRow(fraction) +
               CFormat("   %02d/%02d\n", m, d);
    }
    out += QStringLiteral("         No.   Mean    Std.   Critical  Highest      Lowest     |                Avg.     Std   Median\n");
    out += QStringLiteral("Month   Years  Total   Dev.   Pcntile   Tot, Year    Tot, Year  |   High, Year   High     Dev.   High     Month\n");
    out += kDash112;

    const int startYear = e.m_pWorkingSet->m_StartYear;
    const int years = stats.front().m_nYears;
    const int firstYear = stats.front().m_nFirstYear;
    // Takes each period's total as a single value, dated 1 January of its year, so the season row
    // describes period totals rather than daily values.
    CPeriodStats season(DateTime(startYear, 1, 1, 13, 0, 0),
                        DateTime(static_cast<int>(e.m_pWorkingSet->m_EndYear), 1, 1, 13, 0, 0));
    for (int month = 1; month <= 12; ++month) {
        // Integer arithmetic gives 31 * 8 / 10 = 24, 30 * 8 / 10 = 24 and 28 * 8 / 10 = 22. The
        // test below is strict, so a year needs at least 25 days of values in January or April and
        // 23 in February before its monthly total counts.
        const int minDays = kDaysInMonth[month] * 8 / 10;
        CStatBucket high, totals;
        Extreme hiVal{-10000.0}, hiTot{-10000.0}, loTot{10000.0};
        for (int y = 0; y < years; ++y) {
            long days = 0;
            double total = 0.0, yearHigh = 0.0;
            bool any = false;
            for (int p = 0; p < e.m_nPeriods; ++p) {
                const CPeriodStats& ps = stats[static_cast<size_t>(p)];
                if (ps.m_dtStart.GetMonth() != month)
                    continue;
                const CStatBucket& b = ps.m_pBuckets[static_cast<size_t>(y)];
                // A period without values has no total: not a total of 0.
                if (b.m_nCount <= 0 || b.m_pValues.empty())
                    continue;
                // Finalize replaced the sum by the mean, so the sum is recovered here: 14 values
                // with a mean of 0.5 total 7.
                const double periodTotal = b.m_nCount * b.m_dMean;
                days += b.m_nCount;
                total += periodTotal;
                season.Add(periodTotal, DateTime(startYear + y, 1, 1, 13, 0, 0));
                // The values are ascending, so the last one is the period's highest.
                const double top = b.m_pValues.back();
                // The first period with values sets the high outright; comparing it with the
                // initial 0 would hide a high below zero.
                yearHigh = any ? std::max(yearHigh, top) : top;
                any = true;
            }
            // A year with few days still counts toward the highest values, but its total would be
            // too low to compare with full months, so totals need more than minDays.
            if (days > 0) {
                high.Add(yearHigh);
                hiVal.Higher(yearHigh, y);
                if (days > minDays) {
                    hiTot.Higher(total, y);
                    loTot.Lower(total, y);
                    totals.Add(total);
                }
            }
        }
        // Both buckets must be finalized before printing: the mean, the deviation and the sorted
        // values don't exist until then.
        high.Finalize();
        totals.Finalize();
        // A month prints only if at least one year had enough days. Such a year also added a high,
        // so both buckets hold values and the percentile and median dereferenced below exist.
        if (totals.m_nCount < 1)
            continue;
        out += CFormat(
            " %3s     %3d  %6.3f  %6.3f  %6.3f  %5.2f  %4d  %5.2f  %4d     %5.2f  %4d  %6.3f  %6.3f  %6.3f    %3s\n",
            MonthAbbrev(month), totals.m_nCount, totals.m_dMean, totals.GetStdDev(),
            *PercentileOfSorted(totals.m_pValues, fraction), hiTot.value, firstYear + hiTot.year,
            loTot.value, firstYear + loTot.year, hiVal.value, firstYear + hiVal.year, high.m_dMean,
            high.GetStdDev(), *LowerMedianOfSorted(high.m_pValues), MonthAbbrev(month));
    }
    out += kDash112;
    out += QStringLiteral("Season\nTotals  ");
    // Must come before the formatting, because until Compute the season holds sums instead of a
    // mean and deviation.
    season.Compute();
    out += season.FormatTotalsRow(fraction) + QStringLiteral("   Totals\n");
    return out;
}

// Builds the means tables: one row per period, then one per month with yearly averages, highs and
// lows. As in the totals, a period belongs to the month it begins in, but here a year with even
// one value counts.
QString MeansBody(const CClimAnalysis& e, int var, double fraction)
{
    const std::vector<CPeriodStats>& stats = (*e.m_pStats)[var];
    const int len = PeriodLengthValue(e);
    // Indexes 37 and 38, which are VarID 38 and 39, use the whole-number rows. Index 39 uses two
    // decimals.
    const bool whole = var == 37 || var == 38;
    const bool gsi = var == 39;
    QString out;
    out += QStringLiteral("                                           Mean, Median, Standard Deviation and Extreme Values\n");
    out += CFormat("\n         %d-Day and Monthly Period Means                                        %d-Day and Monthly Extreme Values\n\n",
                             len, len);
    out += QStringLiteral("Period   No.          Std.  Critical Highest      Lowest     |                Avg.    Std  Median               Avg.   Std   Median Period\n");
    out += QStringLiteral("Begins  Years  Mean   Dev.  Pcntile  Avg, Year    Avg, Year  |   High, Year   High    Dev.  High    Low, Year   Low    Dev.    Low  Begins\n");
    out += kDash138;
    for (int p = 0; p < e.m_nPeriods; ++p) {
        const CPeriodStats& ps = stats[static_cast<size_t>(p)];
        const int m = ps.m_dtStart.GetMonth(), d = ps.m_dtStart.GetDay();
        const QString row = whole ? ps.FormatMeansRowWhole(fraction) : ps.FormatMeansRow(fraction, gsi);
        out += CFormat(" %02d/%02d  ", m, d) + row + CFormat("   %02d/%02d\n", m, d);
    }
    out += QStringLiteral("\n         No.          Std.           Highest      Lowest     |                Avg.    Std  Median               Avg.   Std   Median\n");
    out += QStringLiteral("Month   Years  Mean   Dev.           Avg, Year    Avg, Year  |   High, Year   High    Dev.  High    Low, Year   Low    Dev.    Low   Month\n");
    out += kDash138;

    const int years = stats.front().m_nYears;
    const int firstYear = stats.front().m_nFirstYear;
    for (int month = 1; month <= 12; ++month) {
        // The per-year arrays restart for each month and are indexed by year from firstYear. They
        // collect across all periods of the month, since the yearly average and extremes can be
        // settled only after the last of them.
        std::vector<long> yearDays(static_cast<size_t>(years), 0);
        std::vector<double> yearSum(static_cast<size_t>(years), 0.0);
        std::vector<double> yearHigh(static_cast<size_t>(years), 0.0);
        std::vector<double> yearLow(static_cast<size_t>(years), 0.0);
        long monthDays = 0;
        double monthSum = 0.0;
        for (int p = 0; p < e.m_nPeriods; ++p) {
            const CPeriodStats& ps = stats[static_cast<size_t>(p)];
            if (ps.m_dtStart.GetMonth() != month)
                continue;
            for (int y = 0; y < years; ++y) {
                const CStatBucket& b = ps.m_pBuckets[static_cast<size_t>(y)];
                if (b.m_nCount <= 0 || b.m_pValues.empty())
                    continue;
                const size_t i = static_cast<size_t>(y);
                // No days so far means that the arrays still hold placeholder zeros, so the first
                // period's extremes are taken as they are. Later periods are compared with them.
                if (yearDays[i] == 0) {
                    yearHigh[i] = b.m_pValues.back();
                    yearLow[i] = b.m_pValues.front();
                } else {
                    yearHigh[i] = std::max(yearHigh[i], b.m_pValues.back());
                    yearLow[i] = std::min(yearLow[i], b.m_pValues.front());
                }
                yearDays[i] += b.m_nCount;
                yearSum[i] += b.m_nCount * b.m_dMean;
                monthDays += b.m_nCount;
                monthSum += b.m_nCount * b.m_dMean;
            }
        }
        CStatBucket high, low;
        Extreme hiAvg{-10000.0}, loAvg{10000.0}, hiVal{-10000.0}, loVal{10000.0};
        int seen = 0;
        for (int y = 0; y < years; ++y) {
            const size_t i = static_cast<size_t>(y);
            if (yearDays[i] <= 0)
                continue;
            ++seen;
            // Weighted by days, not an average of period means: 10 days with a mean of 20 and 5
            // days with a mean of 50 give 450 / 15 = 30.
            const double avg = yearSum[i] / yearDays[i];
            hiAvg.Higher(avg, y);
            loAvg.Lower(avg, y);
            low.Add(yearLow[i]);
            loVal.Lower(yearLow[i], y);
            high.Add(yearHigh[i]);
            hiVal.Higher(yearHigh[i], y);
        }
        // Years without values were passed over above; if that was all of them, the month has no
        // row. Past this point both buckets hold a value, so their medians exist.
        if (seen == 0)
            continue;
        // With a single value the sum is already the mean and the variance stays 0, which avoids
        // dividing by monthDays - 1 = 0.
        double mean = monthSum, variance = 0.0;
        if (monthDays > 1) {
            mean = monthSum / monthDays;
            // The spread is that of every single value in the month around the overall mean, not
            // of the yearly averages. It takes a second pass because that mean has to be known
            // first. The values 10, 20 and 30 give a sum of squares of 200, a variance of 100 and
            // a deviation of 10.
            double sq = 0.0;
            for (int p = 0; p < e.m_nPeriods; ++p) {
                const CPeriodStats& ps = stats[static_cast<size_t>(p)];
                if (ps.m_dtStart.GetMonth() != month)
                    continue;
                for (int y = 0; y < years; ++y)
                    for (double v : ps.m_pBuckets[static_cast<size_t>(y)].m_pValues)
                        sq += (v - mean) * (v - mean);
            }
            variance = sq / (monthDays - 1);
        }
        high.Finalize();
        low.Finalize();
        // The three formats share one argument list, so their conversions must keep the same order
        // and types. The gap after the deviation stands where the period rows have the critical
        // percentile, which months don't print.
        const char* format =
            gsi ? " %3s     %3d  %5.2f %5.2f        %5.2f %4d  %5.2f %4d     %5.2f %4d  %5.2f %5.2f %5.2f %5.2f %4d  %5.2f %5.2f %5.2f   %3s\n"
            : whole
                ? " %3s     %3d  %5.0f  %5.0f         %5.0f  %4d  %5.0f  %4d     %5.0f  %4d  %5.0f  %5.0f  %5.0f  %5.0f  %4d  %5.0f  %5.1f  %5.0f    %3s\n"
                : " %3s     %3d  %5.1f  %5.1f         %5.1f  %4d  %5.1f  %4d     %5.1f  %4d  %5.1f  %5.1f  %5.1f  %5.1f  %4d  %5.1f  %5.1f  %5.1f    %3s\n";
        out += CFormat(format, MonthAbbrev(month), seen, mean, std::sqrt(variance),
                                 hiAvg.value, firstYear + hiAvg.year, loAvg.value,
                                 firstYear + loAvg.year, hiVal.value, firstYear + hiVal.year,
                                 high.m_dMean, high.GetStdDev(), *LowerMedianOfSorted(high.m_pValues),
                                 loVal.value, firstYear + loVal.year, low.m_dMean, low.GetStdDev(),
                                 *LowerMedianOfSorted(low.m_pValues), MonthAbbrev(month));
    }
    return out;
}

} // namespace

// Tabulates how many values each period has in each year, with totals per row and column. An empty
// result means that the variable was not compiled, that no file could be reserved or that the text
// could not be written.
QString CClimAnalysis::DataCountReport(int varIndex, BOOL showWindow)
{
    if (!ReportVariableCompiled(*this, varIndex))
        return QString();
    ReportFile rf;
    if (!rf.Open(m_pDatabase))
        return QString();
    CReportOptionsSet options(m_pDatabase);
    options.Open();
    rf << QStringLiteral("Vantrel Data Count Report\n") << ReportPrintedLines(*this)
       << ReportHeaderBlock(*this, options);
    // Copied while the options set is open, because the rows are built after it closes. Without an
    // options row the delimiter is 0, which gives padded columns.
    const long delimiter = options.IsEOF() ? 0 : options.m_Delimiter;
    const bool delimited = delimiter == 1 || delimiter == 3 || delimiter == 4;
    // Kept as a named byte array because the formats below take its raw pointer, which must stay
    // valid through all the rows.
    const QByteArray d = U8(ReportDelimiter(delimiter));
    rf << CFormat("\nVariable: %s\n", U8(VarName(*this)).constData());
    if (m_bCustomInitUsed)
        rf << QStringLiteral("(Calculated using at least one custom yearly init)\n");
    options.Close();

    const int startYear = m_pWorkingSet->m_StartYear;
    // Both end years count, so 1990 to 1999 gives 10. An end before the start gives no year
    // columns rather than a negative size for the totals vector.
    const int years = std::max(0, static_cast<int>(m_pWorkingSet->m_EndYear) - startYear + 1);
    const std::vector<CPeriodStats>& stats = (*m_pStats)[varIndex];
    const QString six(6, QLatin1Char(' '));
    QString line = QStringLiteral("Period           Year\n");
    for (int k = 0; k < years; ++k)
        line += six;
    line += QStringLiteral("                  Total #          Total #\nBegins         ");
    for (int k = 0; k < years; ++k)
        line += CFormat("%6ld", static_cast<long>(startYear + k));
    line += QStringLiteral("    Years         Observations\n---------------");
    for (int k = 0; k < years; ++k)
        line += QStringLiteral("------");
    line += QStringLiteral("------------------------------------\n");
    rf << line;

    std::vector<long> yearTotals(static_cast<size_t>(years), 0);
    long grand = 0;
    for (int p = 0; p < m_nPeriods; ++p) {
        const CPeriodStats& ps = stats[static_cast<size_t>(p)];
        QString row = delimited ? CFormat("%02d/%02d%s", ps.m_dtStart.GetMonth(),
                                                    ps.m_dtStart.GetDay(), d.constData())
                                : CFormat(" %02d/%02d         ", ps.m_dtStart.GetMonth(),
                                                    ps.m_dtStart.GetDay());
        long withData = 0, observations = 0;
        for (int k = 0; k < years; ++k) {
            // The columns follow the working set's years while buckets start at the period's own
            // first year. With columns from 1990 and buckets from 1992, column 5 is 1995 and reads
            // bucket 3. A year outside the buckets counts as 0.
            const int y = startYear + k - ps.m_nFirstYear;
            const long n = y >= 0 && y < ps.m_nYears ? ps.m_pBuckets[static_cast<size_t>(y)].m_nCount : 0;
            if (n >= 1) {
                row += CFormat("%6ld", n);
                if (delimited)
                    row += QString::fromUtf8(d);
                ++withData;
                observations += n;
            } else {
                // A year without values leaves its cell blank instead of printing 0, but still
                // writes the delimiter or the six blanks so that later columns stay aligned.
                row += delimited ? QString::fromUtf8(d) : six;
            }
            yearTotals[static_cast<size_t>(k)] += n;
            grand += n;
        }
        row += delimited ? CFormat(" %s%6ld%s%8ld\n", d.constData(), withData,
                                             d.constData(), observations)
                         : CFormat("   %6ld         %8ld\n", withData, observations);
        rf << row;
    }
    line = QStringLiteral("\n Total         ");
    for (int k = 0; k < years; ++k) {
        line += CFormat("%6ld", yearTotals[static_cast<size_t>(k)]);
        if (delimited)
            line += QString::fromUtf8(d);
    }
    // The delimited form leaves the years column empty, because the number of years with data is
    // not added up over periods.
    line += delimited ? CFormat(" %s      %s%8ld\n", d.constData(), d.constData(), grand)
                      : CFormat("                  %8ld\n", grand);
    rf << line << QStringLiteral("\n");
    QString sigList;
    FormatSIGStationList(&sigList);
    rf << sigList;
    // Variables from index 45 on have their own count of processed records.
    const long records = varIndex >= 45 ? m_nUserVarRecords : m_nRecordsProcessed;
    rf << CFormat("\n%ld weather observations used. %ld records processed.\n%s", grand,
                            records, U8(GetReportStamp()).constData());
    return FinishReport(*this, rf,
                        AutoSaveStem(*this, varIndex, false) + QStringLiteral("DataCount.txt"),
                        showWindow, SigStation(*this) + QStringLiteral(" - ") + VarName(*this) +
                                        QStringLiteral(" - Data Count"),
                        QStringLiteral("climatology.html#data-count"));
}

namespace {

// Shared by both summary reports; totals selects the table body, the record count and the file
// name. The compiled check comes before the file is reserved, so a refused report leaves no
// reserved name behind.
QString SummaryReport(CClimAnalysis& e, int var, bool showWindow, double fraction, bool totals)
{
    if (!ReportVariableCompiled(e, var))
        return QString();
    ReportFile rf;
    if (!rf.Open(e.m_pDatabase))
        return QString();
    CReportOptionsSet options(e.m_pDatabase);
    options.Open();
    rf << QStringLiteral("Vantrel Statistical Summary Report\n") << ReportPrintedLines(e)
       << ReportHeaderBlock(e, options) << VariableLine(e, var);
    rf << (totals ? TotalsBody(e, var, fraction) : MeansBody(e, var, fraction));
    QString sigList;
    e.FormatSIGStationList(&sigList);
    rf << sigList;
    const long records = !totals && var >= 45 ? e.m_nUserVarRecords : e.m_nRecordsProcessed;
    rf << CFormat("\n%ld weather observations used. %ld records processed.\n%s",
                            ObservationCount(e, var), records,
                            U8(CClimAnalysis::GetReportStamp()).constData());
    options.Close();
    // The totals report has one fixed file name whatever the variable, so a second one saved to
    // the same folder has the same target path. The means report is named after its variable.
    const QString name = totals ? QStringLiteral("precipTable.txt")
                                : AutoSaveStem(e, var, true) + QStringLiteral("StatsTable.txt");
    return FinishReport(e, rf, name, showWindow,
                        SigStation(e) + QStringLiteral(" - ") + VarName(e) +
                            QStringLiteral(" - Statistics Table"),
                        QStringLiteral("climatology.html#stats-table"));
}

} // namespace

// The critical fraction is a share of 1, not a percentage: 0.9 stands for the 90th percentile.
QString CClimAnalysis::SummaryStatsTotalsReport(int varIndex, BOOL showWindow, double criticalFraction)
{
    return SummaryReport(*this, varIndex, showWindow, criticalFraction, true);
}

QString CClimAnalysis::SummaryStatsMeansReport(int varIndex, BOOL showWindow, double criticalFraction)
{
    return SummaryReport(*this, varIndex, showWindow, criticalFraction, false);
}

// Runs the reports of each option row in turn. Returns 1 when a graph document was made and has
// taken over the engine, so the caller must no longer treat the engine as its own, and 0
// otherwise.
int CClimAnalysis::RunClimatologyReports(CClimateSet* options)
{
    // The reports take the variable's names from this set's current row, so it is stored before
    // any of them runs and must not be moved while one is being built.
    m_pClimateOptions = options;
    if (!options || !options->IsOpen())
        return 0;
    CPeriodDoc* graphDoc = nullptr;
    // A database error ends the run after telling the user; whether a graph
    // took the engine is still reported.
    try {
        for (options->MoveFirst(); !options->IsEOF(); options->MoveNext()) {
            // VarID counts from 1, while the statistics are indexed from 0.
            const int var = options->m_VarID - 1;
            if (options->m_StatsTable) {
                // The option row holds a percentage, so 90 becomes the 0.9 that the percentile
                // lookup expects.
                const double fraction = options->m_CriticalPercentile / 100.0;
                // VarID 9 is index 8 and is summed over periods and months instead of averaged;
                // further down it also gets its own frequency report.
                if (options->m_VarID == 9)
                    SummaryStatsTotalsReport(8, 1, fraction);
                else
                    SummaryStatsMeansReport(var, 1, fraction);
            }
            // The first graph makes the graph document, which then owns the
            // engine; later ones add windows to it.
            if (options->m_StatsGraph)
                graphDoc = ShowStatsGraph(graphDoc, var, options->m_OptionType,
                                          m_pdOptions.m_nCompiledPeriods);
            // The returned path is not looked at: a data count that can't be written has already
            // been reported or counted, and the remaining reports still run.
            if (options->m_DataCount)
                DataCountReport(var, 1);
            if (options->m_DailyFreqs) {
                if (options->m_VarID == 9)
                    PrecipFrequencyReport(8, 1);
                else
                    FrequencyReport(var, 1);
            }
        }
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    // Also reached after a database error, so a graph made from an earlier row still hands over
    // the engine.
    if (graphDoc) {
        m_bOwnsStats = 0;
        return 1;
    }
    return 0;
}
