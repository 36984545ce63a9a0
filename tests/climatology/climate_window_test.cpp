/*
 * Drives the Climatology Options window from the main window as a user would, against a small
 * project, and checks what it shows, what it stores and which report windows it opens. SetUp
 * builds the project file; a test may change it with SQL before OpenProject, and OpenWindow, which
 * needs that project window, sends the command and returns the view. Stored values are read with a
 * query on the file, so they are not mistaken for what the grid holds in memory. Check boxes stay
 * in the grid until Run, whereas Clear All and the sort order are stored at once.
 */
#include "shell/ShellFixture.h"

#include "climatology/ui/CClimDoc.h"
#include "climatology/ui/CClimateView.h"
#include "climatology/ui/ClimateCUG.h"
#include "database/CClimateSet.h"
#include "database/CRunSave.h"
#include "database/CVantrelSet.h"
#include "output/ui/CPeriodDoc.h"
#include "output/TextReport.h"
#include "output/ui/CRichDoc.h"
#include "platform/feedback/Prompt.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "shell/AppHelpers.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/CVantrelView.h"
#include "shell/ui/MainViewHooks.h"
#include "shell/FriskExportOptions.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

constexpr int kClimatology = 32771;

// A project with two stations and three Junes of weather, a SIG of both
// and a member missing from the catalogue; the working set is the first
// station. Temperature has only its minimums flag set.
class ClimateWindowTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
        m_path = MakeProject(QStringLiteral("p.vtdb"));
        // Local to SetUp, so this connection is gone before the program opens the same file.
        Database db;
        db.Open(m_path);
        // One transaction covers the whole setup; nothing in it is kept unless Commit is reached.
        Transaction t(db);
        db.ExecuteSQL(QStringLiteral(
            "INSERT INTO WxStation (StationID, Name, NFDRSFM, Use88, SlopeCls, ClimateCls, LatDegrees, "
            "GreenJulian, FreezeJulian, StartKBDI, AvgPrecip, Start1000, RegSchedObs) VALUES "
            "('ST1', 'Alpha', 'G', 0, 1, 2, 45, '2000-04-15 00:00:00', '2000-10-15 00:00:00', 100, 20, 20, 13), "
            "('ST2', 'Beta', 'G', 0, 1, 2, 45, '2000-04-15 00:00:00', '2000-10-15 00:00:00', 100, 20, 20, 13)"));
        // Two stations, three years and 14 days make 84 observations. Day d has 60 + d degrees, so
        // June 1 has 61 and June 14 has 74. Rain of 0.2 falls on the 4th, 8th and 12th, where d
        // divides by 4.
        for (const char* id : {"ST1", "ST2"})
            for (int y = 2001; y <= 2003; ++y)
                for (int d = 1; d <= 14; ++d)
                    db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, DailyObs, "
                                                 "Temp, RH, WS, TmpMax, TmpMin, RHMax, RHMin, PPTAMT, PPTDUR) "
                                                 "VALUES (?, ?, 'O', 13, 1, ?, 30, 5, ?, ?, 60, 25, ?, ?)"),
                                  {QString::fromLatin1(id), QString::asprintf("%d-06-%02d 13:00:00", y, d), 60 + d,
                                   68 + d, 45 + d, d % 4 == 0 ? 0.2 : 0.0, d % 4 == 0 ? 2 : 0});
        // The doubled quote is SQL for a single one: the SIG is named O'Pair, so any statement
        // that pastes the name in without quoting it breaks.
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlSIGS (SIG, DESCRIPTION, WEIGHTED) VALUES ('O''Pair', '', 0)"));
        // GONE has no row in WxStation; it is the member that a run has to pass over.
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlSIGCatalog (SIG, StationID, WeightFactor) VALUES "
                                     "('O''Pair', 'ST1', 1), ('O''Pair', 'ST2', 1), ('O''Pair', 'GONE', 1)"));
        // Fourteen days in periods of 7 give two analysis periods in each year.
        db.ExecuteSQL(QStringLiteral("UPDATE vtlDescription SET [SIG/Station] = 'ST1', StartYear = 2001, "
                                     "EndYear = 2003, StartMonth = 'June', StartDay = 1, EndMonth = 'June', "
                                     "EndDay = 14, PeriodLength = '7'"));
        // The flags are cleared for every variable first, so the lines a test expects do not
        // depend on what the project file came with.
        db.ExecuteSQL(QStringLiteral("UPDATE vtlClimateOptions SET [Stats Table] = 0, [Stats Graph] = 0, "
                                     "[Daily Freqs] = 0, [Period Mins] = 0, [Period Maxs] = 0, [Data Count] = 0"));
        db.ExecuteSQL(QStringLiteral("UPDATE vtlClimateOptions SET [Period Mins] = 1 WHERE VarID = 1"));
        db.ExecuteSQL(QStringLiteral("UPDATE vtlOpts SET RunSaveOn = 0, VarSortOrder = 0"));
        t.Commit();
        // theApp lives on from test to test and the sorting test leaves 1 here, so the value in
        // memory is reset along with the one in the file.
        theApp.m_nVarSortOrder = 0;
    }

    CVantrelView* OpenProject()
    {
        // A document of another type or a failed open gives null, and the caller gets null in
        // turn; callers check with ASSERT_TRUE before using the view.
        auto* doc = qobject_cast<CProjectDoc*>(m_app->OpenDocumentFile(m_path));
        EXPECT_NE(doc, nullptr);
        Flush();
        return doc ? qobject_cast<CVantrelView*>(doc->GetFirstView()) : nullptr;
    }

    // Weather > Climatology from the project window.
    CClimateView* OpenWindow()
    {
        EXPECT_TRUE(Main()->QueryCommand(kClimatology).m_bEnabled);
        EXPECT_TRUE(Main()->SendCommand(kClimatology));
        Flush();
        // The window just opened is expected to be the active one, so it is found without a
        // search.
        ChildFrame* frame = Main()->MDIGetActive();
        EXPECT_TRUE(frame);
        return frame ? qobject_cast<CClimateView*>(frame->GetActiveView()) : nullptr;
    }

    static long RowOf(CClimateView* v, const QString& name)
    {
        // Names are compared without surrounding blanks. The result is -1 when no row has the
        // name.
        for (long r = 0; r < v->Grid()->GetNumberRows(); ++r)
            if (v->Grid()->QuickGetText(0, r).trimmed() == name)
                return r;
        return -1;
    }

    // The space bar on a check box cell, as the user toggles it.
    static void Toggle(CClimateView* v, int col, long row)
    {
        // The key acts on the current cell, so the cell is chosen first. Of the columns used here,
        // 1 is the statistics table, 2 the graph, 5 the daily frequencies and 6 the data count; 3
        // and 4 hold the percentiles and 7 the filter value.
        v->Grid()->GotoCell(col, row);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(v->Grid(), &press);
    }

    // A key as the keyboard sends it.
    static void Key(QWidget* to, int key, const QString& text = QString())
    {
        // A line edit inserts the text of the event and not its key code, so a typed character
        // must be passed as text.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(to, &release);
    }

    static QString Shown(CClimateView* v, int col, long row)
    {
        // Asks the cell for the text it displays, which for a number cell without a value is
        // empty.
        GridCell cell;
        v->Grid()->GetCell(col, row, cell);
        return cell.DisplayText();
    }

    static QStringList Lines(CClimateView* v)
    {
        QStringList out;
        for (int i = 0; i < v->SelectedList()->count(); ++i)
            out << v->SelectedList()->item(i)->text();
        return out;
    }

    // A NULL arrives as an empty string, so queries that must tell the two apart use COALESCE.
    QString Value(const QString& sql) const { return Query(m_path, sql).toString(); }

    // Titles of the open windows of a template.
    QStringList Titles(const QString& docName) const
    {
        // Frames without a document template are passed over. The titles are sorted, so expected
        // lists are written in alphabetical order and not in the order of opening.
        QStringList titles;
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList()) {
            auto* frame = qobject_cast<ChildFrame*>(w);
            if (frame && frame->GetDocTemplate() && frame->GetDocTemplate()->GetDocName() == docName)
                titles << frame->windowTitle();
        }
        titles.sort();
        return titles;
    }

    QString m_path;
};

} // namespace

