/*
 * Checks the text of the frequency reports, the rain variant included, and the grouping of values
 * into classes. The class test calls FrequencyClasses directly. Each of the others sets up a
 * project and a June working set, installs ready-made values in the engine instead of compiling
 * weather, and points the engine at the variable's options row before it asks for a report. Where
 * text is compared, it is read from the path that the report call returns. The installed key is
 * one less than the row number: key 0 goes with row 1 and key 8 with row 9.
 */
#include "report_fixture.h"
#include "stats_fixture.h"

#include "climatology/ClimReports.h"
#include "output/TextReport.h"

#include <limits>

using climtest::ExpectLines;
using climtest::ReportProject;

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Both ends are included, so Range(0, 250, 1) gives 251 values. The small allowance on the upper
// end keeps the last value when repeated addition of a fractional step lands a hair above it.
std::vector<double> Range(double from, double to, double step)
{
    std::vector<double> v;
    for (double x = from; x <= to + 1e-9; x += step)
        v.push_back(x);
    return v;
}

// June 1..n of 2001, one value a day.
std::vector<CPeriodStats> June(const std::vector<double>& values)
{
    // The number of values is also the last day of the span, so a list can hold at most 30. Days
    // count from 1, hence the d - 1 in the index.
    return climtest::OneDayPeriods({{6, 1, static_cast<int>(values.size())}}, 2001, 2001,
                                   [&](int, int, int d) { return values[static_cast<size_t>(d - 1)]; });
}

// Adds nothing after the variable text, so the caller has to pass that line with its trailing
// blank and its own line end.
QString Head(const ReportProject& p, const char* variable)
{
    // The header block, all off, is its closing blank line.
    return QStringLiteral("Vantrel Frequency Distribution Report\n") + p.Printed() + QStringLiteral("\n") +
           QString::fromLatin1(variable);
}

const char* kColumns = "     Range        Frequency  Relative %  Cumulative %\n"
                       "-------------------------------------------------------\n";

} // namespace

// The classes in these cases are 0.1, 1 or 3 wide, and the upper limit is the lower one plus nine
// tenths of the width: 12.0 to 12.09, 3.0 to 3.9, 249.0 to 251.7. The first class starts at or
// just below the smallest value, as 3.2 gives 3.0.
TEST(FrequencyClasses, WidthsAndCountsFollowTheValueRange)
{
    struct Case
    {
        const char* name;
        std::vector<double> values;
        int varID;
        size_t classes;
        double firstFrom, firstTo, lastFrom, lastTo;
    };
    // For erc, classes one wide from 3 to 87 make 87 - 3 + 1 = 85. For wide, 250 / 3 is 83.3, so
    // 84 classes are needed and the last starts at 83 * 3 = 249. A narrow range, a single value
    // and an empty list each still give ten classes of 0.1, the empty list starting at 0.
    const Case cases[] = {
        {"erc", {3.2, 10, 50.5, 87.6}, 13, 85, 3.0, 3.9, 87.0, 87.9},
        {"wide", Range(0, 250, 1), 13, 84, 0.0, 2.7, 249.0, 251.7},
        {"narrow", {12.0, 12.45, 12.9}, 1, 10, 12.0, 12.09, 12.9, 12.99},
        {"one value", {7.0}, 1, 10, 7.0, 7.09, 7.9, 7.99},
        {"gsi", {0.0, 0.35, 0.95}, 40, 10, 0.0, 0.09, 0.9, 0.99},
        {"gsi reaching one", {0.0, 0.5, 1.0}, 40, 11, 0.0, 0.09, 1.0, 1.09},
        {"none", {}, 1, 10, 0.0, 0.09, 0.9, 0.99},
    };
    for (const Case& c : cases) {
        const std::vector<FrequencyClass> classes = FrequencyClasses(c.values, c.varID);
        // A wrong count ends the test here, before front() and back() are called, which must not
        // happen on an empty list.
        ASSERT_EQ(classes.size(), c.classes) << c.name;
        EXPECT_NEAR(classes.front().from, c.firstFrom, 1e-9) << c.name;
        EXPECT_NEAR(classes.front().to, c.firstTo, 1e-9) << c.name;
        EXPECT_NEAR(classes.back().from, c.lastFrom, 1e-9) << c.name;
        EXPECT_NEAR(classes.back().to, c.lastTo, 1e-9) << c.name;
        // The sum shows up values that are dropped or counted twice at a class border.
        long total = 0;
        for (const FrequencyClass& k : classes)
            total += k.count;
        EXPECT_EQ(total, static_cast<long>(c.values.size())) << c.name << ": every value in a class";
    }
    // The top value of the GSI lands in the eleventh class.
    EXPECT_EQ(FrequencyClasses({0.0, 0.5, 1.0}, 40).back().count, 1);
}

