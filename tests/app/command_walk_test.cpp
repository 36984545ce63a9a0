// Every command of the main window's menus and toolbar, and of the menus of
// each window type, walked in the states a user reaches: each must be
// enabled in at least one of them.
#include "shell/ShellFixture.h"

#include "batch/BatchReportOutputs.h"
#include "batch/ui/BatchWindows.h"
#include "climatology/ui/CForecastDialog.h"
#include "database/CWxSet.h"
#include "database/UserVarTables.h"
#include "database/schema/UserVariableTables.h"
#include "exchange/ui/InstallExportWindows.h"
#include "fireanalysis/ui/CandidatesWindows.h"
#include "fireanalysis/ui/CauseCodeDialogs.h"
#include "fireanalysis/ui/FireAnalysisWindows.h"
#include "fireanalysis/ui/FireSummaryWindows.h"
#include "fireanalysis/ui/InstallNelsonWindows.h"
#include "hourly/ui/EventLocatorWindows.h"
#include "hourly/ui/HourlyWindows.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "season/ui/PocketCardWindows.h"
#include "season/ui/SeasonWindows.h"
#include "season/ui/TermWindows.h"
#include "shell/ui/CommandIds.h"
#include "shell/ui/MainViewHooks.h"
#include "stations/ui/CRecordsetGridView.h"
#include "stations/ui/InstallStationWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

#include <map>
#include <set>

