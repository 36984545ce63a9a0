/*
 * Checks how the reports chosen in the climatology options reach the user. The tests fill a
 * project, compile three variables and pass the matching options rows to RunClimatologyReports.
 * Without auto-save each report opens in its own text window, and its temporary file lasts as long
 * as that window. With auto-save the same reports go to files with fixed names and no window
 * opens.
 */
#include "shell/ShellFixture.h"

#include "report_fixture.h"

#include "output/ui/CRichDoc.h"
#include "platform/ui/ChildFrame.h"

#include <QMdiArea>
#include <QMdiSubWindow>

using climtest::ReportProject;

namespace {

class ClimDispatchTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
    }

    // Temperature and rain of three Junes; options rows of Temp (table and
    // count), Rain (table) and RH (nothing).
    static void Fill(ReportProject& p)
    {
        p.Station(QStringLiteral("ST1"), QStringLiteral("Alpha"));
        Transaction t(*p.db());
        for (int y = 2001; y <= 2003; ++y)
            for (int d = 1; d <= 14; ++d)
                p.Daily(QStringLiteral("ST1"), y, 6, d, 60 + d, 30, 5, 0.1);
        // VarID 1 gets two reports and VarID 9 one. The row of VarID 5 is left as it is, so a
        // variable that is compiled and chosen can still produce no report.
        p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Stats Table] = 1, [Data Count] = 1 "
                                          "WHERE [VarID] = 1"), {});
        p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Stats Table] = 1 WHERE [VarID] = 9"), {});
        t.Commit();
        p.WorkingSet(QStringLiteral("ST1"), 2001, 2003, "June", 1, "June", 14, "7");
    }

    // The filter uses VarIDs, which are one higher than the indexes 0, 4 and 8 given to the
    // compile. The two lists have to name the same variables.
    static std::unique_ptr<CClimateSet> Chosen(ReportProject& p)
    {
        auto set = std::make_unique<CClimateSet>(p.db());
        set->m_strFilter = QStringLiteral("[VarID] IN (1, 5, 9)");
        set->m_strSort = QStringLiteral("[VarID]");
        set->Open();
        return set;
    }
};

} // namespace

TEST_F(ClimDispatchTest, EachChosenReportOpensATextWindowThatOwnsItsFile)
{
    ReportProject p;
    Fill(p);
    CClimAnalysis engine(p.db());
    // CompileWithProgress returns 1 on success, whereas the report run below returns 0.
    ASSERT_EQ(engine.CompileWithProgress({0, 4, 8}, p.ws.get()), 1);
    auto options = Chosen(p);
    EXPECT_EQ(engine.RunClimatologyReports(options.get()), 0);
    Flush();

    const QList<QMdiSubWindow*> windows = Main()->GetMdiArea()->subWindowList();
    QStringList titles, files;
    for (QMdiSubWindow* w : windows) {
        auto* frame = qobject_cast<ChildFrame*>(w);
        ASSERT_TRUE(frame);
        Document* doc = frame->GetActiveDocument();
        ASSERT_TRUE(qobject_cast<CRichDoc*>(doc));
        titles << doc->GetTitle();
        files << doc->GetPathName();
    }
    // Sorted so that the check does not depend on the order in which the windows were opened.
    titles.sort();
    EXPECT_EQ(titles, QStringList({QStringLiteral("ST1 - Precipitation Amount - Statistics Table"),
                                   QStringLiteral("ST1 - Temperature - Data Count"),
                                   QStringLiteral("ST1 - Temperature - Statistics Table")}));
    ASSERT_EQ(files.size(), 3);
    for (const QString& f : files)
        EXPECT_TRUE(QFile::exists(f));
    // Closing the windows must delete the files. The paths were collected beforehand because the
    // documents may be gone afterwards.
    for (QMdiSubWindow* w : windows)
        w->close();
    Flush();
    for (const QString& f : files)
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    EXPECT_TRUE(p.ReportFiles().isEmpty());
}

TEST_F(ClimDispatchTest, AutoSaveWritesTheFixedNamesAndOpensNothing)
{
    ReportProject p;
    Fill(p);
    CClimAnalysis engine(p.db());
    ASSERT_EQ(engine.CompileWithProgress({0, 4, 8}, p.ws.get()), 1);
    engine.m_bAutoSave = 1;
    // The separator is added here because Folder() is also joined with a leading slash elsewhere.
    engine.m_strAutoSaveDir = p.Folder() + QStringLiteral("/");
    auto options = Chosen(p);
    EXPECT_EQ(engine.RunClimatologyReports(options.get()), 0);
    Flush();
    EXPECT_TRUE(Main()->GetMdiArea()->subWindowList().isEmpty());
    // The pattern takes in any text file, so a temporary report left in the folder would also
    // break the comparison. Sorting by name puts capitals first, hence precipTable.txt at the end.
    const QStringList saved = QDir(p.Folder()).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    EXPECT_EQ(saved, QStringList({QStringLiteral("TempDataCount.txt"), QStringLiteral("TempStatsTable.txt"),
                                  QStringLiteral("precipTable.txt")}));
}
