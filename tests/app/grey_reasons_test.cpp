// A command greyed for something the user can change says what, in the
// tool tip and status tip of its menu item.
#include "shell/ShellFixture.h"

#include "batch/ui/BatchWindows.h"
#include "database/CFireOptionsSet.h"
#include "exchange/ui/InstallExportWindows.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/FireAnalysisRun.h"
#include "fireanalysis/ui/FireAnalysisWindows.h"
#include "fireanalysis/ui/InstallNelsonWindows.h"
#include "hourly/ui/EventLocatorWindows.h"
#include "hourly/ui/HourlyWindows.h"
#include "platform/ui/ChildFrame.h"
#include "season/ui/SeasonWindows.h"
#include "shell/ui/CommandIds.h"
#include "shell/ui/MainViewHooks.h"
#include "stations/ui/InstallStationWindows.h"

#include <QAction>
#include <QFile>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Each test writes a small project with MakeProjectFor, opens it in the running program, and asks
// ShownAction for a command's item as the user would find it at that moment. The item's enabled
// state and tips are then compared with what the project or the active window should allow.
// Because the state is refreshed only inside ShownAction, a test must call it again after every
// change of project or window.
class GreyReasonsTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        InstallStationWindows();
        InstallExportWindows();
        InstallSeasonWindows();
        InstallHourlyWindows();
        InstallBatchWindows();
        InstallFireAnalysisWindows();
        InstallNelsonWindows();
        InstallEventLocatorWindows();
        Start();
    }

    void TearDown() override
    {
        ShellTest::TearDown();
        // The hooks are shared by the whole process, so they are emptied for the next test, and
        // only after the base class has finished its own teardown.
        GetMainViewHooks() = MainViewHooks();
    }

    // Station 100101 with daily and hourly rows, station 100202 with daily
    // rows only, and the SIG North of both; the working set is `entry`.
    QString MakeProjectFor(const QString& entry)
    {
        // The counter gives each project of a test its own file: grey1.vtdb, then grey2.vtdb.
        const QString path = MakeProject(QStringLiteral("grey%1.vtdb").arg(++m_projects));
        Database db;
        db.Open(path);
        db.ExecuteSQL(QStringLiteral("INSERT INTO WxStation (StationID, Name, NFDRSFM, SlopeCls, ClimateCls, "
                                     "LatDegrees) VALUES ('100101', 'Pine', 'G', 2, 3, 45), "
                                     "('100202', 'Ridge', 'G', 2, 3, 45)"));
        // One arg(y) fills every %1, so each year adds three rows: a daily one for each station at
        // 13:00, and one at 14:00 with DailyObs 0 for 100101 alone. That last row is what makes
        // 100101 the station with hourly data.
        for (int y = 2001; y <= 2003; ++y)
            db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, DailyObs, Temp, RH, WS) VALUES "
                                         "('100101', '%1-07-01 13:00:00', 1, 80, 20, 5), "
                                         "('100101', '%1-07-01 14:00:00', 0, 82, 18, 6), "
                                         "('100202', '%1-07-01 13:00:00', 1, 78, 22, 4)")
                              .arg(y));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlSIGS (SIG, DESCRIPTION, WEIGHTED) VALUES ('North', '', 0)"));
        db.ExecuteSQL(QStringLiteral(
            "INSERT INTO vtlSIGCatalog (SIG, StationID) VALUES ('North', '100101'), ('North', '100202')"));
        // An update, not an insert: it relies on the project already having its row in
        // vtlDescription. The column name holds a slash and so needs the brackets.
        db.ExecuteSQL(QStringLiteral("UPDATE vtlDescription SET [SIG/Station] = ?, StartYear = 2001, "
                                     "EndYear = 2003, PeriodLength = '1', StartMonth = 'June', StartDay = 1, "
                                     "EndMonth = 'August', EndDay = 31"),
                      {entry});
        return path;
    }

    // The menu item or toolbar button of a command as shown now.
    QAction* ShownAction(int id)
    {
        // Brings the toolbar up to date before its buttons are read below.
        Main()->UpdateToolBar();
        QAction* found = nullptr;
        // A std::function rather than auto, because the lambda calls itself for submenus.
        std::function<void(QMenu*)> walk = [&](QMenu* menu) {
            // Qt emits this just before a menu opens. Emitting it by hand lets the connected
            // handlers refresh the items without showing the menu, and without it the states read
            // could be stale.
            emit menu->aboutToShow();
            for (QAction* a : menu->actions()) {
                if (a->menu())
                    walk(a->menu());
                else if (!a->isSeparator() && a->data().toInt() == id)
                    found = a;
            }
        };
        for (QAction* a : Main()->menuBar()->actions())
            if (a->menu())
                walk(a->menu());
        // The toolbar counts only when no menu has the command. Among menu items the last match
        // wins, among buttons the first; null comes back when there is none.
        for (QAction* a : Main()->GetToolBar()->actions())
            if (!found && a->data().toInt() == id)
                found = a;
        return found;
    }

    int m_projects = 0;
};

struct GreyCase
{
    const char* state;
    QString entry; // the working set's SIG/Station; empty: no project open
    std::vector<int> commands;
    const char* reason; // a part of the grey item's tips; null: enabled
};

