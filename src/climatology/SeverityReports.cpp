/*
 * Writes the seasonal severity reports, which measure how far and how often a variable goes beyond
 * a percentile of its own values. Both entry points turn a list position into a variable index and
 * run a temporary SeverityRun, whose Write looks up the name, finds the threshold, and sends
 * heading, body and closing lines to a report file. The list body prints a line per departure with
 * running totals by year; the summary body gathers the departures into year and month tables and
 * rates the years against an average year. The threshold and the delimiter settings are shared
 * state that Write must fill before it builds the texts.
 */
#include "climatology/CClimAnalysis.h"
#include "climatology/ClimReportFrame.h"
#include "climatology/ClimReports.h"
#include "database/CClimateSet.h"
#include "database/CReportOptionsSet.h"
#include "database/CVantrelSet.h"
#include "platform/text/CFormat.h"
#include "platform/text/NoValue.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

const QString kDash65 = QString(65, QLatin1Char('-')) + QLatin1Char('\n');
// Seven characters of row label, as in " Year |", plus twelve month columns of eight make 103.
const QString kDash103 = QString(103, QLatin1Char('-')) + QLatin1Char('\n');
const QString kDash84 = QString(84, QLatin1Char('-')) + QLatin1Char('\n');
// Each month name is right-aligned in eight characters, the width of the "%8.2f" and "%8.0f" cells
// printed below it. Changing one width means changing the other, and the rule length too.
const QString kMonths =
    QStringLiteral("     Jan     Feb     Mar     Apr     May     Jun     Jul     Aug     Sep     Oct     Nov     Dec\n");

// The comparison is strict: with a threshold of 50.0, a value of exactly 50.0 is no departure in
// either direction. A true result also guarantees that the threshold holds a value, which lets the
// callers dereference it.
bool IsDeparture(double v, const std::optional<double>& threshold, bool lessThan)
{
    if (!threshold)
        return false;
    return lessThan ? v < *threshold : v > *threshold;
}

// State of one report run. The first four members are filled by position in the brace initialisers
// at the end of the file, so their order must not change. It refers to the analysis without owning
// it, and so must not outlive it.
struct SeverityRun
{
    CClimAnalysis& e;
    int var;
    double percentile;
    bool lessThan;
    // None when the variable has no values: then nothing departs.
    std::optional<double> threshold{};
    long n = 0;
    QString name{};
    QString d{};
    bool delimited = false;

    // The outer vector goes by period of the year, and each period holds one bucket per year. A
    // value is therefore reached as Stats()[period].m_pBuckets[year index].
    const std::vector<CPeriodStats>& Stats() const { return (*e.m_pStats)[var]; }
    // Taken from the first period and used to index the buckets of the others, so the variable
    // needs at least one period, and every period as many buckets as the first.
    int Years() const { return Stats().front().m_nYears; }
    int FirstYear() const { return Stats().front().m_nFirstYear; }

    // A year without any value of the variable has no weather: it is not a
    // year without departures.
    bool HasWeather(int y) const
    {
        for (const CPeriodStats& ps : Stats())
            if (!ps.m_pBuckets[static_cast<size_t>(y)].m_pValues.empty())
                return true;
        return false;
    }

    // Pools the values of all years and periods into one bucket, so that one threshold serves the
    // whole report. The count is kept in n for the closing line. Finalize must run before
    // PercentileOfSorted, which relies on ordered values. A percentile of 90 is passed on as 0.90.
    void FindThreshold()
    {
        CStatBucket all;
        for (int y = 0; y < Years(); ++y)
            for (const CPeriodStats& ps : Stats())
                for (double v : ps.m_pBuckets[static_cast<size_t>(y)].m_pValues)
                    all.Add(v);
        n = all.m_nCount;
        all.Finalize();
        threshold = PercentileOfSorted(all.m_pValues, percentile / 100.0);
    }

