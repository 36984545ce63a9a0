/*
 * Builds two plain-text reports, each as one string in memory that is then written whole to a
 * temporary file. The first takes the finished tallies of a fire summary and lays them out as
 * fixed-width tables, adding only totals and differences of its own. The second is fixed text on
 * what the classes mean. Both hand back the path from the shared writing helper, so an empty path
 * tells the caller there is nothing to open.
 */
#include "fireanalysis/FireSummaryReports.h"

#include "climatology/ClimReportFrame.h"
#include "database/CReportOptionsSet.h"
#include "database/CVantrelSet.h"
#include "fireanalysis/CFireSummary.h"
#include "output/ReportHeader.h"
#include "platform/db/Database.h"
#include "platform/text/CFormat.h"
#include "platform/time/DateTime.h"

#include <cstdio>

namespace {

// Writes text to a new temporary report file; the path, or empty after a
// message.
QString WriteReport(const QString& text, const Database* db)
{
    ReportFile report;
    if (!report.Open(db)) {
        CountReportWriteFailure();
        return QString();
    }
    // A failure to close also gives an empty path, so a path is returned only for a file that was
    // opened and closed without error.
    report << text;
    return report.Close() ? report.m_strPath : QString();
}

QString PrintedOn()
{
    return CFormat(
        "   printed on: %s\n",
        DateTime::GetCurrentTime().Format("%m/%d/%Y   at  %I:%M:%S %p").c_str());
}

} // namespace

// Entry p - 1 holds percentile p. The scan runs down from 100, so it stops at the highest
// percentile still at 0.1 acre or less. If that is 42, the rows are 42, 45, 50 and so on to 85,
// then 90, 91 up to 100; if it is 100, that is the only row.
std::vector<int> ListedPercentiles(const double sizes[100])
{
    int first = 1;
    for (int p = 100; p >= 1; --p)
        if (sizes[p - 1] <= 0.1) {
            first = p;
            break;
        }
    std::vector<int> rows{first};
    for (int p = first + 1; p <= 100; ++p)
        if (p >= 90 || p % 5 == 0)
            rows.push_back(p);
    return rows;
}

QString WriteFireSummaryGraphData(const CFireSummary& s)
{
    QString t = QStringLiteral("Vantrel Occurrence Summary Report\n") + PrintedOn();
    t += CFormat("   using database: %s\n",
                           s.m_pDatabase ? s.m_pDatabase->GetDatabaseName().toUtf8().constData() : "");
    // With a working set the header comes from the stored report options. Without one only the
    // year span is written: first year 1990 and 20 years give 1990 - 2009.
    if (s.m_pWorkingSet) {
        CReportOptionsSet options(s.m_pWorkingSet->m_pDatabase);
        options.Open();
        AppendReportHeader(options, &t, s.m_pWorkingSet);
        options.Close();
    } else {
        t += CFormat("\nGeneral Summary\nYears: %d - %d\n", s.m_nFirstYear,
                               s.m_nFirstYear + s.m_nYears - 1);
    }
    t += QStringLiteral("\nFire Associations:\n");
    for (const QString& name : s.m_pAssociationNames)
        t += QStringLiteral("\t") + name + QStringLiteral("\n");
    t += QStringLiteral("\n");

    t += QStringLiteral("Year      Fires        Acres\n");
    long fires = 0;
    double acres = 0;
    // The fires and acres arrays must hold at least m_nYears entries, as the index is not checked
    // here.
    for (int i = 0; i < s.m_nYears; ++i) {
        t += CFormat("%d  %9ld  %11.1f\n", s.m_nFirstYear + i, long(s.m_pFires[size_t(i)]),
                               s.m_pAcres[size_t(i)]);
        fires += s.m_pFires[size_t(i)];
        acres += s.m_pAcres[size_t(i)];
    }
    // The widths keep the totals under their columns: "Total" and ten places fill the same 15
    // characters as a four-digit year, two blanks and nine places.
    t += CFormat("Total%10ld %12.1f\n", fires, acres);

    t += QStringLiteral("\nMonth\t   Fires   Lightning     Human\n");
    // Human fires are not stored but derived, so 12 fires with 5 by lightning print 7 as human.
    for (int m = 0; m < 12; ++m)
        t += CFormat("%2d    %9d   %9d %9d\n", m + 1, s.m_nMonthFires[m],
                               s.m_nMonthLightning[m], s.m_nMonthFires[m] - s.m_nMonthLightning[m]);
    t += QStringLiteral("\nSize Class\t    Fires\n");
    for (int k = 0; k < 7; ++k)
        t += CFormat("%c             %9ld\n", 'A' + k, long(s.m_nSizeClass[k]));
    t += QStringLiteral("\nCause Class\t     Fires\n");
    for (int k = 0; k < 9; ++k)
        t += CFormat("%d              %9ld\n", k + 1, long(s.m_nCauseClass[k]));
    t += CFormat("Other          %9ld\n", long(s.m_nOtherCauses));
    // Each entry counts days, not fires: entry 0 the days with one fire, entry 9 those with ten or
    // more. Their sum is therefore the number of fire-days.
    long days = 0;
    for (int n : s.m_nFiresPerDay)
        days += n;
    t += CFormat("\nNum Fires\t   Fires per Day(%ld Fire-Days)\n", days);
    for (int k = 0; k < 9; ++k)
        t += CFormat("%2d              %9ld\n", k + 1, long(s.m_nFiresPerDay[k]));
    t += CFormat("%2d+             %9ld\n", 10, long(s.m_nFiresPerDay[9]));

    t += QStringLiteral("\nFire Size Percentiles Distribution\nPercentile   Size (Acres)\n");
    for (int p : ListedPercentiles(s.m_dSizePercentile))
        t += CFormat("%3d         %9.1f\n", p, s.m_dSizePercentile[p - 1]);
    return WriteReport(t, s.m_pDatabase);
}

QString WriteFireSummaryClassDefinitions(const Database* db)
{
    QString t = QStringLiteral("Vantrel Fire Size and Cause Class Definitions\n") + PrintedOn();
    // The limits are plain text, not taken from the code that classes the fires, so a change to
    // the classes has to be repeated here.
    t += QStringLiteral(
        "\nSize Classes:\n\tA: <= 0.25 acres\n\tB: 0.26 to 9.9 acres\n\tC: 10 to 99.9 acres\n\tD: "
        "100 to 299 acres\n\tE: 300 to 999 acres\n\tF: 1000 to 4999 acres\n\tG: >= 5000 acres\n");
    t += QStringLiteral(
        "\n\nCause Classes:\n\t1 - Lightning\n\t2 - Equipment Use\n\t3 - Smoking\n\t4 - "
        "Campfire\n\t5 - Debris Burning\n\t6 - Railroad\n\t7 - Arson\n\t8 - Children\n\t9 - "
        "Miscellaneous\n\tOther - no cause, or a code outside 1 to 9\n\n");
    return WriteReport(t, db);
}
