// A grey toolbar button says why, in the same words as its menu item: the
// reason its command gives, never only its own name.
#include "shell/ShellFixture.h"

#include "app/ProgramWiring.h"
#include "platform/ui/ChildFrame.h"
#include "shell/ui/CommandIds.h"
#include "shell/ui/MainViewHooks.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <functional>
#include <map>

namespace {

class ToolBarReasonsTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        InstallSubsystemWindows();
        Start();
    }

    void TearDown() override
    {
        ShellTest::TearDown();
        GetMainViewHooks() = MainViewHooks();
    }

    // A project with one station and its working set on that station.
    QString MakeStationProject()
    {
        const QString path = MakeProject(QStringLiteral("tips.vtdb"));
        Database db;
        db.Open(path);
        db.ExecuteSQL(
            QStringLiteral("INSERT INTO WxStation (StationID, Name, NFDRSFM, SlopeCls, "
                           "ClimateCls, LatDegrees) VALUES ('100101', 'Pine', 'G', 2, 3, 45)"));
        for (int y = 2001; y <= 2003; ++y)
            db.ExecuteSQL(
                QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, DailyObs, Temp, RH, "
                               "WS) VALUES ('100101', '%1-07-01 13:00:00', 1, 80, 20, 5)")
                    .arg(y));
        db.ExecuteSQL(QStringLiteral("UPDATE vtlDescription SET [SIG/Station] = '100101', "
                                     "StartYear = 2001, EndYear = 2003, PeriodLength = '1', "
                                     "StartMonth = 'June', StartDay = 1, EndMonth = 'August', "
                                     "EndDay = 31"));
        return path;
    }

    // The menu items of the menu bar as shown now, by command.
    std::map<int, QAction*> ShownMenuItems()
    {
        std::map<int, QAction*> items;
        std::function<void(QMenu*)> walk = [&](QMenu* menu) {
            emit menu->aboutToShow();
            for (QAction* a : menu->actions()) {
                if (a->menu())
                    walk(a->menu());
                else if (!a->isSeparator() && a->data().isValid())
                    items[a->data().toInt()] = a;
            }
        };
        for (QAction* a : Main()->menuBar()->actions())
            if (a->menu())
                walk(a->menu());
        return items;
    }

    // Every grey button of the toolbar: its tip, as the button shows it, is
    // the reason its command gives, and so is the tip of its menu item.
    void ExpectGreyButtonsExplained()
    {
        Main()->UpdateToolBar();
        const std::map<int, QAction*> menu = ShownMenuItems();
        QToolBar* bar = Main()->GetToolBar();
        for (QAction* a : bar->actions()) {
            if (a->isSeparator() || a->isEnabled())
                continue;
            const int id = a->data().toInt();
            SCOPED_TRACE(a->property("ownTip").toString().toStdString());
            const QString reason = Main()->QueryCommand(id).m_strReason;
            EXPECT_FALSE(reason.isEmpty());
            EXPECT_NE(reason, a->property("ownTip").toString());
            QWidget* button = bar->widgetForAction(a);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->toolTip(), reason);
            EXPECT_EQ(a->statusTip(), QString(reason).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            const auto item = menu.find(id);
            if (item != menu.end()) {
                EXPECT_FALSE(item->second->isEnabled());
                EXPECT_EQ(item->second->toolTip(), reason);
            }
        }
    }

    QString ButtonTip(int id)
    {
        Main()->UpdateToolBar();
        for (QAction* a : Main()->GetToolBar()->actions())
            if (a->data().toInt() == id)
                return Main()->GetToolBar()->widgetForAction(a)->toolTip();
        return QString();
    }
};

TEST_F(ToolBarReasonsTest, EveryGreyButtonSaysWhatToDo)
{
    struct State
    {
        const char* name;
        std::function<void()> enter;
    };
    const State states[] = {
        {"no project open", [] {}},
        {"a project window active",
         [this] {
             ASSERT_NE(m_app->OpenDocumentFile(MakeStationProject()), nullptr);
             Flush();
         }},
        // Its window disables Save As without a word of its own.
        {"the climatology options window active",
         [this] {
             ASSERT_TRUE(Main()->SendCommand(Cmd::Climatology));
             Flush();
             ChildFrame* active = Main()->MDIGetActive();
             ASSERT_NE(active, nullptr);
             ASSERT_EQ(active->GetRuntimeClassName(), "ChildFrame");
         }},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        s.enter();
        ExpectGreyButtonsExplained();
    }
}

TEST_F(ToolBarReasonsTest, ButtonsOfOtherWindowsNameTheirWindow)
{
    ASSERT_NE(m_app->OpenDocumentFile(MakeStationProject()), nullptr);
    Flush();
    const struct
    {
        int id;
        const char* says;
    } cases[] = {
        {Cmd::Overlays, "Activate a statistics graph window"},
        {Cmd::AddToCandidates, "Activate a fire analysis report window"},
        {Cmd::DecisionPoints, "Activate a fire analysis report window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        EXPECT_TRUE(ButtonTip(c.id).startsWith(QString::fromUtf8(c.says)))
            << ButtonTip(c.id).toStdString();
    }
    // Enabled again, a button shows its own name.
    EXPECT_EQ(ButtonTip(Cmd::Climatology), "Climatology");
}

} // namespace
