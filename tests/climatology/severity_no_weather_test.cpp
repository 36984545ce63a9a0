/*
 * Checks that the severity reports tell a year without weather from a year that merely had no
 * departures. GapYear stores three years of four days with the middle one left empty, and both
 * reports are auto-saved and read back as text. The summary is checked in two column formats, the
 * list once.
 */
#include "report_fixture.h"

using climtest::ReportProject;

namespace {

// Index of the compiled variable, one less than its VarID.
constexpr int kSevTemp = 0;

// June 1-4 of 2001-2003: 2001 has 5, 10, 15, 25; 2002 has no weather; 2003
// has 35 every day. Below the 50th percentile (35) only 2001 departs.
void GapYear(ReportProject& p)
{
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    Transaction t(*p.db());
    // The eight stored values sort to 5, 10, 15, 25 and four times 35, so the 50th percentile is
    // index 4, which is 35. The departures of 2001 are 30 + 25 + 20 + 10 = 85 over 4 days.
    const int first[] = {5, 10, 15, 25};
    for (int d = 1; d <= 4; ++d) {
        p.Daily(QStringLiteral("ST1"), 2001, 6, d, first[d - 1], 55);
        p.Daily(QStringLiteral("ST1"), 2003, 6, d, 35, 55);
    }
    t.Commit();
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2003, "June", 1, "June", 4, "1");
}

} // namespace

// A year without weather is no value in every table and is left out of the
// average year; a year with weather but no departures still counts in it.
TEST(ClimSeverity, YearWithoutWeatherIsNotAMildYear)
{
    ReportProject p;
    GapYear(p);
    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kSevTemp}, p.ws.get()), 1);
    engine.m_bAutoSave = 1;
    engine.m_strAutoSaveDir = p.Folder() + QLatin1Char('/');
    const QString file = p.Folder() + QStringLiteral("/SeveritySummary.txt");
    const QString na12 = QStringLiteral("      NA").repeated(12) + QLatin1Char('\n');

    struct Case
    {
        int delimiter;
        QStringList expected;
    };
    // The ratios show which years enter the average: 85 / 42.5 = 2.00 and 4 / 2 = 2.00, with 4.00
    // as their product. Counting 2002 as a mild year would lower the averages to 28.33 and 1.33
    // and turn both ratios into 3.00.
    const Case cases[] = {
        {0,
         {QStringLiteral("\n 2002 |") + na12,
          // Averages over 2001 and 2003: 42.5 of departure and 2 days a year.
          QStringLiteral("\n 2001 |       85.00         4           2.00        2.00         4.00\n"
                         " 2002 |          NA        NA             NA          NA           NA\n"
                         " 2003 |        0.00         0           0.00        0.00         0.00\n")}},
        {3,
         {QStringLiteral("\n 2002 ||") + QStringLiteral("      NA|").repeated(12) + QLatin1Char('\n'),
          QStringLiteral("\n 2001 ||   85.00|     4|   2.00|  2.00|  4.00\n"
                         " 2002 ||      NA|    NA|     NA|    NA|    NA\n"
                         " 2003 ||    0.00|     0|   0.00|  0.00|  0.00\n")}},
    };
    // Both runs save under the same fixed name, so the file has to be read before the next run
    // writes it again.
    for (const Case& c : cases) {
        p.Options(c.delimiter);
        engine.SeveritySummaryReport(50, 1, 0);
        const QString text = ReportProject::Read(file);
        for (const QString& line : c.expected)
            EXPECT_TRUE(text.contains(line)) << c.delimiter << "\n" << qPrintable(line) << "\nin\n" << qPrintable(text);
    }

    engine.SeverityListReport(50, 1, 0);
    const QString dashes = QString(65, QLatin1Char('-')) + QLatin1Char('\n');
    const QString list = ReportProject::Read(p.Folder() + QStringLiteral("/Severity List.txt"));
    // The year 2002 carries a note, while 2003 has its heading and then an empty body, because it
    // had weather but no day below the threshold.
    EXPECT_TRUE(list.contains(dashes + QStringLiteral("                             2002\n") + dashes +
                              QStringLiteral("   no weather\n") + dashes +
                              QStringLiteral("                             2003\n") + dashes + QLatin1Char('\n')))
        << qPrintable(list);
}
