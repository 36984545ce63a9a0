/*
 * Checks the text reports of CClimAnalysis, from the compiled statistics to the file on disk. The
 * tests fill a ReportProject with daily records and a working set, compile one variable and give
 * the engine a climate options row before they ask for a report. The first three compare layouts
 * and figures that can be worked out by hand from the records. The others look at file names and
 * make steps fail, such as a missing folder or a refused write, and then check the returned path,
 * the recorded prompts, the running count of write failures and the files left behind.
 */
#include "report_fixture.h"

#include "output/TextReport.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <vector>

using climtest::ExpectLines;
using climtest::ReportProject;

namespace {

constexpr int kTemp = 0, kRain = 8;

// June 1-14 of 2001 (61..74) and June 1-7 of 2002 (71..77); nothing in 2003.
void TwoYearsOfJune(ReportProject& p)
{
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    // The rows go in as one transaction, committed before the working set is made, so the compile
    // later finds all 21 of them.
    Transaction t(*p.db());
    // The temperature is 60 + d, so the first seven days average 64 and the next seven 71.
    for (int d = 1; d <= 14; ++d)
        p.Daily(QStringLiteral("ST1"), 2001, 6, d, 60 + d, 30);
    // 71 to 77 average 74. With no records for June 8-14 of 2002, the second period has values in
    // one year only.
    for (int d = 1; d <= 7; ++d)
        p.Daily(QStringLiteral("ST1"), 2002, 6, d, 70 + d, 30);
    t.Commit();
    // Periods of 7 days split June 1-14 in two, beginning 06/01 and 06/08. The range runs to 2003
    // so that a year without records gets a column too.
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2003, "June", 1, "June", 14, "7");
}

QString DataCountHead(const ReportProject& p)
{
    // The years and the variable are fixed text, so this head fits only temperature with a working
    // set of 2001 to 2003. The fixed and the tab layout share it.
    return QStringLiteral("Vantrel Data Count Report\n") + p.Printed() +
           QStringLiteral("\n\nVariable: Temperature\n"
                          "Period           Year\n"
                          "                                    Total #          Total #\n"
                          "Begins           2001  2002  2003    Years         Observations\n") +
           QString(69, QLatin1Char('-')) + QLatin1Char('\n');
}

} // namespace

TEST(ClimReports, DataCountFixedAndDelimitedLayouts)
{
    ReportProject p;
    TwoYearsOfJune(p);
    CClimAnalysis engine(p.db());
    // A result of 1 means the compile went through. It has to come first, because the reports
    // print the statistics it leaves in the engine.
    ASSERT_EQ(engine.CompileWithProgress({kTemp}, p.ws.get()), 1);
    auto row = p.Row(1);
    // The engine gets a bare pointer, so row keeps the ownership and has to stay alive over the
    // report calls. Row numbers count from 1 and variable indexes from 0: temperature is index 0
    // and row 1, rain index 8 and row 9.
    engine.m_pClimateOptions = row.get();
    // 14 days of 2001 and 7 of 2002 make the 21 observations.
    const QString tail = QStringLiteral("\n\n21 weather observations used. 21 records processed.\n") + p.Stamp();

    for (int delimiter : {0, 2}) { // commas keep the fixed layout
        // The delimiter changes between reports of the same engine without a new compile, so it is
        // applied when a report is written.
        p.Options(delimiter);
        const QString path = engine.DataCountReport(kTemp, 0);
        // A period without values in a year leaves its cell blank, while the total row prints 0
        // for 2003. The Years column counts the years with values: 2 for 06/01, 1 for 06/08.
        ExpectLines(ReportProject::Read(path),
                    DataCountHead(p) +
                        QStringLiteral(" 06/01              7     7              2               14\n"
                                       " 06/08              7                    1                7\n"
                                       "\n"
                                       " Total             14     7     0                        21\n") +
                        tail);
    }
    p.Options(1);
    // Only the rows change with tabs; head and tail stay as they were. A blank cell still gets its
    // tab, so the columns after it do not move to the left.
    ExpectLines(ReportProject::Read(engine.DataCountReport(kTemp, 0)),
                DataCountHead(p) +
                    QStringLiteral("06/01\t     7\t     7\t\t \t     2\t      14\n"
                                   "06/08\t     7\t\t\t \t     1\t       7\n"
                                   "\n"
                                   " Total             14\t     7\t     0\t \t      \t      21\n") +
                    tail);
    EXPECT_TRUE(p.prompt.m_shown.empty());
}

