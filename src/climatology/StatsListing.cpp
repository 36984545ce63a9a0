/*
 * Writes the text listing of one variable's period statistics: mean, lowest, highest and standard
 * deviation, plus up to three overlay-year columns. The report text goes piece by piece into one
 * ReportFile, so the order of the writes is the layout of the page. The overlay means are gathered
 * before the rows, and rain swaps its daily statistics for yearly totals from BuildPeriodTotals.
 * The caller gets the file's path, or an empty string when nothing could be written.
 */
#include "climatology/CClimAnalysis.h"
#include "climatology/ClimReportFrame.h"
#include "climatology/ClimReports.h"
#include "climatology/StatsGraphPrepare.h"
#include "database/CReportOptionsSet.h"
#include "database/CVantrelSet.h"
#include "output/TextReport.h"
#include "platform/text/CFormat.h"

#include <array>
#include <optional>
#include <vector>

namespace {

// A statistic of no values is no value: NA in the number's width, never 0.
QString Cell(const std::optional<double>& value)
{
    // Both results are six characters wide, so columns stay aligned: 7.5 gives "  7.50" and a
    // missing value gives four spaces and NA.
    return value ? CFormat("%6.2f", *value) : QStringLiteral("    NA");
}

} // namespace

// The path is returned whether or not the window is shown, so a caller can pass a false showWindow
// and use the file itself.
QString CClimAnalysis::FireDayClimoStats(int varIndex, BOOL showWindow)
{
    // Must come before varIndex is used as a subscript for the names and statistics below.
    if (!ReportVariableCompiled(*this, varIndex))
        return QString();
    ReportFile rf;
    if (!rf.Open(m_pDatabase))
        return QString();
    CReportOptionsSet options(m_pDatabase);
    options.Open();
    const QString name = m_strVarNames[varIndex].trimmed();
    const char* suffix = " ";
    if (m_bDailyExtremes)
        suffix = m_bHighIsCritical[varIndex] ? " - Daily Max" : " - Daily Min";
    rf << QStringLiteral("Vantrel Fire-Day Climatology Stats\n") << ReportPrintedLines(*this)
       << ReportHeaderBlock(*this, options)
       << CFormat("\nVariable: %s%s\n", U8(name).constData(), suffix);
    if (m_bCustomInitUsed)
        rf << QStringLiteral("(Calculated using at least one custom yearly init)\n");
    rf << QStringLiteral("\n");
    // Without an options row the listing falls back to 0, the layout padded with spaces. The value
    // is read before the set is closed.
    const long delimiter = options.IsEOF() ? 0 : options.m_Delimiter;
    options.Close();
    // Any other delimiter value leaves out the column heading and the rows, while the title block
    // and the rule are still written.
    const bool listed = delimiter >= 0 && delimiter <= 4;
    const QString sep = ReportDelimiter(delimiter);

    const int* years = m_pdOptions.m_nOverlayYear;
    if (listed) {
        QString head = delimiter == 0 ? QStringLiteral("Period       Mean        Min        Max        St. Dev.")
                                      : QStringLiteral("Period%1Mean%1Min%1Max%1St. Dev.").arg(sep);
        // A year of 0 or less marks an unused slot. The same test guards the heading, the rule,
        // the overlay lookup and the rows, so the columns match.
        for (int slot = 0; slot < 3; ++slot) {
            if (years[slot] <= 0)
                continue;
            // Slot 0 gets a narrower gap because it follows the longer "St. Dev." heading. With
            // 2003 and 2010 the heading gains four spaces and 2003, then seven spaces and 2010.
            if (delimiter == 0)
                head += CFormat(slot == 0 ? "    %d" : "       %d", years[slot]);
            else
                head += sep + QString::number(years[slot]);
        }
        rf << head;
    }
    // In the padded layout the rule grows by 11 dashes per overlay year, the width of a row's five
    // spaces plus a six-character cell.
    QString rule = QStringLiteral("\n-----------------------------------------------------");
    for (int slot = 0; slot < 3; ++slot)
        if (years[slot] > 0)
            rule += delimiter == 0 ? QStringLiteral("-----------") : QStringLiteral("------");
    rf << rule << QStringLiteral("\n");

    const std::vector<CPeriodStats>& narrowed = (*m_pStats)[varIndex];
    // Stays null when no compiled statistics hold this variable; OverlayYearIndex answers -1 for
    // null, so the pointer is not followed.
    const std::vector<CPeriodStats>* compiled =
        m_pdOptions.m_pCompiledStats && m_pdOptions.m_pCompiledStats->Has(varIndex)
            ? &(*m_pdOptions.m_pCompiledStats)[varIndex]
            : nullptr;
    // Per slot and period the overlay year's mean, none without one.
    std::array<std::vector<std::optional<double>>, 3> overlay;
    for (int slot = 0; slot < 3; ++slot) {
        overlay[slot].assign(static_cast<size_t>(m_nPeriods), std::nullopt);
        if (years[slot] <= 0)
            continue;
        // The run's own statistics are asked first, and the compiled ones only when those do not
        // reach the year. The index belongs to the source that gave it, so both change together.
        const std::vector<CPeriodStats>* source = &narrowed;
        int i = OverlayYearIndex(source, years[slot]);
        if (i < 0) {
            source = compiled;
            i = OverlayYearIndex(source, years[slot]);
        }
        // Also keeps a null source from being read in the loop below.
        if (i < 0)
            continue;
        for (int p = 0; p < m_nPeriods && p < static_cast<int>(source->size()); ++p) {
            const CPeriodStats& ps = (*source)[static_cast<size_t>(p)];
            // A period may have fewer buckets than the index, or a bucket without values; both
            // leave the entry empty, and it prints as NA instead of a mean of 0.
            if (static_cast<size_t>(i) < ps.m_pBuckets.size() && ps.m_pBuckets[static_cast<size_t>(i)].m_nCount > 0)
                overlay[slot][static_cast<size_t>(p)] = ps.m_pBuckets[static_cast<size_t>(i)].m_dMean;
        }
    }

    // Index 8 is rain. For the other variables the vector stays empty, so it may be read only
    // under the same test.
    const std::vector<CPeriodStats> totals =
        varIndex == 8 ? BuildPeriodTotals(narrowed) : std::vector<CPeriodStats>();
    if (listed) {
        for (int p = 0; p < m_nPeriods; ++p) {
            // Tests the daily values even for rain: a period with no data gets no row, while one
            // whose years all lack enough days keeps its row and shows NA.
            if (narrowed[static_cast<size_t>(p)].m_nCount <= 0)
                continue;
            const CPeriodStats& ps = varIndex == 8 ? totals[static_cast<size_t>(p)] : narrowed[static_cast<size_t>(p)];
            // The row's date comes from the daily statistics for rain as well, so both kinds of
            // listing label a period alike.
            const int m = narrowed[static_cast<size_t>(p)].m_dtStart.GetMonth();
            const int day = narrowed[static_cast<size_t>(p)].m_dtStart.GetDay();
            // Rain totals of a period no year has enough days of are none.
            const bool any = ps.m_nCount > 0;
            // Turns the four statistics into empty values together when the count is 0, so that
            // Cell prints NA for them.
            const auto stat = [any](double v) { return any ? std::optional<double>(v) : std::nullopt; };
            const QString mean = Cell(stat(ps.m_dMean)), low = Cell(stat(ps.m_dMin)),
                          high = Cell(stat(ps.m_dMax)), spread = Cell(stat(ps.m_dStdDev));
            QString line = delimiter == 0
                               ? CFormat("%d/%d\t     ", m, day) + mean + QStringLiteral("     ") + low +
                                     QStringLiteral("      ") + high + QStringLiteral("     ") + spread
                               : CFormat("%d/%d", m, day) + sep + mean + sep + low + sep + high + sep + spread;
            // Walks the slots in the heading's order with the same skip, so a value stands under
            // its own year.
            for (int slot = 0; slot < 3; ++slot) {
                if (years[slot] <= 0)
                    continue;
                const QString v = Cell(overlay[slot][static_cast<size_t>(p)]);
                line += delimiter == 0 ? QStringLiteral("     ") + v : sep + v;
            }
            rf << line << QStringLiteral("\n");
        }
    }
    // A failed close counts as a failed report: no window opens and no path is returned.
    if (!rf.Close())
        return QString();
    if (showWindow)
        OpenTextReport(rf.m_strPath,
                       m_pWorkingSet->m_SIGStation.trimmed() + QStringLiteral(" - ") + name +
                           QStringLiteral(" Stats Listing"),
                       true, QStringLiteral("graphs.html#export-data"));
    return rf.m_strPath;
}