TEST_F(ClimateWindowTest, OpensFromTheProjectWindowWithTheStoredFlags)
{
    ASSERT_TRUE(OpenProject());
    CClimateView* v = OpenWindow();
    ASSERT_TRUE(v);
    auto* doc = qobject_cast<CClimDoc*>(v->GetDocument());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("p.vtdb Climatology Options"));
    // The window belongs to the project: closing the project closes it.
    EXPECT_EQ(v->GetParentFrame()->GetProjectDatabase(), doc->m_pSet->m_pDatabase);

    // The expected number is counted in the file with the same option types the grid shows, so the
    // test holds however many variables the project has.
    EXPECT_EQ(v->Grid()->GetNumberRows(),
              Value(QStringLiteral("SELECT COUNT(*) FROM vtlClimateOptions WHERE OptionType IN (0, 1, 3, 4)")).toLong());
    EXPECT_EQ(v->Grid()->QuickGetText(0, 0).trimmed(), QStringLiteral("Temperature"));
    EXPECT_EQ(Shown(v, 3, 0), QStringLiteral("90"));
    EXPECT_EQ(Lines(v), QStringList{QStringLiteral("Temperature - Analysis Period Minimums Table")});

    // Check boxes add their lines in order; clearing removes the first match only.
    const long rain = RowOf(v, QStringLiteral("Precipitation Amount"));
    ASSERT_GE(rain, 0);
    // The boxes are ticked as statistics, rain and data count, but the list comes out in order of
    // its text. The minimums line was there from the stored flag.
    Toggle(v, 1, 0);
    Toggle(v, 5, rain);
    Toggle(v, 6, 0);
    EXPECT_EQ(Lines(v), (QStringList{QStringLiteral("Precipitation Amount - Daily Frequencies Table"),
                                     QStringLiteral("Temperature - Analysis Period Data Count Table"),
                                     QStringLiteral("Temperature - Analysis Period Minimums Table"),
                                     QStringLiteral("Temperature - Summary Statistics Table")}));
    // The second press unticks the box: its line goes and three of the four remain.
    Toggle(v, 6, 0);
    EXPECT_FALSE(Lines(v).contains(QStringLiteral("Temperature - Analysis Period Data Count Table")));
    EXPECT_EQ(Lines(v).size(), 3);
    // Nothing is stored before Run.
    EXPECT_EQ(Value(QStringLiteral("SELECT [Stats Table] FROM vtlClimateOptions WHERE VarID = 1")), QStringLiteral("0"));
}