TEST(ClimReports, MeansSummaryMonthRowByHand)
{
    ReportProject p;
    TwoYearsOfJune(p);
    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kTemp}, p.ws.get()), 1);
    auto row = p.Row(1);
    engine.m_pClimateOptions = row.get();
    const QString text = ReportProject::Read(engine.SummaryStatsMeansReport(kTemp, 0, 0.9));
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_GT(lines.size(), 20);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Vantrel Statistical Summary Report\n") + p.Printed() +
                                QStringLiteral("\nVariable: Temperature \n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n         7-Day and Monthly Period Means ")));
    // Period rows: both years in the first, one in the second.
    EXPECT_TRUE(text.contains(QStringLiteral("\n 06/01     2   69.0    5.2   74.0   74.0  2002   64.0  2001")));
    // 68 to 74 of 2001 average 71.0.
    EXPECT_TRUE(text.contains(QStringLiteral("\n 06/08     1   71.0")));
    // June: 2001 averages 67.5 over 14 days, 2002 74 over 7.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "\n JUN       2   69.7    4.3          74.0  2002   67.5  2001      74.0  2002   72.5    2.1   "
        "71.0   64.0  2001   69.0    7.1   64.0    JUN\n")))
        << qPrintable(text);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n21 weather observations used. 21 records processed.\n") +
                              p.Stamp()));
}

TEST(ClimReports, TotalsSummaryMonthQualifiesOnlyAboveItsMinimumDays)
{
    ReportProject p;
    p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
    {
        // The block ends the life of the transaction before the working set is made and compiled.
        Transaction t(*p.db());
        for (int d = 1; d <= 30; ++d)
            p.Daily(QStringLiteral("ST1"), 2001, 6, d, 70, 30, 5, 0.1);
        for (int d = 1; d <= 20; ++d) // 20 days: not above June's 24
            p.Daily(QStringLiteral("ST1"), 2002, 6, d, 70, 30, 5, 0.2);
        t.Commit();
    }
    p.WorkingSet(QStringLiteral("ST1"), 2001, 2003, "June", 1, "June", 30, "10");
    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kRain}, p.ws.get()), 1);
    auto row = p.Row(9);
    engine.m_pClimateOptions = row.get();
    const QString text = ReportProject::Read(engine.SummaryStatsTotalsReport(kRain, 0, 1.0));
    // Only 2001 qualifies, so its 30 * 0.1 = 3.000 is mean, high and low at once, with deviation
    // 0. The daily maximum columns take both years all the same: 0.20 of 2002 is the highest, and
    // 0.1 and 0.2 average 0.150 with deviation 0.071.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "\n JUN       1   3.000   0.000   3.000   3.00  2001   3.00  2001      0.20  2002   0.150   "
        "0.071   0.100    JUN\n")))
        << qPrintable(text);
    // Season totals 3.0 and 4.0; 2003 has no record at all, so no total
    // (not a total of 0).
    EXPECT_TRUE(text.contains(QStringLiteral("\nSeason\nTotals     2   3.500   0.707   4.000   4.00  2002   3.00  2001")))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("   Totals\n")));
}

