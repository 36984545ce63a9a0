/*
 * Checks the two reports that count pairs of values in a table of six by six classes: persistence,
 * which sets a day against the next one, and probability, which sets two variables of the same day
 * against each other. Weather and class limits are stored in a project database, the engine
 * compiles them for the working set, and the report is saved under a fixed name and read back.
 * Compiling has to come before any report, because the reports work on the compiled values.
 */
#include "report_fixture.h"

#include "database/CSeasonBinSet.h"

using climtest::ReportProject;

namespace {

// Keys for CompileWithProgress. The class limits are stored under VarID, which is one higher: 1
// for temperature and 5 for humidity.
constexpr int kTemp = 0, kRH = 4;

// As wide as a table row: 17 characters for the range, 12 blanks and a bar, then six cells of 11
// characters, 30 + 66 = 96.
const QString kDash96 = QString(96, QLatin1Char('-'));

// One-day periods June 1-5 of 2001 and 2002; June 4, 2001 has no weather.
// Temperatures 5, 10, 15, -, 25 and then 35 every day; RH 55 throughout.
void FiveDays(ReportProject& p)
{
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    Transaction t(*p.db());
    // The 0 just fills the place of June 4, which the loop skips for 2001. That leaves 4 + 5 = 9
    // records, the number the reports print as processed.
    const int first[] = {5, 10, 15, 0, 25};
    for (int d = 1; d <= 5; ++d) {
        if (d != 4)
            p.Daily(QStringLiteral("ST1"), 2001, 6, d, first[d - 1], 55);
        p.Daily(QStringLiteral("ST1"), 2002, 6, d, 35, 55);
    }
    // Classes 0-10, 10-20, ..., 50-60 for both variables.
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [vtlSeasonBins] WHERE [VarID] IN (1, 5)"), {});
    // Each upper limit is also the next lower limit. A value on the border counts in the higher
    // class, so 10 belongs to 10 - 20.
    for (int var : {1, 5})
        p.Insert("vtlSeasonBins", {{"VarID", var},       {"Bin1Min", 0.0},  {"Bin1Max", 10.0},
                                   {"Bin2Min", 10.0},    {"Bin2Max", 20.0}, {"Bin3Min", 20.0},
                                   {"Bin3Max", 30.0},    {"Bin4Min", 30.0}, {"Bin4Max", 40.0},
                                   {"Bin5Min", 40.0},    {"Bin5Max", 50.0}, {"Bin6Min", 50.0},
                                   {"Bin6Max", 60.0}});
    t.Commit();
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2002, "June", 1, "June", 5, "1");
}

// Set the filter before Open, or it has no effect on the rows read. The set works on the project's
// database and goes to the reports as a bare pointer, so it must not outlive p and must last until
// the report returns.
std::unique_ptr<CSeasonBinSet> Bins(ReportProject& p, int varID)
{
    auto set = std::make_unique<CSeasonBinSet>(p.db());
    set->m_strFilter = QString::asprintf("[VarID] = %d", varID);
    set->Open();
    return set;
}

// The cells carry their own line end. With empty cells the result is just the start of a row,
// which matches whatever the cells hold.
QString Row(double lo, double hi, const char* cells)
{
    return QString::asprintf("%7.2f - %7.2f            |", lo, hi) + QLatin1String(cells);
}

} // namespace

// Of the nine stored days, 2001 gives two pairs and 2002 gives four, so six are used. A missing
// day must end the chain instead of joining its neighbours, and the last day of one season must
// not pair with the first of the next.
TEST(ClimPairReports, PersistencePairsOnlySuccessiveDaysOfOneSeason)
{
    ReportProject p;
    FiveDays(p);
    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kTemp}, p.ws.get()), 1);
    auto bins = Bins(p, 1);
    QString path;
    engine.m_bAutoSave = 1;
    engine.m_strAutoSaveDir = p.Folder() + QLatin1Char('/');
    engine.PersistenceReport(bins.get());
    const QString text = ReportProject::Read(p.Folder() + QStringLiteral("/PersistenceProbability.txt"));
    // 5 -> 10 (10 is class 2) and 10 -> 15; June 4 breaks the chain; 25 of
    // 2001 does not pair with 35 of 2002; four pairs in class 4.
    const QString counts =
        kDash96 + QLatin1Char('\n') + Row(0, 10, "       0  |       1  |       0  |       0  |       0  |       0  |\n") +
        Row(10, 20, "       0  |       1  |       0  |       0  |       0  |       0  |\n") +
        Row(20, 30, "       0  |       0  |       0  |       0  |       0  |       0  |\n") +
        Row(30, 40, "       0  |       0  |       0  |       4  |       0  |       0  |\n");
    EXPECT_TRUE(text.contains(counts)) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("    Variable: Temperature \n\n"
                                             "                                 Tomorrow's Temperature\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("   Today's                   |     -    |")));
    // The same four pairs as a share of their row, 4 of 4, and below as a share of all pairs, 4 of
    // 6 = 66.67 %.
    EXPECT_TRUE(text.contains(Row(30, 40, "    0.00  |    0.00  |    0.00  |  100.00  |    0.00  |    0.00  |\n")));
    EXPECT_TRUE(text.contains(Row(30, 40, "    0.00  |    0.00  |    0.00  |   66.67  |    0.00  |    0.00  |\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n6 weather observations used. 9 records processed.\n")));
}

