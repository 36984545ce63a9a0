// Percents of nothing in the text reports say so: a class without pairs has
// no conditional percents, rain classes of no values no relative share.

#include "report_fixture.h"
#include "stats_fixture.h"

#include "database/CSeasonBinSet.h"

#include <functional>
#include <limits>

using climtest::ReportProject;

namespace {

// June 1-3 of 2001: temperatures 5, 15, 25 at 55 % humidity; classes 0-10,
// 10-20, ..., 50-60 for both.
void NvThreeDays(ReportProject& p)
{
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    Transaction t(*p.db());
    // The temperatures 5, 15 and 25 put one day in each of the first three classes, while the
    // humidity of 55 always lands in the sixth.
    for (int d = 1; d <= 3; ++d)
        p.Daily(QStringLiteral("ST1"), 2001, 6, d, 10 * d - 5, 55);
    // Rows already present for the two variables are removed first, so that the filter in NvBins
    // finds the classes inserted here and no others.
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [vtlSeasonBins] WHERE [VarID] IN (1, 5)"), {});
    for (int var : {1, 5})
        p.Insert("vtlSeasonBins", {{"VarID", var},    {"Bin1Min", 0.0},  {"Bin1Max", 10.0}, {"Bin2Min", 10.0},
                                   {"Bin2Max", 20.0}, {"Bin3Min", 20.0}, {"Bin3Max", 30.0}, {"Bin4Min", 30.0},
                                   {"Bin4Max", 40.0}, {"Bin5Min", 40.0}, {"Bin5Max", 50.0}, {"Bin6Min", 50.0},
                                   {"Bin6Max", 60.0}});
    t.Commit();
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2001, "June", 1, "June", 3, "1");
}

// The filter has to be set before Open, which applies it. The caller owns the set and must keep it
// until the report is done, since the reports take a bare pointer.
std::unique_ptr<CSeasonBinSet> NvBins(ReportProject& p, int varID)
{
    auto set = std::make_unique<CSeasonBinSet>(p.db());
    set->m_strFilter = QString::asprintf("[VarID] = %d", varID);
    set->Open();
    return set;
}

// For rows that read the same in all six columns. The cell text has to be eight characters wide,
// as kNA and kZero are, or the row will not line up with the report's.
QString NvRow(double lo, double hi, const QString& cell)
{
    return QString::asprintf("%7.2f - %7.2f            |", lo, hi) + (cell + QStringLiteral("  |")).repeated(6) +
           QLatin1Char('\n');
}

const QString kNA = QStringLiteral("      NA"), kZero = QStringLiteral("    0.00");

} // namespace

TEST(NoValueFigures, PercentsOfNothingSaySo)
{
    using Run = std::function<QString(ReportProject&, CClimAnalysis&)>;
    // The last two arguments of the report are positions in the compiled list {0, 4}, not
    // variables: position 1 is key 4, whose classes are stored under VarID 5.
    const Run probability = [](ReportProject& p, CClimAnalysis& e) {
        EXPECT_EQ(e.CompileWithProgress({0, 4}, p.ws.get()), 1);
        auto first = NvBins(p, 1), second = NvBins(p, 5);
        e.ProbabilityAnalysisReport(first.get(), second.get(), 0, 1);
        return ReportProject::Read(p.Folder() + QStringLiteral("/ProbabilityAnalysis.txt"));
    };
    const Run persistence = [](ReportProject& p, CClimAnalysis& e) {
        EXPECT_EQ(e.CompileWithProgress({0}, p.ws.get()), 1);
        auto bins = NvBins(p, 1);
        e.PersistenceReport(bins.get());
        return ReportProject::Read(p.Folder() + QStringLiteral("/PersistenceProbability.txt"));
    };
    const Run rainOfNothing = [](ReportProject& p, CClimAnalysis& e) {
        constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
        // Two days whose value is not a number: the engine has periods to go through but nothing
        // to count.
        climtest::Install(e, {{8, climtest::OneDayPeriods({{6, 1, 2}}, 2001, 2001, [](int, int, int) { return kNone; })}},
                          p.ws.get());
        auto row = p.Row(9);
        e.m_pClimateOptions = row.get();
        return ReportProject::Read(e.PrecipFrequencyReport(8, 0));
    };
    struct Case
    {
        const char* what;
        Run run;
        std::vector<QString> lines;
    };
    // In the probability case, 0 - 10 holds one day, whose humidity is in class 6, so its
    // conditional share is 1 of 1, or 100 %. For 30 - 40 the conditional share is 0 of 0, so NA,
    // but the joint share is 0 of 3, so 0.00. Both forms of that row must therefore appear in the
    // same text.
    const Case cases[] = {
        // Temperature classes 4 to 6 hold no day: no conditional percents;
        // their joint percents are of all three pairs, so 0.
        {"probability",
         probability,
         {NvRow(30, 40, kNA), NvRow(50, 60, kNA), NvRow(30, 40, kZero),
          QString::asprintf("%7.2f - %7.2f            |", 0.0, 10.0) + (kZero + QStringLiteral("  |")).repeated(5) +
              QStringLiteral("  100.00  |\n")}},
        // 5 -> 15 -> 25: classes 3 to 6 have no tomorrow.
        {"persistence", persistence, {NvRow(20, 30, kNA), NvRow(50, 60, kNA)}},
        {"rain of no values",
         rainOfNothing,
         {QStringLiteral("       0                 0         NA          NA\n"),
          QStringLiteral("     > 4.00              0         NA          NA\n")}},
    };
    // Each case gets a project and engine of its own, so that no compiled values or saved files
    // carry over.
    for (const Case& c : cases) {
        ReportProject p;
        NvThreeDays(p);
        CClimAnalysis engine(p.db());
        // With auto save on, the pair reports go to fixed names in the project folder, which is
        // how the first two runs find them.
        engine.m_bAutoSave = 1;
        engine.m_strAutoSaveDir = p.Folder() + QLatin1Char('/');
        const QString text = c.run(p, engine);
        for (const QString& line : c.lines)
            EXPECT_TRUE(text.contains(line)) << c.what << "\n" << qPrintable(line) << "in\n" << qPrintable(text);
    }
}