TEST_F(ClimateWindowTest, HeadingButtonCyclesTheSortOrderAndStoresIt)
{
    ASSERT_TRUE(OpenProject());
    CClimateView* v = OpenWindow();
    ASSERT_TRUE(v);
    ASSERT_TRUE(v->Grid()->HeadingButton());
    // A click moves the order from 0 to 1 and writes it to vtlOpts at once, without Run.
    v->Grid()->HeadingButton()->click();
    EXPECT_EQ(theApp.m_nVarSortOrder, 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT VarSortOrder FROM vtlOpts")), QStringLiteral("1"));
    // By name: the grid's first row is the alphabetically first variable.
    EXPECT_EQ(v->Grid()->QuickGetText(0, 0).trimmed(),
              Value(QStringLiteral("SELECT [Variable Name] FROM vtlClimateOptions WHERE OptionType IN (0, 1, 3, 4) "
                                   "ORDER BY [Variable Name] LIMIT 1")));
    EXPECT_EQ(Main()->GetStatusText(), GetSortOrderText(1));
    // The menu command takes the same step as the button: 1 to 2 here, and the next two calls go
    // on to 0 and 1.
    Main()->SendCommand(32991);
    EXPECT_EQ(theApp.m_nVarSortOrder, 2);
    Main()->SendCommand(32991);
    Main()->SendCommand(32991);
    EXPECT_EQ(theApp.m_nVarSortOrder, 1); // 2 -> 0 -> 1
    theApp.m_nVarSortOrder = 7;           // out of range counts as 0
    v->OnCycleSortOrder();
    EXPECT_EQ(theApp.m_nVarSortOrder, 1);
}

TEST_F(ClimateWindowTest, ClearAllKeepsMinimumsAndPercentiles)
{
    // Run before the project is opened, because the window takes its flags from the file when it
    // opens.
    Execute(m_path, QStringLiteral("UPDATE vtlClimateOptions SET [Stats Table] = 1, [Data Count] = 1, "
                                   "CriticalPercentile = 80 WHERE VarID = 1"));
    ASSERT_TRUE(OpenProject());
    CClimateView* v = OpenWindow();
    ASSERT_TRUE(v);
    EXPECT_EQ(Lines(v).size(), 3);
    v->ClearAllButton()->click();
    // The four values are joined into one text: 0 for statistics, 0 for the data count, 1 for the
    // minimums and 80 for the percentile give "00180". Run was never pressed, so the button itself
    // has stored them.
    EXPECT_EQ(Value(QStringLiteral("SELECT [Stats Table] || [Data Count] || [Period Mins] || CriticalPercentile "
                                   "FROM vtlClimateOptions WHERE VarID = 1")),
              QStringLiteral("00180"));
    EXPECT_EQ(Lines(v), QStringList{QStringLiteral("Temperature - Analysis Period Minimums Table")});
    EXPECT_EQ(Shown(v, 3, 0), QStringLiteral("80"));
}

TEST_F(ClimateWindowTest, RunRefusesBadChoicesWithItsMessages)
{
    // Records messages that would otherwise wait for an answer. It is declared before scoped, so
    // it outlives its installation.
    ScriptedPrompt prompt;
    ScopedPrompt scoped(&prompt);
    // With the minimums flag gone too, nothing at all is selected for the first Run.
    Execute(m_path, QStringLiteral("UPDATE vtlClimateOptions SET [Period Mins] = 0"));
    Execute(m_path, QStringLiteral("UPDATE vtlClimateOptions SET FilterValue = NULL WHERE VarID = 9"));
    Execute(m_path, QStringLiteral("UPDATE vtlClimateOptions SET FilterValue = 2.5 WHERE VarID = 5"));
    CVantrelView* project = OpenProject();
    ASSERT_TRUE(project);
    CClimateView* v = OpenWindow();
    ASSERT_TRUE(v);
    v->RunButton()->click();
    ASSERT_EQ(prompt.m_shown.size(), 1u);
    EXPECT_EQ(prompt.m_shown[0].text, QStringLiteral("ERROR: No reports selected.\n\n"));

    // The grid is stored first, then the years are checked.
    Toggle(v, 1, 0);
    auto* doc = qobject_cast<CClimDoc*>(v->GetDocument());
    // Changes the record in memory only. The window starts with the years 2001 to 2003, so 2000
    // lies before the start. Finding 2000 in the file afterwards shows that the record was stored
    // before the refusal.
    doc->m_pSet->m_EndYear = 2000;
    v->RunButton()->click();
    ASSERT_EQ(prompt.m_shown.size(), 2u);
    EXPECT_EQ(prompt.m_shown[1].text, QStringLiteral("ERROR: End year can not be less then Start Year.\n\n"));
    EXPECT_EQ(Value(QStringLiteral("SELECT [Stats Table] FROM vtlClimateOptions WHERE VarID = 1")), QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("SELECT EndYear FROM vtlDescription")), QStringLiteral("2000"));
    // Filter values go back as they were shown; an empty cell stays null.
    EXPECT_EQ(Value(QStringLiteral("SELECT group_concat(COALESCE(FilterValue, 'null')) FROM "
                                   "(SELECT FilterValue FROM vtlClimateOptions WHERE VarID IN (1, 5, 9) ORDER BY VarID)")),
              QStringLiteral("null,2.5,null"));
    // A refused run opens no report.
    EXPECT_EQ(Titles(QStringLiteral("TextFile")), QStringList());
}