    // Reads name and threshold, so it must follow the name lookup and FindThreshold in Write.
    // Without a threshold the percentile line shows NA.
    QString Heading(CReportOptionsSet& options)
    {
        QString out = QStringLiteral("Vantrel Seasonal Severity Report\n") + ReportPrintedLines(e) +
                      ReportHeaderBlock(e, options);
        // The suffix matters just for daily extremes, where the critical end of the variable
        // decides whether the daily maximum or minimum was used.
        const char* suffix = " ";
        if (e.m_bDailyExtremes)
            suffix = e.m_bHighIsCritical[var] ? " - Daily Max" : " - Daily Min";
        out += CFormat("Variable: %s%s\n", U8(name).constData(), suffix);
        if (e.m_bCustomInitUsed)
            out += QStringLiteral("(Calculated using at least one custom yearly init)\n");
        out += QStringLiteral("\n");
        const QString value = threshold ? CFormat("%.2f", *threshold) : QStringLiteral("NA");
        out += CFormat("    %s Values %s %.2fth Percentile Value of %s\n\n",
                                 U8(name).constData(), lessThan ? "Less Than" : "Greater Than",
                                 percentile, U8(value).constData());
        return out;
    }

    // Lists the departures year by year, with the total and the day count starting again at zero
    // in each year. With a threshold of 50 and "greater than", the values 53 and 55 give the rows
    // 3.00 with count 1 and 8.00 with count 2. The date shown is the start of the period, so
    // several values within one period carry the same date.
    QString ListBody() const
    {
        QString out = QStringLiteral("   Period                     Cumulative     Number of Days\n"
                                     "   Begins         Value       Departure\t  Exceeded (per Year)\n");
        // Held for the whole function because the constData pointers passed to CFormat point into
        // it.
        const QByteArray dl = U8(d);
        for (int y = 0; y < Years(); ++y) {
            out += kDash65 + CFormat("                             %d\n", FirstYear() + y) + kDash65;
            if (!HasWeather(y)) {
                out += QStringLiteral("   no weather\n");
                continue;
            }
            double cumulative = 0.0;
            int count = 0;
            for (const CPeriodStats& ps : Stats())
                for (double v : ps.m_pBuckets[static_cast<size_t>(y)].m_pValues) {
                    if (!IsDeparture(v, threshold, lessThan))
                        continue;
                    ++count;
                    // The sum keeps its sign: in a "less than" report each term is negative. All
                    // terms of a run have the same sign, so taking fabs of the total when printing
                    // loses nothing.
                    cumulative += v - *threshold;
                    const int m = ps.m_dtStart.GetMonth(), day = ps.m_dtStart.GetDay();
                    const int year = ps.m_nFirstYear + y;
                    out += delimited
                               ? CFormat(" %02d/%02d/%d%s%9.2f%s%12.2f%s%d\n", m, day, year,
                                                   dl.constData(), v, dl.constData(),
                                                   std::fabs(cumulative), dl.constData(), count)
                               : CFormat(" %02d/%02d/%d   %9.2f     %12.2f           %d\n", m,
                                                   day, year, v, std::fabs(cumulative), count);
                }
        }
        return out;
    }

