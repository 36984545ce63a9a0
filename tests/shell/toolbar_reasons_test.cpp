// A grey toolbar button names itself, then says why, in the same words as
// its menu item: the reason its command gives, never only its own name.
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

// Starts the program anew for each test and gives the tests three helpers: a map of menu items by
// command, a check of the grey buttons and a reader of one button's tip. The helpers refresh the
// toolbar or menus before reading, so a test only has to bring up the window it is about.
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
        // The hooks sit behind a global accessor and outlive the fixture. Without this reset, what
        // one test installed would still be there for the next test in the same process.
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
        // One observation a year, on July 1 of 2001, 2002 and 2003. All three fall inside the
        // years and the June 1 to August 31 season set by the UPDATE below, so the working set has
        // data.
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
            // Emitting the signal by hand does what opening the menu would do: connected handlers
            // bring the items up to date before they are read. The recursion repeats it for
            // submenus.
            emit menu->aboutToShow();
            for (QAction* a : menu->actions()) {
                // An action that opens a submenu is entered but not recorded itself. If a command
                // occurs twice, the item met later replaces the earlier one in the map.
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

    // Every grey button of the toolbar: its tip, as the button shows it,
    // names the button, then gives the reason its command gives, and so does
    // the tip of its menu item.
    void ExpectGreyButtonsExplained()
    {
        Main()->UpdateToolBar();
        const std::map<int, QAction*> menu = ShownMenuItems();
        QToolBar* bar = Main()->GetToolBar();
        for (QAction* a : bar->actions()) {
            if (a->isSeparator() || a->isEnabled())
                continue;
            const int id = a->data().toInt();
            // The ownTip property holds the bare name. The visible tip of a grey button can't
            // serve here, because it already has the reason joined to it.
            SCOPED_TRACE(a->property("ownTip").toString().toStdString());
            const QString reason = Main()->QueryCommand(id).m_strReason;
            EXPECT_FALSE(reason.isEmpty());
            EXPECT_NE(reason, a->property("ownTip").toString());
            QWidget* button = bar->widgetForAction(a);
            ASSERT_NE(button, nullptr);
            const QString own = a->property("ownTip").toString();
            ASSERT_FALSE(own.isEmpty());
            EXPECT_EQ(button->toolTip(), own + QLatin1Char('\n') + reason);
            // The status tip is a single line, so line breaks in the reason become spaces. Name
            // "N" with reason "A\nB" gives the tool tip "N\nA\nB" but the status tip "N: A B". The
            // copy is needed because replace() edits its string in place and reason is const.
            EXPECT_EQ(a->statusTip(), own + QStringLiteral(": ") + QString(reason).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            const auto item = menu.find(id);
            if (item != menu.end()) {
                EXPECT_FALSE(item->second->isEnabled());
                EXPECT_EQ(item->second->toolTip(), button->toolTip());
            }
        }
    }

    // Takes the first action whose data equals id; with no such button the result is empty, which
    // makes the callers' comparisons fail. Empty action data reads as 0, so 0 is no usable id.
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
    // The states run in this order in one program: the climatology window of the third needs the
    // project that the second opened.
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
        const char* name;
        const char* says;
    } cases[] = {
        {Cmd::Overlays, "Overlays", "Activate a statistics graph window"},
        {Cmd::AddToCandidates, "Add to Candidates List", "Activate a Fires Probability Analysis window"},
        {Cmd::DecisionPoints, "Decision Points", "Activate a Fires Probability Analysis window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        // Just the start of the tip is compared, so the reason may go on after these words.
        EXPECT_TRUE(ButtonTip(c.id).startsWith(QString::fromUtf8(c.name) + QLatin1Char('\n') +
                                               QString::fromUtf8(c.says)))
            << ButtonTip(c.id).toStdString();
    }
    // Enabled again, a button shows its own name.
    EXPECT_EQ(ButtonTip(Cmd::Climatology), "Climatology");
}

// Close All has to leave no child window at all, the project's own window included.
TEST_F(ToolBarReasonsTest, TheClimatologyOptionsWindowOffersCloseAll)
{
    ASSERT_NE(m_app->OpenDocumentFile(MakeStationProject()), nullptr);
    Flush();
    ASSERT_TRUE(Main()->SendCommand(Cmd::Climatology));
    Flush();
    ASSERT_NE(Main()->MDIGetActive(), nullptr);
    ASSERT_EQ(Main()->MDIGetActive()->GetRuntimeClassName(), "ChildFrame");
    const std::map<int, QAction*> items = ShownMenuItems();
    for (const int id : {Cmd::WindowCloseReports, Cmd::WindowCloseAll}) {
        SCOPED_TRACE(id);
        const auto item = items.find(id);
        ASSERT_NE(item, items.end());
        EXPECT_TRUE(item->second->isEnabled());
    }
    ASSERT_TRUE(Main()->SendCommand(Cmd::WindowCloseAll));
    Flush();
    EXPECT_TRUE(Main()->GetChildWindows().isEmpty());
}

} // namespace