TEST(ClimReports, AutoSaveNamesAndAFailedMove)
{
    ReportProject p;
    TwoYearsOfJune(p);
    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kTemp}, p.ws.get()), 1);
    auto row = p.Row(1);
    engine.m_pClimateOptions = row.get();
    // The blanks tell the two reports apart: the statistics table trims the name for its file, the
    // data count uses it as it is.
    row->m_ShortName = QStringLiteral(" Temp ");
    engine.m_bAutoSave = 1;
    engine.m_strAutoSaveDir = p.Folder() + QLatin1Char('/');

    // A file of the expected name is already there, so the report has to replace its text.
    QFile old(p.Folder() + QStringLiteral("/TempStatsTable.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older");
    old.close();
    EXPECT_EQ(engine.SummaryStatsMeansReport(kTemp, 1, 0.9), p.Folder() + QStringLiteral("/TempStatsTable.txt"));
    EXPECT_TRUE(ReportProject::Read(old.fileName()).startsWith(QStringLiteral("Vantrel Statistical")));
    EXPECT_EQ(row->m_ShortName, QStringLiteral(" Temp ")); // the row keeps its text
    EXPECT_EQ(engine.DataCountReport(kTemp, 1), p.Folder() + QStringLiteral("/ Temp DataCount.txt"));

    // A short name that would leave the folder is not used.
    row->m_ShortName = QStringLiteral("../x");
    // The fallback name holds the variable's number counted from 1, so index 0 gives Var1.
    EXPECT_EQ(engine.SummaryStatsMeansReport(kTemp, 1, 0.9), p.Folder() + QStringLiteral("/Var1StatsTable.txt"));
    // Three auto-saved files now lie in this same folder. ReportFiles() leaves them out, so an
    // empty list means that no temporary report stayed behind.
    EXPECT_TRUE(p.ReportFiles().isEmpty());

    // A folder that does not exist: the report is counted as not written,
    // by its name, and nothing of it is left in the project folder.
    engine.m_strAutoSaveDir = p.Folder() + QStringLiteral("/missing/");
    // The count runs on from report to report, so the test notes where it stood and asks only for
    // the failures added since.
    const int failedBefore = ReportWriteFailures();
    EXPECT_EQ(engine.SummaryStatsMeansReport(kTemp, 1, 0.9), QString());
    const std::vector<ReportWriteFailure> failed = NamedReportWriteFailures(failedBefore);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].name, QStringLiteral("Var1StatsTable.txt"));
    EXPECT_TRUE(p.ReportFiles().isEmpty());
}

TEST(ClimReports, NoTemporaryFileOrNoCompiledVariableGivesAMessageAndNoFile)
{
    ReportProject p;
    TwoYearsOfJune(p);
    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kTemp}, p.ws.get()), 1);
    auto row = p.Row(1);
    engine.m_pClimateOptions = row.get();

    // Only temperature was compiled, so there is nothing to print for rain: the result is an empty
    // path and one message.
    EXPECT_TRUE(engine.DataCountReport(kRain, 0).isEmpty());
    ASSERT_EQ(p.prompt.m_shown.size(), 1u);
    EXPECT_TRUE(p.prompt.m_shown[0].text.startsWith(QStringLiteral("Error:")));

    SetTempReportFolder(p.Folder() + QStringLiteral("/no/such/folder"));
    bool opened = false;
    // This opener only notes that it was called. It refers to the local variable opened, so the
    // former opener is put back right after the report, before an ASSERT can leave the test.
    const TextReportOpener before = SetTextReportOpener([&](const QString&, const QString&, bool) {
        opened = true;
        return true;
    });
    EXPECT_TRUE(engine.SummaryStatsMeansReport(kTemp, 1, 0.9).isEmpty());
    SetTextReportOpener(before);
    EXPECT_FALSE(opened);
    ASSERT_EQ(p.prompt.m_shown.size(), 2u);
    EXPECT_EQ(p.prompt.m_shown[1].icon, MsgIcon::Stop);
    // The message names the folder and the system's reason.
    EXPECT_EQ(p.prompt.m_shown[1].text,
              QStringLiteral("Error: The report file could not be created in the folder %1.\n%2")
                  .arg(QDir::toNativeSeparators(p.Folder() + QStringLiteral("/no/such/folder")),
                       QString::fromLocal8Bit(std::strerror(ENOENT))));
    EXPECT_TRUE(p.ReportFiles().isEmpty());
}