    // Fills a table of departure buckets in one pass, finalizes it, and then prints four tables
    // from it: departure sums, departure days, averages by month, and annual ratings. The last is
    // replaced by an error line when there are no departure days.
    QString SummaryBody() const
    {
        const int years = Years();
        // [year][month 0..11, 12 the whole year]; row `years` all years.
        std::vector<std::vector<CStatBucket>> table(static_cast<size_t>(years + 1),
                                                    std::vector<CStatBucket>(13));
        for (int y = 0; y < years; ++y)
            for (const CPeriodStats& ps : Stats())
                for (double v : ps.m_pBuckets[static_cast<size_t>(y)].m_pValues) {
                    if (!IsDeparture(v, threshold, lessThan))
                        continue;
                    // Stored as a distance, so the tables below work the same for both directions:
                    // with a threshold of 50, the values 47 and 53 each give 3 in their own kind
                    // of report.
                    const double dep = std::fabs(*threshold - v);
                    // A period counts wholly towards the month it starts in: values of a period
                    // from 28 June to 4 July all go under June.
                    const size_t m = static_cast<size_t>(ps.m_dtStart.GetMonth() - 1);
                    table[static_cast<size_t>(y)][m].Add(dep);
                    table[static_cast<size_t>(years)][m].Add(dep);
                    // Column 12 is filled for the single years but not for the all-years row, so
                    // table[years][12] stays empty. The annual ratings add up the yearly cells
                    // instead.
                    table[static_cast<size_t>(y)][12].Add(dep);
                }
        // The buckets must be finalized after the last Add, because the code below reads m_dMean.
        for (auto& row : table)
            for (CStatBucket& b : row)
                b.Finalize();
        // Empty in fixed-width mode, so the same code can append it after each cell in both modes.
        const QString sep = delimited ? d : QString();
        auto yearLabel = [&](int y) { return CFormat(" %d |", FirstYear() + y) + sep; };

        QString out = QStringLiteral("                                    Departure Values Table\n"
                                     "                      Cumulative Departure Values by Year by Month\n") +
                      kDash103 + QStringLiteral(" Year |") + kMonths + kDash103;
        // Worked out once per year, since HasWeather scans the periods and the cells below would
        // repeat that scan for each month.
        std::vector<bool> weather(static_cast<size_t>(years));
        for (int y = 0; y < years; ++y)
            weather[static_cast<size_t>(y)] = HasWeather(y);
        // A cell of a year without weather has no value.
        auto cell = [&](int y, int m, bool days) {
            const CStatBucket& b = table[static_cast<size_t>(y)][static_cast<size_t>(m)];
            std::optional<double> value;
            // The departure sum is rebuilt as count times mean: 4 departures with a mean of 2.5
            // give 10.00. A month without values in a year that has weather elsewhere shows zero,
            // not the no-value text.
            if (weather[static_cast<size_t>(y)])
                value = days ? b.m_nCount : b.m_nCount * b.m_dMean;
            return FormatOrNoValue(days ? "%8.0f" : "%8.2f", value) + sep;
        };
        for (int y = 0; y < years; ++y) {
            out += yearLabel(y);
            for (int m = 0; m < 12; ++m)
                out += cell(y, m, false);
            out += QLatin1Char('\n');
        }
        out += QStringLiteral("\n\n                                 Days of Departure Table\n"
                              "                        Number of Departure Days by Year by Month\n") +
               kDash103 + QStringLiteral(" Year |") + kMonths + kDash103;
        for (int y = 0; y < years; ++y) {
            out += yearLabel(y);
            for (int m = 0; m < 12; ++m)
                out += cell(y, m, true);
            out += QLatin1Char('\n');
        }
        out += QStringLiteral("\n\n                                    Average Table\n"
                              "                  Average Cumulative Departure and Departure Days by Month\n") +
               kDash103 + QStringLiteral("  Avg |") + kMonths + kDash103;
        const std::vector<CStatBucket>& all = table[static_cast<size_t>(years)];
        out += QStringLiteral("Depart|") + sep;
        // A month without departure days has no average departure.
        for (int m = 0; m < 12; ++m) {
            const CStatBucket& b = all[static_cast<size_t>(m)];
            // The all-years cell pools the departures of that month over the years, so the divisor
            // is the number of departures and not the number of years.
            out += FormatOrNoValue("%8.2f", MeanOf(b.m_nCount * b.m_dMean, b.m_nCount)) + sep;
        }
        out += QStringLiteral("\n Days |") + sep;
        for (int m = 0; m < 12; ++m)
            out += CFormat("%8d", all[static_cast<size_t>(m)].m_nCount) + sep;
        out += QLatin1Char('\n');
        out += QStringLiteral("\n\n                                Annual Ratings Table\n"
                              "                        Totals and Ratings for Departure by Year\n") +
               kDash84 + QStringLiteral("                      Totals        |             Rating Factors\n") +
               kDash84 +
               QStringLiteral(" Year |    Departure   |   Days   |   Departure   |   Days   |   Departure x Days                \n") +
               kDash84;
        // The average year is of the years with weather, departures or not.
        long totalDays = 0;
        double totalDeparture = 0.0;
        int weatherYears = 0;
        for (int y = 0; y < years; ++y) {
            const CStatBucket& b = table[static_cast<size_t>(y)][12];
            totalDays += b.m_nCount;
            totalDeparture += b.m_nCount * b.m_dMean;
            weatherYears += weather[static_cast<size_t>(y)] ? 1 : 0;
        }
        // Must come before the divisions: one departure day means that at least one year has
        // weather, so weatherYears is above zero from here on.
        if (totalDays <= 0)
            return out + QStringLiteral("\n    Error: No days encountered.\n");
        // With three years of weather and a total departure of 30 the average is 10.00. A fourth
        // year without weather does not pull it down to 7.50.
        const double avgDeparture = totalDeparture / weatherYears;
        const double avgDays = static_cast<double>(totalDays) / weatherYears;
        for (int y = 0; y < years; ++y) {
            const CStatBucket& b = table[static_cast<size_t>(y)][12];
            // These stay empty for a year without weather, so its row prints the no-value text in
            // all five columns.
            std::optional<double> dep, days, fd, fn, fdn;
            if (weather[static_cast<size_t>(y)]) {
                dep = b.m_nCount * b.m_dMean;
                days = b.m_nCount;
                fd = ShareOf(*dep, avgDeparture);
                fn = ShareOf(*days, avgDays);
                // The combined rating exists only when both factors do.
                if (fd && fn)
                    fdn = *fd * *fn;
            }
            const QString parts[] = {FormatOrNoValue("%8.2f", dep), FormatOrNoValue("%6.0f", days),
                                     FormatOrNoValue("%7.2f", fd), FormatOrNoValue("%6.2f", fn),
                                     FormatOrNoValue("%6.2f", fdn)};
            // Here the delimiter goes before each part, while the month tables above put it after
            // each cell. Fixed-width rows use spacing of their own instead.
            if (delimited) {
                out += CFormat(" %d |", FirstYear() + y);
                for (const QString& part : parts)
                    out += d + part;
            } else {
                out += CFormat(" %d |    ", FirstYear() + y) + parts[0] + QStringLiteral("    ") + parts[1] +
                       QStringLiteral("        ") + parts[2] + QStringLiteral("      ") + parts[3] +
                       QStringLiteral("       ") + parts[4];
            }
            out += QLatin1Char('\n');
        }
        return out;
    }