// With five values each is worth 20 %: 61.0 and 61.5 give 40, 62.2 brings the running share to 60,
// and 63.0 and 63.9 to 100. The values are not in ascending order, so the report must not depend
// on that. Both percentiles come out as the largest value, 63.90.
TEST(FrequencyReport, FixedAndDelimitedRowsWithCriticalValues)
{
    ReportProject p;
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2001, "June", 1, "June", 5, "1");
    CClimAnalysis engine(p.db());
    climtest::Install(engine, {{0, June({61.0, 61.5, 62.2, 63.9, 63.0})}}, p.ws.get());
    // The engine is given a bare pointer, so row has to stay alive for as long as reports are made
    // from it.
    auto row = p.Row(1);
    engine.m_pClimateOptions = row.get();

    const QString percentiles = QStringLiteral("\n90% = 63.90\n97% = 63.90\n5 Days\n") + QString::fromLatin1(kColumns);
    const QString tail = QStringLiteral("\n") + p.Stamp() + QStringLiteral("\n");
    ExpectLines(ReportProject::Read(engine.FrequencyReport(0, 0)),
                Head(p, "Variable: Temperature \n") + percentiles +
                    QStringLiteral("  61.0 -  61.9           2      40.00       40.00\n"
                                   "  62.0 -  62.9           1      20.00       60.00\n"
                                   "  63.0 -  63.9           2      40.00      100.00\n") +
                    tail);

    struct Delimited
    {
        int delimiter;
        const char* row;
    };
    // Besides putting in a tab, comma, bar or blank, a delimiter narrows the padding of the
    // numbers compared with the fixed layout above. The range column stays the same.
    for (const Delimited& d : {Delimited{1, "  61.0 -  61.9\t     2\t40.00\t 40.00\n"},
                               Delimited{2, "  61.0 -  61.9,     2,40.00, 40.00\n"},
                               Delimited{3, "  61.0 -  61.9|     2|40.00| 40.00\n"},
                               Delimited{4, "  61.0 -  61.9      2 40.00  40.00\n"}}) {
        p.Options(d.delimiter);
        const QStringList lines = ReportProject::Read(engine.FrequencyReport(0, 0)).split(QLatin1Char('\n'));
        // Splitting has already removed the line ends, so the expected row loses its own before
        // the lookup. Since whole lines are compared, extra text at either end of the row would
        // fail too.
        EXPECT_TRUE(lines.contains(QString::fromLatin1(d.row).chopped(1))) << d.delimiter;
    }

    // Daily extremes and a custom initialisation say so.
    p.Options(0);
    // Entry 0 belongs to the temperature here. With its flag at 0 the label of the daily extremes
    // reads Daily Min.
    engine.m_bDailyExtremes = 1;
    engine.m_bHighIsCritical[0] = 0;
    engine.m_bCustomInitUsed = 1;
    const QString text = ReportProject::Read(engine.FrequencyReport(0, 0));
    EXPECT_TRUE(text.contains(QStringLiteral("Variable: Temperature - Daily Min\n"
                                             "(Calculated using at least one custom yearly init)\n\n90%")));
}