TEST_F(ClimateWindowTest, RunOpensTheTickedReportsAndGraph)
{
    ASSERT_TRUE(OpenProject());
    CClimateView* v = OpenWindow();
    ASSERT_TRUE(v);
    // Run saving is off in SetUp, so the id must be the same after Run as it is here.
    const int runBefore = g_nCurrentRunID;
    Toggle(v, 1, 0); // Temperature: statistics table
    Toggle(v, 2, 0); // and graph
    Toggle(v, 5, RowOf(v, QStringLiteral("Precipitation Amount")));
    v->RunButton()->click();
    Flush();
    EXPECT_EQ(Titles(QStringLiteral("TextFile")),
              (QStringList{QStringLiteral("ST1 - Precipitation Amount Frequency Distribution"),
                           QStringLiteral("ST1 - Temperature - Statistics Table")}));
    const QStringList graphs = Titles(QStringLiteral("GraphView"));
    ASSERT_EQ(graphs.size(), 1);
    // Run saving off: no run written.
    EXPECT_EQ(g_nCurrentRunID, runBefore);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM vtlRuns")), QStringLiteral("0"));

    // The graph's Export Graph Data lists its statistics.
    for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList()) {
        // The command below goes to the active window, so the graph is looked up by its template
        // and activated. The check on the number of graphs makes sure there is exactly one to
        // find.
        auto* frame = qobject_cast<ChildFrame*>(w);
        if (frame && frame->GetDocTemplate()->GetDocName() == QStringLiteral("GraphView"))
            Main()->MDIActivate(frame);
    }
    EXPECT_TRUE(Main()->SendCommand(32896));
    Flush();
    EXPECT_TRUE(Titles(QStringLiteral("TextFile")).contains(QStringLiteral("ST1 - Temperature Stats Listing")));
}