namespace {

// Commands that no state of the program enables yet, with the reason.
const std::map<int, const char*> kExpectedNeverEnabled = {
    {32896, "a graph's Export Graph Data: enabled once the graph holds a compiled analysis, "
            "which only a compile through the climatology dialogs gives"},
    // The interactive batch window enables these on its stats graph tab,
    // once a batch is compiled (its own tests walk the tabs).
    {32922, "the interactive batch window's Graph Options: on its compiled stats graph tab"},
    {32923, "the interactive batch window's Overlays: on its compiled stats graph tab"},
};

// Commands that run without a menu item or toolbar button of their own,
// with where the user reaches them.
const std::map<int, const char*> kOffMenu = {
    {StdCmd::FileNew, "Ctrl+N and the framework's new-file command"},
};

class CommandWalkTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // As the program starts.
        InstallStationWindows();
        InstallForecastWindows();
        InstallExportWindows();
        InstallTermWindows();
        InstallSeasonWindows();
        InstallPocketCardWindows();
        InstallHourlyWindows();
        InstallBatchWindows();
        InstallFireAnalysisWindows();
        InstallNelsonWindows();
        InstallFireSummaryWindows();
        InstallCauseCodeWindows();
        InstallCandidatesWindows();
        InstallEventLocatorWindows();
        Start();
    }

    void TearDown() override
    {
        ShellTest::TearDown();
        GetMainViewHooks() = MainViewHooks();
        SetBatchReportOutput(7, {});
    }

    // Two stations with daily and hourly weather (one on a 2016 fuel model),
    // a SIG of both, fires with associations, a user variable, a saved run
    // and a batch.
    QString MakeFixture()
    {
        const QString path = MakeProject(QStringLiteral("walk.vtdb"));
        Database db;
        db.Open(path);
        db.ExecuteSQL(QStringLiteral(
            "INSERT INTO WxStation (StationID, Name, NFDRSFM, SlopeCls, ClimateCls, Elevation, LatDegrees) "
            "VALUES ('100101', 'Pine', 'G', 2, 3, 1500, 45), ('100202', 'Ridge', 'Y', 2, 3, 1800, 45)"));
        for (int y = 1995; y <= 2004; ++y) {
            for (const char* stn : {"100101", "100202"}) {
                for (int day = 1; day <= 3; ++day) {
                    db.ExecuteSQL(QStringLiteral(
                                      "INSERT INTO WXObs (StationID, ObsDate, DailyObs, Temp, RH, PPTAMT, WS, "
                                      "TmpMax, TmpMin, RHMin, HourlyPrecip, SolarRadiation) VALUES "
                                      "('%1', '%2-07-0%3 13:00:00', 1, 80, 20, 0, 5, 90, 60, 15, 0, 600), "
                                      "('%1', '%2-07-0%3 14:00:00', 0, 82, 18, 0, 6, 90, 60, 15, 0, 650)")
                                      .arg(QLatin1String(stn))
                                      .arg(y)
                                      .arg(day));
                }
            }
        }
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlSIGS (SIG, DESCRIPTION, WEIGHTED) VALUES ('North', '', 0)"));
        db.ExecuteSQL(QStringLiteral(
            "INSERT INTO vtlSIGCatalog (SIG, StationID) VALUES ('North', '100101'), ('North', '100202')"));
        db.ExecuteSQL(QStringLiteral(
            "INSERT INTO Fires (AgencyID, RegionID, UnitID, FireNumber, Discovery, FireName, TotalAcres) "
            "VALUES (1, 1, 12, 'F1', '2001-07-02 14:00:00', 'Road', 120), "
            "(1, 1, 12, 'F2', '2003-07-03 15:00:00', 'Hump', 15)"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlFireAssociations VALUES ('100101', 1, 1, 12, NULL)"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlFireAssociations VALUES ('SIG - North', 1, 1, 12, NULL)"));
        const auto hasTable = [&db](const char* name) {
            return db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"),
                                 {QString::fromLatin1(name)})
                       .toInt() > 0;
        };
        if (!hasTable("vtlUserVars"))
            EXPECT_TRUE(CreateUserVarsTable(db));
        if (!hasTable("vtlUserVals"))
            EXPECT_TRUE(CreateUserValsTable(db));
        EXPECT_TRUE(UserVarTablesExist(&db));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlRuns (runID, LastRun) VALUES (1, '2004/07/01-10:00:00')"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlRunDescription (runID, Description) VALUES (1, 'Summer')"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlBatch (batchID, Description) VALUES (1, 'Weekly')"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlBatchRuns VALUES (1, 1)"));
        db.ExecuteSQL(QStringLiteral("UPDATE vtlDescription SET [SIG/Station] = '100101', StartYear = 1995, "
                                     "EndYear = 2004, PeriodLength = '1', StartMonth = 'January', "
                                     "StartDay = 1, EndMonth = 'December', EndDay = 31"));
        return path;
    }

    // The commands of the menu bar and toolbar as they stand now.
    std::set<int> ShownCommands()
    {
        std::set<int> ids;
        std::function<void(QMenu*)> walk = [&](QMenu* menu) {
            // A menu fills its items as it shows.
            emit menu->aboutToShow();
            for (QAction* a : menu->actions()) {
                if (a->menu())
                    walk(a->menu());
                else if (!a->isSeparator() && a->data().toInt() != 0)
                    ids.insert(a->data().toInt());
            }
        };
        for (QAction* a : Main()->menuBar()->actions())
            if (a->menu())
                walk(a->menu());
        for (QAction* a : Main()->GetToolBar()->actions())
            if (!a->isSeparator() && a->data().toInt() != 0)
                ids.insert(a->data().toInt());
        // The toolbars of the active window itself.
        if (ChildFrame* frame = Main()->MDIGetActive())
            for (QToolBar* bar : frame->findChildren<QToolBar*>())
                for (QAction* a : bar->actions())
                    if (!a->isSeparator() && a->data().toInt() != 0)
                        ids.insert(a->data().toInt());
        for (int id = WinApp::kIdFileMruFirst; id <= WinApp::kIdFileMruLast; ++id)
            ids.erase(id);
        return ids;
    }

    // The commands of the program's main menus: those the application, the
    // main window and a project window (its views and document) run.
    void CollectHandled()
    {
        const auto add = [this](const CmdTarget* t) {
            if (t)
                for (int id : t->GetCommandIds())
                    m_handled.insert(id);
        };
        add(m_app.get());
        add(Main());
        ChildFrame* frame = Main()->MDIGetActive();
        if (frame && frame->GetRuntimeClassName() == QLatin1String("CChildFrame")) {
            add(frame);
            for (View* view : frame->findChildren<View*>()) {
                add(view);
                add(view->GetDocument());
            }
        }
    }

    // Asks every shown command its state; `state` names where we are.
    void Walk(const QString& state)
    {
        Flush();
        CollectHandled();
        for (int id : ShownCommands()) {
            m_seenIn[id].insert(state);
            if (Main()->QueryCommand(id).m_bEnabled)
                m_enabledIn[id].insert(state);
        }
    }

    std::set<int> m_handled;
    std::map<int, std::set<QString>> m_seenIn;
    std::map<int, std::set<QString>> m_enabledIn;
};

