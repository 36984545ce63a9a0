/*
 * Runs the severity list and severity summary reports on a few known temperatures and compares the
 * text they save with expected lines. Each test takes the same path: fill a project, give the
 * engine statistics, switch on saving to the project's folder, run a report, read its file back.
 * Two tests compile their statistics from stored daily rows; the last installs empty periods by
 * hand, so no compile runs. The save settings must be in place before a report runs, since the
 * tests find its text only through the file.
 */
#include "report_fixture.h"
#include "stats_fixture.h"

using climtest::ExpectLines;
using climtest::ReportProject;

namespace {

constexpr int kTemp = 0;

// One-day periods June 1-4: 2001 has 5, 10, 15, 25; 2002 35 every day.
// All values: 5, 10, 15, 25, 35 x 4; the 50th percentile is 35.
void Days(ReportProject& p)
{
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    Transaction t(*p.db());
    const int first[] = {5, 10, 15, 25};
    for (int d = 1; d <= 4; ++d) {
        p.Daily(QStringLiteral("ST1"), 2001, 6, d, first[d - 1], 55);
        p.Daily(QStringLiteral("ST1"), 2002, 6, d, 35, 55);
    }
    t.Commit();
    // The closing 1 makes one-day periods, so June 1 to 4 gives four periods, each holding one
    // value of 2001 and one of 2002.
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2002, "June", 1, "June", 4, "1");
}

// The percentile and its value are fixed text, so this heading fits only reports on the rows of
// Days at the 50th percentile; the direction is what varies.
QString Heading(const ReportProject& p, const char* direction)
{
    return QStringLiteral("Vantrel Seasonal Severity Report\n") + p.Printed() +
           QStringLiteral("\nVariable: Temperature \n\n    Temperature Values ") + QLatin1String(direction) +
           QStringLiteral(" 50.00th Percentile Value of 35.00\n\n");
}

} // namespace

// Departures below 35 in 2001 are 30, 25, 20 and 10, so the running total goes 30, 55, 75, 85
// while the day count goes 1 to 4. Both belong to one year; 2002 equals the threshold every day
// and gets its heading with no lines under it.
TEST(ClimSeverity, ListCumulatesPerYearAndNeverCountsTheThreshold)
{
    ReportProject p;
    Days(p);
    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kTemp}, p.ws.get()), 1);
    engine.m_bAutoSave = 1;
    engine.m_strAutoSaveDir = p.Folder() + QLatin1Char('/');
    const QString dashes = QString(65, QLatin1Char('-')) + QLatin1Char('\n');
    const QString tail = QStringLiteral("\n8 weather observations used. 8 records processed.\n") + p.Stamp();

    // The 1 asks for values below the percentile; with 0 the heading reads Greater Than.
    engine.SeverityListReport(50, 1, 0);
    ExpectLines(ReportProject::Read(p.Folder() + QStringLiteral("/Severity List.txt")),
                Heading(p, "Less Than") +
                    QStringLiteral("   Period                     Cumulative     Number of Days\n"
                                   "   Begins         Value       Departure\t  Exceeded (per Year)\n") +
                    dashes + QStringLiteral("                             2001\n") + dashes +
                    QStringLiteral(" 06/01/2001        5.00            30.00           1\n"
                                   " 06/02/2001       10.00            55.00           2\n"
                                   " 06/03/2001       15.00            75.00           3\n"
                                   " 06/04/2001       25.00            85.00           4\n") +
                    dashes + QStringLiteral("                             2002\n") + dashes + tail);

    p.Options(2);
    engine.SeverityListReport(50, 0, 0); // 35 equals the threshold: nothing
    // A listed day would carry its date, as in 06/01/2002, while the year heading has no slash, so
    // this search sees day lines alone.
    const QString greater = ReportProject::Read(p.Folder() + QStringLiteral("/Severity List.txt"));
    EXPECT_FALSE(greater.contains(QStringLiteral("/2002")));
    EXPECT_TRUE(greater.endsWith(dashes + QStringLiteral("                             2002\n") + dashes + tail));
}