TEST_F(ClimateWindowTest, RunSavingStoresTheRunWithAStationRowPerMember)
{
    Execute(m_path, QStringLiteral("UPDATE vtlOpts SET RunSaveOn = 1"));
    // The prefix "SIG - " marks the name as a SIG and not a station; the same prefix opens the
    // report title expected at the end.
    Execute(m_path, QStringLiteral("UPDATE vtlDescription SET [SIG/Station] = 'SIG - O''Pair'"));
    ASSERT_TRUE(OpenProject());
    CClimateView* v = OpenWindow();
    ASSERT_TRUE(v);
    Toggle(v, 6, 0); // Temperature: data count (minimums already set)
    v->RunButton()->click();
    Flush();
    // Read after Run, so this is the id of the run just saved.
    const QString run = QString::number(g_nCurrentRunID);
    EXPECT_EQ(Value(QStringLiteral("SELECT Description FROM vtlRuns WHERE runID = ") + run),
              QStringLiteral("Climatology: Temp"));
    // The SIG has three members, but only the two with a station row are stored. The inner query
    // sorts, so that the joined text comes in a fixed order.
    EXPECT_EQ(Value(QStringLiteral("SELECT group_concat(StationID) FROM (SELECT StationID FROM vtlRunWxStation "
                                   "WHERE runID = %1 ORDER BY StationID)")
                        .arg(run)),
              QStringLiteral("ST1,ST2"));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM vtlRunOptions WHERE runID = %1 AND ReportID = 1").arg(run)),
              QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("SELECT [Data Count] FROM vtlRunClimateOptions WHERE runID = %1 AND VarID = 1")
                        .arg(run)),
              QStringLiteral("1"));
    EXPECT_EQ(Titles(QStringLiteral("TextFile")), QStringList{QStringLiteral("SIG - O'Pair - Temperature - Data Count")});
}

TEST_F(ClimateWindowTest, ADatabaseErrorInTheSaveIsShownAndStopsTheRun)
{
    // Must come before the trigger, which makes every later update of a row in this table fail.
    Execute(m_path, QStringLiteral("UPDATE vtlClimateOptions SET [Data Count] = 1 WHERE VarID = 1"));
    // The abort carries its own text, so the box can be recognised as showing this database error
    // and no other.
    Execute(m_path, QStringLiteral("CREATE TRIGGER locked BEFORE UPDATE ON vtlClimateOptions "
                                   "BEGIN SELECT RAISE(ABORT, 'options locked'); END"));
    // Run saving is on so that the empty vtlRuns checked below means the run was stopped and not
    // merely left unsaved.
    Execute(m_path, QStringLiteral("UPDATE vtlOpts SET RunSaveOn = 1"));
    ASSERT_TRUE(OpenProject());
    CClimateView* v = OpenWindow();
    ASSERT_TRUE(v);
    // The tick changes only the grid and does not touch the table; the trigger acts when Run tries
    // to save.
    Toggle(v, 1, 0);
    m_boxes.clear();
    v->RunButton()->click();
    Flush();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].text.contains(QStringLiteral("options locked"))) << m_boxes[0].text.toStdString();
    EXPECT_EQ(Titles(QStringLiteral("TextFile")), QStringList());
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM vtlRuns")), QStringLiteral("0"));

    m_boxes.clear();
    // Clear All writes to the same table by itself, so it meets the trigger without Run and has to
    // show the error too.
    v->ClearAllButton()->click();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].text.contains(QStringLiteral("options locked")));
}

