// A command greyed for something the user can change says what, in the
// tool tip and status tip of its menu item.
#include "shell/ShellFixture.h"

#include "batch/ui/BatchWindows.h"
#include "exchange/ui/InstallExportWindows.h"
#include "fireanalysis/ui/FireAnalysisWindows.h"
#include "fireanalysis/ui/InstallNelsonWindows.h"
#include "hourly/ui/EventLocatorWindows.h"
#include "hourly/ui/HourlyWindows.h"
#include "season/ui/SeasonWindows.h"
#include "shell/ui/CommandIds.h"
#include "shell/ui/MainViewHooks.h"
#include "stations/ui/InstallStationWindows.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <functional>
#include <vector>

namespace {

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
        GetMainViewHooks() = MainViewHooks();
    }

    // Station 100101 with daily and hourly rows, station 100202 with daily
    // rows only, and the SIG North of both; the working set is `entry`.
    QString MakeProjectFor(const QString& entry)
    {
        const QString path = MakeProject(QStringLiteral("grey%1.vtdb").arg(++m_projects));
        Database db;
        db.Open(path);
        db.ExecuteSQL(QStringLiteral("INSERT INTO WxStation (StationID, Name, NFDRSFM, SlopeCls, ClimateCls, "
                                     "LatDegrees) VALUES ('100101', 'Pine', 'G', 2, 3, 45), "
                                     "('100202', 'Ridge', 'G', 2, 3, 45)"));
        for (int y = 2001; y <= 2003; ++y)
            db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, DailyObs, Temp, RH, WS) VALUES "
                                         "('100101', '%1-07-01 13:00:00', 1, 80, 20, 5), "
                                         "('100101', '%1-07-01 14:00:00', 0, 82, 18, 6), "
                                         "('100202', '%1-07-01 13:00:00', 1, 78, 22, 4)")
                              .arg(y));
        db.ExecuteSQL(QStringLiteral("INSERT INTO vtlSIGS (SIG, DESCRIPTION, WEIGHTED) VALUES ('North', '', 0)"));
        db.ExecuteSQL(QStringLiteral(
            "INSERT INTO vtlSIGCatalog (SIG, StationID) VALUES ('North', '100101'), ('North', '100202')"));
        db.ExecuteSQL(QStringLiteral("UPDATE vtlDescription SET [SIG/Station] = ?, StartYear = 2001, "
                                     "EndYear = 2003, PeriodLength = '1', StartMonth = 'June', StartDay = 1, "
                                     "EndMonth = 'August', EndDay = 31"),
                      {entry});
        return path;
    }

    // The menu item or toolbar button of a command as shown now.
    QAction* ShownAction(int id)
    {
        Main()->UpdateToolBar();
        QAction* found = nullptr;
        std::function<void(QMenu*)> walk = [&](QMenu* menu) {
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

TEST_F(GreyReasonsTest, GreyCommandsNameWhatTheUserCanChange)
{
    // The calculated state-of-weather and wet flag dialogs work on hourly rows too.
    const std::vector<int> hourly = {Cmd::HourlyListings, Cmd::DiurnalGraphs, Cmd::HourlyExports,
                                     Cmd::HourlyEventLocator, Cmd::SowThresholds, Cmd::SowOptions};
    const std::vector<int> nelson = {Cmd::FullNelson, Cmd::HalfNelson, Cmd::FireAnalysisFullNelson,
                                     Cmd::FireAnalysisHalfNelson};
    std::vector<int> both = hourly;
    both.insert(both.end(), nelson.begin(), nelson.end());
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
            m_boxes.clear();
        }
    }
}

} // namespace