// A disk that refuses the report: no window and no cut file, under its
// temporary name or in the auto-save folder; a message naming the file and
// the system's reason, or in auto-save (an unattended batch) the file
// counted by name and reason for the run's summary.
TEST(ClimReports, ARefusedWriteSaysSoAndLeavesNoCutFile)
{
    ReportProject p;
    TwoYearsOfJune(p);
    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({kTemp}, p.ws.get()), 1);
    auto row = p.Row(1);
    engine.m_pClimateOptions = row.get();
    row->m_ShortName = QStringLiteral("Temp");
    // A folder of its own for auto-save can be checked for being quite empty, apart from the
    // project's files.
    QTemporaryDir autoSave;

    const std::function<QString()> reports[] = {
        [&] { return engine.DataCountReport(kTemp, 1); },
        [&] { return engine.SummaryStatsMeansReport(kTemp, 1, 0.9); },
        [&] { return engine.FrequencyReport(kTemp, 1); },
    };
    for (const bool toFolder : {false, true}) {
        engine.m_bAutoSave = toFolder;
        engine.m_strAutoSaveDir = autoSave.path();
        for (const auto& report : reports) {
            // The prompts pile up in the project, so they are cleared for the exact counts below
            // to hold for one report.
            p.prompt.m_shown.clear();
            bool opened = false;
            const TextReportOpener before = SetTextReportOpener([&](const QString&, const QString&, bool) {
                opened = true;
                return true;
            });
            QString path;
            const int failedBefore = ReportWriteFailures();
            {
                // The limit ends with this block, so it meets the writing of the report and not
                // the checks that follow.
                FileSizeLimit limit(200);
                path = report();
            }
            SetTextReportOpener(before);
            EXPECT_TRUE(path.isEmpty()) << path.toStdString();
            EXPECT_FALSE(opened);
            // The failure is counted in both modes, also when a message is shown.
            EXPECT_EQ(ReportWriteFailures(), failedBefore + 1);
            // EFBIG is the error of a write that goes past the file size limit.
            const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
            if (toFolder) {
                EXPECT_TRUE(p.prompt.m_shown.empty());
                const std::vector<ReportWriteFailure> failed = NamedReportWriteFailures(failedBefore);
                ASSERT_EQ(failed.size(), 1u);
                EXPECT_TRUE(failed[0].name.endsWith(QStringLiteral(".txt"))) << failed[0].name.toStdString();
                EXPECT_EQ(failed[0].reason, tooLarge);
            } else {
                ASSERT_EQ(p.prompt.m_shown.size(), 1u);
                // The report's temporary name in the project folder.
                const QRegularExpression said(QRegularExpression::anchoredPattern(
                    QRegularExpression::escape(
                        QStringLiteral("Error: The report file could not be written in the project folder.\n") +
                        QDir::toNativeSeparators(p.Folder()) + QStringLiteral("/VTL")) +
                    QStringLiteral("\\d{5}") +
                    QRegularExpression::escape(QStringLiteral(".txt\n\n") + tooLarge)));
                EXPECT_TRUE(said.match(p.prompt.m_shown[0].text).hasMatch())
                    << p.prompt.m_shown[0].text.toStdString();
                EXPECT_EQ(p.prompt.m_shown[0].icon, MsgIcon::Stop);
            }
            EXPECT_TRUE(p.ReportFiles().isEmpty());
            EXPECT_TRUE(QDir(autoSave.path()).isEmpty());
        }
    }
    // Without the limit the same reports are written.
    engine.m_bAutoSave = 0;
    // This shows that the refusals above came from the limit and not from the project or the
    // engine.
    EXPECT_FALSE(engine.DataCountReport(kTemp, 1).isEmpty());
}