TEST_F(ClimateWindowTest, FireRiskExportCompilesDailyAndOpensItsFile)
{
    CVantrelView* project = OpenProject();
    ASSERT_TRUE(project);
    constexpr int kFireRisk = 32906;
    EXPECT_FALSE(Main()->QueryCommand(kFireRisk).m_bEnabled); // until its dialog is in
    FriskExportOptions seen;
    // Takes the place of the dialog: it keeps a copy of the options it is offered, changes one of
    // them, and returns true as if confirmed.
    GetMainViewHooks().runFriskExportDialog = [&](QWidget*, CVantrelSet*, FriskExportOptions& o) {
        seen = o;
        o.calmLimit = 3;
        return true;
    };
    EXPECT_TRUE(Main()->SendCommand(kFireRisk));
    Flush();
    // The hook is global and refers to the local seen, so it must be gone before the test ends.
    GetMainViewHooks().runFriskExportDialog = nullptr;
    // The dialog starts from the working set.
    EXPECT_EQ(seen.startYear, 2001);
    EXPECT_EQ(seen.endYear, 2003);
    EXPECT_EQ(seen.startMonth, 6);
    EXPECT_EQ(seen.endDay, 14);
    EXPECT_EQ(Titles(QStringLiteral("TextFile")),
              QStringList{QStringLiteral("ST1 - Glimfen Fire Risk Export (unsaved)")});
    // The export works on single days, so the period length of 7 must be back afterwards, in the
    // file and in the record of the open project window.
    EXPECT_EQ(Value(QStringLiteral("SELECT PeriodLength FROM vtlDescription")), QStringLiteral("7"));
    auto* doc = qobject_cast<CProjectDoc*>(project->GetDocument());
    ASSERT_TRUE(doc);
    EXPECT_EQ(project->m_pSet->m_PeriodLength, QStringLiteral("7"));
}

TEST_F(ClimateWindowTest, AFilterPastTheMonthEndRunsToTheMonthsLastDay)
{
    // Each of the three years gets one observation on February 28 and one on April 30, so the
    // report rows expected below show 1, 1, 1 and the total 3.
    for (int y = 2001; y <= 2003; ++y)
        for (const char* day : {"02-28", "04-30"})
            Execute(m_path, QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, DailyObs, Temp, RH, "
                                           "WS, TmpMax, TmpMin, RHMax, RHMin, PPTAMT, PPTDUR) VALUES ('ST1', "
                                           "'%1-%2 13:00:00', 'O', 13, 1, 50, 30, 5, 58, 35, 60, 25, 0, 0)")
                                .arg(y)
                                .arg(QLatin1String(day)));
    CVantrelView* project = OpenProject();
    ASSERT_TRUE(project);
    // Typed in the project window, stored as the window opens.
    project->m_pStartMonth->setCurrentText(QStringLiteral("February"));
    // February has no 30th and April no 31st. Both ends of the filter must give way to the last
    // real day of the month, or these observations would fall out of the report.
    project->m_pStartDay->setText(QStringLiteral("30"));
    project->m_pEndMonth->setCurrentText(QStringLiteral("April"));
    project->m_pEndDay->setText(QStringLiteral("31"));
    CClimateView* v = OpenWindow();
    ASSERT_TRUE(v);
    CVantrelSet* ws = qobject_cast<CClimDoc*>(v->GetDocument())->m_pSet;
    Toggle(v, 6, 0); // Temperature: data count
    QString report;
    // Takes the report as it is handed over: the file is read here, inside the call, and its text
    // kept for the checks.
    const TextReportOpener old = SetTextReportOpener([&](const QString& path, const QString&, bool) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            report = QString::fromUtf8(f.readAll());
        return false;
    });
    v->RunButton()->click();
    // The opener refers to the locals of this test, so the former one goes back as soon as Run is
    // done.
    SetTextReportOpener(old);
    // February 28 opens the first period; the last, from April 22, holds
    // the 30th.
    EXPECT_TRUE(report.contains(QStringLiteral("\n 02/28              1     1     1        3                3\n")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("\n 04/22              1     1     1        3                3\n")));
    EXPECT_EQ(ws->m_EndMonth, QStringLiteral("April"));
}