// Runs each state in turn in the same program. A case with a reason expects every listed command
// grey with that text in both tips; a case without one expects them all enabled.
TEST_F(GreyReasonsTest, GreyCommandsNameWhatTheUserCanChange)
{
    // The calculated state-of-weather and wet flag dialogs work on hourly rows too.
    const std::vector<int> hourly = {Cmd::HourlyListings, Cmd::DiurnalGraphs, Cmd::HourlyExports,
                                     Cmd::HourlyEventLocator, Cmd::SowThresholds, Cmd::SowOptions};
    const std::vector<int> nelson = {Cmd::FullNelson, Cmd::HalfNelson, Cmd::FireAnalysisFullNelson,
                                     Cmd::FireAnalysisHalfNelson};
    // The last case checks all ten commands: the six hourly ones and the four Nelson ones.
    std::vector<int> both = hourly;
    both.insert(both.end(), nelson.begin(), nelson.end());
    // The case without a project comes first, while nothing has been opened yet; each later one
    // closes its windows before the next begins.
    const GreyCase cases[] = {
        {"no project", QString(), {Cmd::GraphOptions}, "Activate a project window"},
        {"a SIG chosen", QStringLiteral("SIG - North"), hourly, "choose a station instead of the SIG"},
        {"a station without hourly data", QStringLiteral("100202"), nelson,
         "Station 100202 has no hourly observations"},
        {"a station with hourly data", QStringLiteral("100101"), both, nullptr},
    };
    for (const GreyCase& c : cases) {
        SCOPED_TRACE(c.state);
        if (!c.entry.isEmpty()) {
            ASSERT_NE(m_app->OpenDocumentFile(MakeProjectFor(c.entry)), nullptr);
            Flush();
        }
        for (int id : c.commands) {
            QAction* action = ShownAction(id);
            ASSERT_NE(action, nullptr) << "command " << id;
            // Must come before the reason is used, since it is null for the enabled case.
            if (!c.reason) {
                EXPECT_TRUE(action->isEnabled()) << "command " << id;
                continue;
            }
            EXPECT_FALSE(action->isEnabled()) << "command " << id;
            const QString reason = QString::fromUtf8(c.reason);
            EXPECT_TRUE(action->toolTip().contains(reason)) << "command " << id << ": "
                                                            << action->toolTip().toStdString();
            EXPECT_TRUE(action->statusTip().contains(reason)) << "command " << id << ": "
                                                              << action->statusTip().toStdString();
        }
        if (!c.entry.isEmpty()) {
            Main()->SendCommand(Cmd::WindowCloseAll);
            Flush();
            // Drops what opening and closing this project left in m_boxes, so the next case starts
            // with none.
            m_boxes.clear();
        }
    }
}

// The cumulative window of a fire analysis is no report the two follow-on
// commands work on: their tips name the window that is.
TEST_F(GreyReasonsTest, FireReportCommandsNameTheProbabilityWindow)
{
    ASSERT_NE(m_app->OpenDocumentFile(MakeProjectFor(QStringLiteral("100101"))), nullptr);
    Flush();
    // The result names a report by its path, so a short real file is written there first.
    const QString reportPath = Path(QStringLiteral("fires report.txt"));
    QFile report(reportPath);
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.write("Fires analysis\n");
    report.close();
    CFireOptionsSet options(nullptr);
    options.m_SIGStation = QStringLiteral("100101");
    FireAnalysisRequest request;
    // The request holds only a pointer, so options must stay alive while the request is in use.
    request.options = &options;
    FireAnalysisResult result;
    // The two sets of statistics differ only in the sixth argument, true for the probability one
    // and false for the cumulative one.
    result.probability = std::make_unique<CFireStats>(QStringLiteral("ERC"), 1, 1, 1, 1, true, 13);
    result.cumulative = std::make_unique<CFireStats>(QStringLiteral("ERC"), 1, 1, 1, 1, false, 13);
    result.reportPath = reportPath;
    ASSERT_TRUE(OpenFireAnalysisWindows(std::move(result), request));
    Flush();
    // Finds a window by a part of its title. It gives null when no title matches or the match is
    // no ChildFrame, which the asserts below catch.
    const auto window = [this](const char* kind) -> ChildFrame* {
        for (QMdiSubWindow* w : Main()->GetChildWindows())
            if (w->windowTitle().contains(QLatin1String(kind)))
                return qobject_cast<ChildFrame*>(w);
        return nullptr;
    };
    ChildFrame* probability = window("Fires Probability Analysis");
    ChildFrame* cumulative = window("Cumulative Fires Analysis");
    ASSERT_NE(probability, nullptr);
    ASSERT_NE(cumulative, nullptr);
    const QString reason = QStringLiteral("Activate a Fires Probability Analysis window");
    for (const int id : {Cmd::AddToCandidates, Cmd::DecisionPoints}) {
        SCOPED_TRACE(id);
        // Activation must be flushed before the item is read, as the command's state depends on
        // which window is active.
        Main()->MDIActivate(cumulative);
        Flush();
        QAction* action = ShownAction(id);
        ASSERT_NE(action, nullptr);
        EXPECT_FALSE(action->isEnabled());
        EXPECT_TRUE(action->toolTip().contains(reason)) << action->toolTip().toStdString();
        EXPECT_TRUE(action->statusTip().contains(reason)) << action->statusTip().toStdString();
        // The window named is the one that serves them.
        Main()->MDIActivate(probability);
        Flush();
        // Looked up afresh, because the lookup itself refreshes the state for the window now
        // active.
        EXPECT_TRUE(ShownAction(id)->isEnabled());
    }
    // Closes the windows while the options and request they were opened with are still in scope.
    Main()->SendCommand(Cmd::WindowCloseAll);
    Flush();
}

} // namespace