TEST_F(CommandWalkTest, EveryCommandIsEnabledInSomeState)
{
    Walk(QStringLiteral("no project"));
    const QString path = MakeFixture();
    ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
    Walk(QStringLiteral("project"));

    // The observations windows, opened as the user opens them.
    for (int id : {Cmd::ViewAllObs, Cmd::ViewNfdrs2016Inputs}) {
        ASSERT_TRUE(Main()->SendCommand(id)) << id;
        Flush();
        Walk(QStringLiteral("observations window %1").arg(id));
        Main()->MDIGetActive()->DestroyWindow();
        Flush();
    }

    // Each window type with a menu of its own, opened empty on top of the
    // project.
    for (const auto& tmpl : m_app->GetDocTemplates()) {
        if (!tmpl->HasMenu() || tmpl->GetResourceID() == CMainFrame::kMenuProject)
            continue;
        Document* doc = tmpl->CreateNewDocument();
        ASSERT_NE(doc, nullptr) << tmpl->GetResourceID();
        ChildFrame* frame = tmpl->CreateNewFrame(doc);
        ASSERT_NE(frame, nullptr) << tmpl->GetResourceID();
        tmpl->InitialUpdateFrame(frame, doc);
        Main()->MDIActivate(frame);
        Walk(QStringLiteral("window %1").arg(tmpl->GetResourceID()));
        frame->DestroyWindow();
        Flush();
    }

    std::map<int, QString> never;
    for (const auto& [id, states] : m_seenIn) {
        if (m_enabledIn.count(id))
            continue;
        QStringList where(states.begin(), states.end());
        never[id] = where.join(QStringLiteral(", "));
    }
    for (const auto& [id, where] : never)
        EXPECT_TRUE(kExpectedNeverEnabled.count(id)) << "command " << id << " is never enabled (shown in "
                                                     << where.toStdString() << ")";
    for (const auto& [id, reason] : kExpectedNeverEnabled)
        EXPECT_TRUE(never.count(id)) << "command " << id << " is enabled now; take it off the list (" << reason
                                     << ")";

    // Every command the program runs is on a menu or toolbar somewhere.
    for (int id : m_handled) {
        if (id >= WinApp::kIdFileMruFirst && id <= WinApp::kIdFileMruLast)
            continue;
        EXPECT_TRUE(m_seenIn.count(id) || kOffMenu.count(id)) << "command " << id << " is on no menu or toolbar";
    }
    for (const auto& [id, where] : kOffMenu)
        EXPECT_FALSE(m_seenIn.count(id)) << "command " << id << " is on a menu now; take it off the list (" << where
                                         << ")";
    // The wind rose window's Graph Options is among them, and can run.
    EXPECT_TRUE(m_seenIn.count(Cmd::WindRoseGraphOptions));
    EXPECT_TRUE(m_enabledIn.count(Cmd::WindRoseGraphOptions));
    for (int id : {Cmd::Persistence, Cmd::SeverityList, Cmd::SeveritySummary, Cmd::FireAnalysisFullNelson,
                   Cmd::FireAnalysisHalfNelson})
        EXPECT_TRUE(m_enabledIn.count(id)) << "command " << id;
}

TEST_F(CommandWalkTest, Nfdrs2016InputsOpenOnTheWorkingSetsObservations)
{
    ASSERT_NE(m_app->OpenDocumentFile(MakeFixture()), nullptr);
    Flush();
    ASSERT_TRUE(Main()->SendCommand(Cmd::ViewNfdrs2016Inputs));
    Flush();
    ChildFrame* frame = Main()->MDIGetActive();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("NFDRS2016 Weather Inputs"));
    auto* doc = qobject_cast<CRecordsetDoc*>(frame->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    auto* rs = dynamic_cast<CWxSet*>(doc->GetRecordset());
    ASSERT_NE(rs, nullptr);
    // Station 100101's daily and hourly rows; none of the other station.
    int rows = 0;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        EXPECT_EQ(rs->m_StationID, QStringLiteral("100101"));
        ++rows;
    }
    EXPECT_EQ(rows, 60);
}

} // namespace
