// The main toolbar's Save As and Print do what the active window's File >
// Save and File > Print do, also in a window whose menu offers them as a
// popup of its graphs, whatever the entries are called.
#include "shell/ShellFixture.h"

#include "database/CFireOptionsSet.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/FireAnalysisRun.h"
#include "fireanalysis/ui/FireAnalysisWindows.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/StdCommandIds.h"
#include "shell/ui/CommandIds.h"
#include "shell/ui/MainViewHooks.h"
#include "shell/ui/StdMenus.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The cumulative window's File > Save > Bars and Percentiles, and File >
// Print > Bars and Percentiles.
constexpr int kSaveBars = 32843;
constexpr int kSavePercentiles = 32842;
constexpr int kPrintBars = 32829;
constexpr int kPrintPercentiles = 32825;

class ToolBarFollowsMenuTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        InstallFireAnalysisWindows();
        Start();
    }

    void TearDown() override
    {
        Main()->SendCommand(Cmd::WindowCloseAll);
        Flush();
        ShellTest::TearDown();
        GetMainViewHooks() = MainViewHooks();
    }

    // A cumulative fire analysis window, active; its file commands only
    // record that they ran.
    ChildFrame* OpenCumulativeWindow()
    {
        CFireOptionsSet options(nullptr);
        options.m_SIGStation = QStringLiteral("452918");
        FireAnalysisRequest request;
        request.options = &options;
        FireAnalysisResult result;
        result.cumulative = std::make_unique<CFireStats>(QStringLiteral("ERC"), 1, 1, 1, 1, false, 13);
        if (!OpenFireAnalysisWindows(std::move(result), request))
            return nullptr;
        Flush();
        ChildFrame* frame = Main()->MDIGetActive();
        if (!frame || !frame->windowTitle().contains(QLatin1String("Cumulative Fires Analysis")))
            return nullptr;
        for (const int id : {kSaveBars, kSavePercentiles, kPrintBars, kPrintPercentiles})
            frame->OnCommand(id, [this, id] { m_ran.push_back(id); });
        return frame;
    }

    QAction* Button(int id)
    {
        Main()->UpdateToolBar();
        for (QAction* a : Main()->GetToolBar()->actions())
            if (a->data().toInt() == id)
                return a;
        return nullptr;
    }

    // Clicks the button; the commands that ran.
    std::vector<int> Click(int id)
    {
        m_ran.clear();
        QAction* button = Button(id);
        if (button && button->isEnabled())
            button->trigger();
        Flush();
        return m_ran;
    }

    std::vector<int> m_ran;
};

TEST_F(ToolBarFollowsMenuTest, SaveAsAndPrintRunTheFirstEntryOfTheWindowsSaveAndPrintMenus)
{
    ChildFrame* cumulative = OpenCumulativeWindow();
    ASSERT_NE(cumulative, nullptr);
    for (const int id : {StdCmd::FileSaveAs, StdCmd::FilePrint}) {
        QAction* button = Button(id);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isEnabled()) << id;
        // Its own tip, without a reason to be grey.
        EXPECT_EQ(button->toolTip(), button->property("ownTip").toString()) << id;
    }
    EXPECT_EQ(Click(StdCmd::FileSaveAs), std::vector<int>{kSaveBars});
    EXPECT_EQ(Click(StdCmd::FilePrint), std::vector<int>{kPrintBars});
}

// An entry the window disables is passed over as its menu shows it grey;
// with nothing left the button is grey and says why.
TEST_F(ToolBarFollowsMenuTest, GreyEntriesArePassedOverAndNoneLeftGreysTheButton)
{
    ChildFrame* cumulative = OpenCumulativeWindow();
    ASSERT_NE(cumulative, nullptr);
    cumulative->OnUpdate(kSaveBars, [](CmdUI& ui) { ui.Enable(false); });
    EXPECT_EQ(Click(StdCmd::FileSaveAs), std::vector<int>{kSavePercentiles});

    cumulative->OnUpdate(kSavePercentiles, [](CmdUI& ui) { ui.Enable(false); });
    QAction* button = Button(StdCmd::FileSaveAs);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_NE(button->toolTip(), button->property("ownTip").toString());
    EXPECT_TRUE(Click(StdCmd::FileSaveAs).empty());
    // Print is a menu of its own.
    EXPECT_EQ(Click(StdCmd::FilePrint), std::vector<int>{kPrintBars});
}

// The entries are found by the roles they carry: other words on the
// menu, its entries and their items change nothing.
TEST_F(ToolBarFollowsMenuTest, RenamedMenuEntriesStillServe)
{
    ChildFrame* cumulative = OpenCumulativeWindow();
    ASSERT_NE(cumulative, nullptr);
    int renamed = 0;
    const std::function<void(QMenu*)> rename = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            a->setText(QStringLiteral("Entry %1").arg(++renamed));
            if (a->menu())
                rename(a->menu());
        }
    };
    for (QAction* top : Main()->menuBar()->actions()) {
        top->setText(QStringLiteral("Menu %1").arg(++renamed));
        if (top->menu())
            rename(top->menu());
    }
    ASSERT_GT(renamed, 8);
    EXPECT_EQ(Click(StdCmd::FileSaveAs), std::vector<int>{kSaveBars});
    EXPECT_EQ(Click(StdCmd::FilePrint), std::vector<int>{kPrintBars});
}

// A window whose menu lists the framework's Print without handling it: the
// toolbar's Print never runs itself again (that recursed until the stack
// ran out), whether it finds only that entry, finds it in the popup first or
// its stand-in sends Print back.
TEST_F(ToolBarFollowsMenuTest, PrintListedButNotHandledDoesNotComeBackToTheToolbar)
{
    using Menu::Popup;
    using Menu::PrintItem;
    struct Case
    {
        const char* name;
        std::vector<MenuItem> file;
        bool bSendsPrintBack;
        std::vector<int> ran;
    };
    const std::vector<Case> cases = {
        {"print item only", {PrintItem(StdCmd::FilePrint, "&Print...")}, false, {}},
        {"print first in its popup",
         {Popup("&Print", {PrintItem(StdCmd::FilePrint, "&Report"), PrintItem(kPrintBars, "&Bars")})},
         false,
         {kPrintBars}},
        {"stand-in sends print back",
         {Popup("&Print", {PrintItem(StdCmd::FilePrint, "&Report"), PrintItem(kPrintBars, "&Bars")})},
         true,
         {kPrintBars}},
    };
    for (const Case& c : cases) {
        ChildFrame* cumulative = OpenCumulativeWindow();
        ASSERT_NE(cumulative, nullptr) << c.name;
        CmdUI own(StdCmd::FilePrint);
        ASSERT_FALSE(cumulative->OnCmdMsg(StdCmd::FilePrint, &own)) << c.name;
        if (c.bSendsPrintBack)
            cumulative->OnCommand(kPrintBars, [this] {
                m_ran.push_back(kPrintBars);
                Main()->SendCommand(StdCmd::FilePrint);
            });
        const int shown = Main()->GetShownMenu();
        Main()->SetMenu(shown, {Popup("&File", c.file)});
        EXPECT_EQ(Click(StdCmd::FilePrint), c.ran) << c.name;
        m_ran.clear();
        // Sent as the accelerator sends it, also while the button is grey.
        Main()->SendCommand(StdCmd::FilePrint);
        Flush();
        EXPECT_EQ(m_ran, c.ran) << c.name;
        QAction* button = Button(StdCmd::FilePrint);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isEnabled(), !c.ran.empty()) << c.name;
        Main()->SendCommand(Cmd::WindowCloseAll);
        Flush();
    }
}

} // namespace