// Eight values are worth 12.5 % each. They sit on the class borders: 0.005 is still Trace while
// 0.006 joins 0.01, and 4.0 stays in the last closed class while 4.01 falls in the open one.
// Classes without a value are printed as well and repeat the running percent.
TEST(FrequencyReport, RainClassesAreFixedInches)
{
    ReportProject p;
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2001, "June", 1, "June", 8, "1");
    CClimAnalysis engine(p.db());
    climtest::Install(engine, {{8, June({0.0, 0.005, 0.006, 0.01, 0.3, 4.0, 4.01, 5.5})}}, p.ws.get());
    auto row = p.Row(9);
    engine.m_pClimateOptions = row.get();
    p.Options(2); // the delimiter does not apply
    const QString text = ReportProject::Read(engine.PrecipFrequencyReport(8, 0));
    // Cuts out the rows alone: the first section starts after the dash line, and the second stops
    // at the blank line before the closing stamp. The last expected row therefore has no line end.
    ExpectLines(text.section(QStringLiteral("------\n"), 1, 1).section(QStringLiteral("\n\nVT+"), 0, 0),
                QStringLiteral("       0                 1      12.50       12.50\n"
                               "     Trace               1      12.50       25.00\n"
                               "     0.01                2      25.00       50.00\n"
                               "  0.02 - 0.05            0       0.00       50.00\n"
                               "  0.06 - 0.10            0       0.00       50.00\n"
                               "  0.11 - 0.20            0       0.00       50.00\n"
                               "  0.21 - 0.30            1      12.50       62.50\n"
                               "  0.31 - 0.40            0       0.00       62.50\n"
                               "  0.41 - 0.50            0       0.00       62.50\n"
                               "  0.51 - 0.60            0       0.00       62.50\n"
                               "  0.61 - 0.70            0       0.00       62.50\n"
                               "  0.71 - 0.80            0       0.00       62.50\n"
                               "  0.81 - 0.90            0       0.00       62.50\n"
                               "  0.91 - 1.00            0       0.00       62.50\n"
                               "  1.01 - 1.50            0       0.00       62.50\n"
                               "  1.51 - 2.00            0       0.00       62.50\n"
                               "  2.01 - 2.50            0       0.00       62.50\n"
                               "  2.51 - 3.00            0       0.00       62.50\n"
                               "  3.01 - 3.50            0       0.00       62.50\n"
                               "  3.51 - 4.00            1      12.50       75.00\n"
                               "     > 4.00              2      25.00      100.00"));
    EXPECT_TRUE(text.contains(QStringLiteral("Variable: Precipitation Amount \n"
                                             "       June 1 - June 8,  2001 - 2001\n\n\n90% = 5.50\n")));
}

// The two days exist but hold no number. Counts can then be printed as 0, but a share would be 0
// of 0, so percents and percentiles read NA.
TEST(FrequencyReport, NoValuesGiveZeroCountsAndNoPercents)
{
    ReportProject p;
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2001, "June", 1, "June", 2, "1");
    CClimAnalysis engine(p.db());
    climtest::Install(engine, {{0, June({kNone, kNone})}}, p.ws.get());
    auto row = p.Row(1);
    engine.m_pClimateOptions = row.get();
    const QString text = ReportProject::Read(engine.FrequencyReport(0, 0));
    EXPECT_TRUE(text.contains(QStringLiteral("90% = NA\n97% = NA\n0 Days\n"))); // no values: no percentile
    // The first class of an empty list runs from 0.0 to 0.09, and with one decimal the upper limit
    // is printed as 0.1.
    EXPECT_TRUE(text.contains(QStringLiteral("   0.0 -   0.1           0         NA          NA\n")));
}

TEST(FrequencyReport, AutoSaveNamesAndOpenedWindows)
{
    ReportProject p;
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2001, "June", 1, "June", 3, "1");
    CClimAnalysis engine(p.db());
    climtest::Install(engine, {{0, June({60, 61, 62})}, {8, June({0, 0.1, 0.2})}}, p.ws.get());
    // Has to run before Row(9) reads the options. The blanks around the name must not turn up in
    // the file name, which is expected to be RainStatsTable.txt.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE vtlClimateOptions SET ShortName = ' Rain ' WHERE VarID = 9"));
    auto temp = p.Row(1);
    auto rain = p.Row(9);

    engine.m_bAutoSave = 1;
    engine.m_strAutoSaveDir = p.Folder() + QStringLiteral("/");
    engine.m_pClimateOptions = temp.get();
    EXPECT_EQ(engine.FrequencyReport(0, 1), p.Folder() + QStringLiteral("/TempFrequencyTable.txt"));
    engine.m_pClimateOptions = rain.get();
    EXPECT_EQ(engine.PrecipFrequencyReport(8, 1), p.Folder() + QStringLiteral("/RainStatsTable.txt"));
    // The row keeps its text (stored without its trailing blank).
    EXPECT_EQ(rain->m_ShortName, QStringLiteral(" Rain"));
    EXPECT_TRUE(p.ReportFiles().isEmpty());

    QStringList titles;
    // This opener notes the titles in place of opening windows. It holds titles by reference, so
    // the previous opener has to be put back before titles goes out of scope.
    const TextReportOpener old = SetTextReportOpener([&](const QString&, const QString& title, bool owns) {
        EXPECT_TRUE(owns);
        titles << title;
        return true;
    });
    engine.m_bAutoSave = 0;
    engine.m_pClimateOptions = temp.get();
    engine.FrequencyReport(0, 1);
    engine.FrequencyReport(0, 0); // the caller keeps this one
    SetTextReportOpener(old);
    // Of the two reports made with auto save off, just the one with 1 as its second argument
    // reached the opener.
    EXPECT_EQ(titles, QStringList{QStringLiteral("ST1 - Temperature Frequency Distribution")});
}