    // Runs the steps in the order they depend on: name, threshold, open file, delimiter settings,
    // then heading and body. The working set must be present, because its database and station
    // text are used without a test.
    void Write(bool summary)
    {
        CClimateSet names(e.m_pWorkingSet->m_pDatabase);
        // Variable indexes start at 0 and VarID at 1, so index 0 looks up VarID 1.
        names.m_strFilter = CFormat("[VarID] = %d", var + 1);
        names.Open();
        name = names.IsEOF() ? QString() : names.m_VariableName.trimmed();
        FindThreshold();
        ReportFile rf;
        // When no report file can be opened the run ends here, before any text is built.
        if (!rf.Open(e.m_pDatabase))
            return;
        CReportOptionsSet options(e.m_pDatabase);
        options.Open();
        const long delimiter = options.IsEOF() ? 0 : options.m_Delimiter;
        // A delimiter code of zero or less, or no options row, selects fixed-width columns.
        delimited = delimiter > 0;
        d = ReportDelimiter(delimiter);
        rf << Heading(options) << (summary ? SummaryBody() : ListBody());
        // Indexes from 45 up are user variables, VarID 46 and above, which have a record count of
        // their own.
        const long records = var >= 45 ? e.m_nUserVarRecords : e.m_nRecordsProcessed;
        rf << CFormat("\n%ld weather observations used. %ld records processed.\n%s", n,
                                records, U8(CClimAnalysis::GetReportStamp()).constData());
        QString sigList;
        e.FormatSIGStationList(&sigList);
        rf << sigList;
        FinishReport(e, rf,
                     summary ? QStringLiteral("SeveritySummary.txt") : QStringLiteral("Severity List.txt"),
                     true,
                     e.m_pWorkingSet->m_SIGStation.trimmed() + QStringLiteral(" - ") + name +
                         (summary ? QStringLiteral(" - Severity Summary") : QStringLiteral(" - Severity List")),
                     summary ? QStringLiteral("severity.html#summary") : QStringLiteral("severity.html#list"));
    }
};

} // namespace

// A negative index from ReportVariableAt means that the position names no variable, and no report
// is written. The comparison lessThan != 0 yields a real bool, since brace initialisation does not
// accept an integer variable for one.
void CClimAnalysis::SeverityListReport(double percentile, BOOL lessThan, int varPos)
{
    const int var = ReportVariableAt(*this, varPos);
    if (var >= 0)
        SeverityRun{*this, var, percentile, lessThan != 0}.Write(false);
}

// Picks the variable and threshold as SeverityListReport does, so both reports count the same
// departures for the same arguments.
void CClimAnalysis::SeveritySummaryReport(double percentile, BOOL lessThan, int varPos)
{
    const int var = ReportVariableAt(*this, varPos);
    if (var >= 0)
        SeverityRun{*this, var, percentile, lessThan != 0}.Write(true);
}