// Typed into a cell's editor and confirmed with Enter: letters never reach a
// number cell, and what the table cannot keep is refused once the edit is
// over, naming the row or the column, the cell showing the stored value:
// Run finds nothing left to refuse.
TEST_F(ClimateWindowTest, NumberCellsTakeNumbersAndRunRefusesWhatTheTableCannotKeep)
{
    ScriptedPrompt prompt;
    ScopedPrompt scoped(&prompt);
    // With no report selected, each Run below stores the grid and then stops with its "No reports
    // selected" message. That makes the stored values visible without opening any windows.
    Execute(m_path, QStringLiteral("UPDATE vtlClimateOptions SET [Period Mins] = 0"));
    ASSERT_TRUE(OpenProject());
    CClimateView* v = OpenWindow();
    ASSERT_TRUE(v);
    const QString noReports = QStringLiteral("ERROR: No reports selected.\n\n");
    const QString cp1 = QStringLiteral("ERROR: CP #1 of Temperature must be a whole percent from 0 to 100.\n\n");
    const QString cp2 = QStringLiteral("ERROR: CP #2 of Temperature must be a whole percent from 0 to 100.\n\n");
    const QString filter = QStringLiteral("ERROR: The Filter Value of Temperature: \"-\" is not a number.");
    // Named as the "150" refusal names it: by column and variable.
    const QString whole = QStringLiteral("ERROR: CP #1 of Temperature: \"7.5\" is not a whole number.");
    // One edit of the Temperature row: the column, the characters typed, the text the cell shows
    // afterwards and the message expected, which is empty when the edit is accepted.
    struct Case
    {
        int col;
        QString typed, shown, refusal;
        QString stored; // CP #1, CP #2 and filter value of the row after Run
    };
    // What is typed replaces the old value, but letters are dropped: "abc" leaves -3 with no
    // message, while "-x" leaves a lone minus, which is refused. The filter takes 2.5; the
    // percentiles want whole numbers from 0 to 100, so 100 and 0 pass and 101 and -1 bring back
    // the old value.
    const Case cases[] = {
        {7, QStringLiteral("abc"), QStringLiteral("-3"), {}, QStringLiteral("90,10,-3.0")},
        {7, QStringLiteral("2.5"), QStringLiteral("2.5"), {}, QStringLiteral("90,10,2.5")},
        {7, QStringLiteral("-x"), QStringLiteral("-3"), filter, QStringLiteral("90,10,-3.0")},
        {3, QStringLiteral("150"), QStringLiteral("90"), cp1, QStringLiteral("90,10,-3.0")},
        {4, QStringLiteral("-5"), QStringLiteral("10"), cp2, QStringLiteral("90,10,-3.0")},
        {3, QStringLiteral("7.5"), QStringLiteral("90"), whole, QStringLiteral("90,10,-3.0")},
        {4, QStringLiteral("100"), QStringLiteral("100"), {}, QStringLiteral("90,100,-3.0")},
        // The edges of the range, on both columns.
        {3, QStringLiteral("100"), QStringLiteral("100"), {}, QStringLiteral("100,10,-3.0")},
        {3, QStringLiteral("101"), QStringLiteral("90"), cp1, QStringLiteral("90,10,-3.0")},
        {3, QStringLiteral("0"), QStringLiteral("0"), {}, QStringLiteral("0,10,-3.0")},
        {3, QStringLiteral("-1"), QStringLiteral("90"), cp1, QStringLiteral("90,10,-3.0")},
        {4, QStringLiteral("101"), QStringLiteral("10"), cp2, QStringLiteral("90,10,-3.0")},
        {4, QStringLiteral("0"), QStringLiteral("0"), {}, QStringLiteral("90,0,-3.0")},
        {4, QStringLiteral("-1"), QStringLiteral("10"), cp2, QStringLiteral("90,10,-3.0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Every case starts from 90, 10 and -3, since the Run of the case before has stored its
        // own values.
        Execute(m_path, QStringLiteral("UPDATE vtlClimateOptions SET CriticalPercentile = 90, "
                                       "CriticalPercentile2 = 10, FilterValue = -3 WHERE VarID = 1"));
        // The window is already open, so the grid must be filled again to show the values just set
        // in the file.
        v->FillGrid();
        prompt.m_shown.clear();
        ASSERT_TRUE(v->Grid()->StartEdit(c.col, 0));
        // The editor is found as the widget on the current cell, which is the cell StartEdit has
        // just begun to edit.
        auto* editor = qobject_cast<QLineEdit*>(v->Grid()->indexWidget(v->Grid()->currentIndex()));
        ASSERT_TRUE(editor);
        // One key at a time, so the editor judges each character as it does for a person typing.
        for (QChar ch : c.typed)
            Key(editor, Qt::Key_unknown, QString(ch));
        Key(editor, Qt::Key_Return);
        // Lets events queued by the end of the edit run, so the cell and the message are final
        // when they are checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(Shown(v, c.col, 0), c.shown);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(prompt.m_shown.empty());
        } else {
            ASSERT_EQ(prompt.m_shown.size(), 1u);
            EXPECT_EQ(prompt.m_shown[0].text, c.refusal);
        }
        // Drops the refusal of the edit; the one message left after Run is then Run's own.
        prompt.m_shown.clear();
        v->RunButton()->click();
        ASSERT_EQ(prompt.m_shown.size(), 1u);
        EXPECT_EQ(prompt.m_shown[0].text, noReports);
        // The percentiles come back as whole numbers and the filter as a real, so -3 reads "-3.0"
        // in the joined text.
        EXPECT_EQ(Value(QStringLiteral("SELECT CriticalPercentile || ',' || CriticalPercentile2 || ',' || "
                                       "FilterValue FROM vtlClimateOptions WHERE VarID = 1")),
                  c.stored);
    }
}

// The -1 every row of an older project carries filters nothing: the grid
// shows it as the empty Filter Value of no filter, and Run stores it so.
// A value the user gave is shown and kept.
TEST_F(ClimateWindowTest, AnOlderProjectsMinusOneShowsAsNoFilter)
{
    ScriptedPrompt prompt;
    ScopedPrompt scoped(&prompt);
    Execute(m_path, QStringLiteral("UPDATE vtlClimateOptions SET [Period Mins] = 0, FilterValue = -1"));
    // Runs after the update of all rows, which would otherwise overwrite the 4 with -1.
    Execute(m_path, QStringLiteral("UPDATE vtlClimateOptions SET FilterValue = 4 WHERE VarID = 1"));
    ASSERT_TRUE(OpenProject());
    CClimateView* v = OpenWindow();
    ASSERT_TRUE(v);
    // The check below takes grid row 4 to be VarID 5, just as row 0 is VarID 1; this makes sure of
    // it before the cell is read.
    ASSERT_EQ(v->Grid()->QuickGetText(0, 4), QStringLiteral("Relative Humidity"));
    EXPECT_EQ(Shown(v, 7, 0), QStringLiteral("4"));
    EXPECT_EQ(Shown(v, 7, 4), QString());
    v->RunButton()->click();
    // group_concat leaves out NULLs, so COALESCE turns them into a word; without it the result
    // would be "4.0" whether the second row held NULL or did not exist.
    EXPECT_EQ(Value(QStringLiteral("SELECT group_concat(COALESCE(FilterValue, 'null')) FROM "
                                   "(SELECT FilterValue FROM vtlClimateOptions WHERE VarID IN (1, 5) ORDER BY VarID)")),
              QStringLiteral("4.0,null"));
}