TEST(ClimSeverity, SummaryTablesAndRatings)
{
    ReportProject p;
    Days(p);
    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kTemp}, p.ws.get()), 1);
    engine.m_bAutoSave = 1;
    engine.m_strAutoSaveDir = p.Folder() + QLatin1Char('/');
    const QString file = p.Folder() + QStringLiteral("/SeveritySummary.txt");

    engine.SeveritySummaryReport(50, 1, 0);
    QString text = ReportProject::Read(file);
    const QString zeros = QStringLiteral("    0.00    0.00    0.00    0.00    0.00");
    EXPECT_TRUE(text.contains(QStringLiteral("\n 2001 |") + zeros + QStringLiteral("   85.00") +
                              QStringLiteral("    0.00").repeated(6) + QLatin1Char('\n')))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\n 2001 |") + QStringLiteral("       0").repeated(5) +
                              QStringLiteral("       4") + QStringLiteral("       0").repeated(6) + QLatin1Char('\n')));
    // Months without departure days have no average departure.
    EXPECT_TRUE(text.contains(QStringLiteral("\nDepart|") + QStringLiteral("      NA").repeated(5) +
                              QStringLiteral("   21.25") + QStringLiteral("      NA").repeated(6) + QLatin1Char('\n')))
        << qPrintable(text);
    // Averages over both years: 42.5 of departure and 2 days a year.
    EXPECT_TRUE(text.contains(QStringLiteral("\n 2001 |       85.00         4           2.00        2.00         4.00\n"
                                             " 2002 |        0.00         0           0.00        0.00         0.00\n")));

    p.Options(1);
    // Nothing exceeds 35, so the averages a rating would divide by are zero, and a message is
    // expected instead.
    engine.SeveritySummaryReport(100, 0, 0); // the largest value: no departures
    text = ReportProject::Read(file);
    EXPECT_TRUE(text.contains(QStringLiteral("\n 2002 |\t") + QStringLiteral("    0.00\t").repeated(12) + QLatin1Char('\n')));
    EXPECT_TRUE(text.contains(QStringLiteral("\n    Error: No days encountered.\n\n8 weather observations used.")));
}

// A variable without values has no percentile: the heading says NA, not
// 0.00, nothing departs and no month has an average departure.
TEST(ClimSeverity, NoValuesHaveNoThreshold)
{
    ReportProject p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2002, "June", 1, "June", 2, "1");
    CClimAnalysis engine(p.db());
    std::vector<CPeriodStats> empty;
    for (int d = 1; d <= 2; ++d) {
        empty.emplace_back(DateTime(2001, 6, d, 13, 0, 0), DateTime(2002, 6, d, 13, 0, 0));
        empty.back().Compute();
    }
    climtest::Install(engine, {{kTemp, empty}}, p.ws.get());
    // Install sets the periods, the variable list and the working set but no names, so the
    // heading's name is given here.
    engine.m_strVarNames[kTemp] = QStringLiteral("Temperature");
    engine.m_bAutoSave = 1;
    engine.m_strAutoSaveDir = p.Folder() + QLatin1Char('/');

    engine.SeverityListReport(90, 0, 0);
    const QString list = ReportProject::Read(p.Folder() + QStringLiteral("/Severity List.txt"));
    EXPECT_TRUE(list.contains(QStringLiteral("Temperature Values Greater Than 90.00th Percentile Value of NA\n")))
        << qPrintable(list);
    EXPECT_FALSE(list.contains(QStringLiteral("/2001"))) << qPrintable(list);

    engine.SeveritySummaryReport(90, 0, 0);
    const QString summary = ReportProject::Read(p.Folder() + QStringLiteral("/SeveritySummary.txt"));
    EXPECT_TRUE(summary.contains(QStringLiteral("\nDepart|") + QStringLiteral("      NA").repeated(12) + QLatin1Char('\n')))
        << qPrintable(summary);
    EXPECT_TRUE(summary.contains(QStringLiteral("\n    Error: No days encountered.\n")));
}