// No chain of days is needed here, so June 5, 2001 counts although the day before is missing. By
// temperature class the nine pairs are 1, 2, 1 and 5, and all fall in the sixth humidity column,
// where 55 belongs.
TEST(ClimPairReports, ProbabilityCountsPairsOfOnePeriodYear)
{
    ReportProject p;
    FiveDays(p);
    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kTemp, kRH}, p.ws.get()), 1);
    auto first = Bins(p, 1);
    auto second = Bins(p, 5);
    engine.m_bAutoSave = 1;
    engine.m_strAutoSaveDir = p.Folder() + QLatin1Char('/');
    // 0 and 1 are positions in the compiled list, so 1 stands for kRH. The class sets have to be
    // passed in the same order.
    engine.ProbabilityAnalysisReport(first.get(), second.get(), 0, 1);
    const QString text = ReportProject::Read(p.Folder() + QStringLiteral("/ProbabilityAnalysis.txt"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Vantrel Probability Analysis Report\n") + p.Printed() +
                                QStringLiteral("\n    Temperature vs Relative Humidity\n\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Temperature                  |     -    |")));
    EXPECT_TRUE(text.contains(Row(30, 40, "       0  |       0  |       0  |       0  |       0  |       5  |\n")));
    EXPECT_TRUE(text.contains(Row(10, 20, "       0  |       0  |       0  |       0  |       0  |       2  |\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n9 data pairs used. 9 records processed.\n") + p.Stamp()));
    // Each table title and each dash line stands on a line of its own.
    int dashLines = 0;
    // A title or row run together with a dash line would still contain dashes but no longer equal
    // the full line, so this comparison catches a lost line break.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("---"))) {
            EXPECT_EQ(line, kDash96);
            ++dashLines;
        }
    }
    EXPECT_EQ(dashLines, 7);
    EXPECT_TRUE(text.contains(QStringLiteral("\n                    Conditional Probability Table (%)\n") + kDash96 +
                              QLatin1Char('\n') + Row(0, 10, "")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n                         Joint Probability Table (%)\n") + kDash96 +
                              QLatin1Char('\n') + Row(0, 10, "")));

    // Classes that hold no value: the error line and no pairs.
    second->Edit();
    second->m_Bin6Max = 55.0; // 55 is outside every class now
    second->Update();
    // Run again without compiling: the new limit is taken from the class set. The file has the
    // same name as before and replaces the first report, which is why the word Joint must be gone
    // from it.
    engine.ProbabilityAnalysisReport(first.get(), second.get(), 0, 1);
    const QString none = ReportProject::Read(p.Folder() + QStringLiteral("/ProbabilityAnalysis.txt"));
    EXPECT_TRUE(none.contains(QStringLiteral("  Error: No consecutive pairs found.\n\n\n0 data pairs used.")));
    EXPECT_FALSE(none.contains(QStringLiteral("Joint")));
}

// Only one variable is compiled, so 0 is the sole valid position; 1 and -1 lie on either side of
// it. Each refused call shows one message and leaves no report file behind.
TEST(ClimPairReports, PositionsOutsideTheCompiledListAreRefused)
{
    ReportProject p;
    FiveDays(p);
    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kTemp}, p.ws.get()), 1);
    auto bins = Bins(p, 1);
    engine.ProbabilityAnalysisReport(bins.get(), bins.get(), 0, 1);
    engine.SeverityListReport(90, 0, -1);
    EXPECT_EQ(p.prompt.m_shown.size(), 2u);
    EXPECT_TRUE(p.ReportFiles().isEmpty());
}

// The span from December 30 to January 2 crosses the year end, so the stored days form three
// seasons: the tail of one that began before 2001, a full one, and the start of one that ends
// after 2002. They give 1 + 3 + 1 = 5 pairs.
TEST(ClimPairReports, PersistenceAcrossTheYearEndOfAWrappingSeason)
{
    ReportProject p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    {
        Transaction t(*p.db());
        // Month and day are packed in one number: 1230 gives month 12 and day 30, and 101 gives
        // January 1.
        for (int y : {2001, 2002})
            for (int md : {101, 102, 1230, 1231})
                p.Daily(QStringLiteral("ST1"), y, md / 100, md % 100, 35, 55);
        p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [vtlSeasonBins] WHERE [VarID] = 1"), {});
        p.Insert("vtlSeasonBins", {{"VarID", 1},       {"Bin1Min", 0.0},  {"Bin1Max", 10.0},
                                   {"Bin2Min", 10.0},  {"Bin2Max", 20.0}, {"Bin3Min", 20.0},
                                   {"Bin3Max", 30.0},  {"Bin4Min", 30.0}, {"Bin4Max", 40.0},
                                   {"Bin5Min", 40.0},  {"Bin5Max", 50.0}, {"Bin6Min", 50.0},
                                   {"Bin6Max", 60.0}});
        t.Commit();
    }
    // The start lies later in the year than the end, which is what makes the season wrap. The
    // years 2001 and 2002 cover the days at both ends, including January 2001 and December 2002.
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2002, "December", 30, "January", 2, "1");
    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kTemp}, p.ws.get()), 1);
    auto bins = Bins(p, 1);
    engine.m_bAutoSave = 1;
    engine.m_strAutoSaveDir = p.Folder() + QLatin1Char('/');
    engine.PersistenceReport(bins.get());
    // Jan 1-2 2001, Dec 30-31 2001, Dec 31 2001 to Jan 1 2002, Jan 1-2 2002
    // and Dec 30-31 2002; January 2 never pairs with December 30.
    const QString text = ReportProject::Read(p.Folder() + QStringLiteral("/PersistenceProbability.txt"));
    // Every temperature is 35, so all pairs meet in one cell, and a wrong pairing would show as a
    // count other than 5.
    EXPECT_TRUE(text.contains(Row(30, 40, "       0  |       0  |       0  |       5  |       0  |       0  |\n")))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\n5 weather observations used.")));
}
