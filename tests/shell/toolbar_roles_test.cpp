// The toolbar's Save As and Print stand for what the active window's menus
// say they save or print, for every kind of window the program makes.
#include "ShellFixture.h"

#include "app/ProgramWiring.h"
#include "climatology/EventLocator.h"
#include "database/CFireOptionsSet.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/FireAnalysisRun.h"
#include "fireanalysis/ui/CDPFrame.h"
#include "fireanalysis/ui/FireAnalysisWindows.h"
#include "hourly/ui/EventLocatorWindows.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/StdCommandIds.h"
#include "platform/ui/View.h"
#include "season/CTermAnalysis.h"
#include "season/ui/TermWindows.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/CommandIds.h"
#include "shell/ui/MainViewHooks.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

// What the toolbar's two buttons run in each kind of window: the first
// entry of its File menu that saves as (else saves) and that prints; 0 where
// the File menu has none, and the button is grey.
struct Expected
{
    int saveAs;
    int print;
};
const std::map<QString, Expected> kExpected = {
    // File > Save comes before File > Save As: Save As is tried first.
    {QStringLiteral("Vantr"), {32833, StdCmd::FilePrint}},
    {QStringLiteral("TextFile"), {StdCmd::FileSaveAs, StdCmd::FilePrint}},
    {QStringLiteral("ClimSet"), {StdCmd::FileSaveAs, 0}},
    {QStringLiteral("GraphView"), {32915, 32825}},
    {QStringLiteral("MergedView"), {StdCmd::FileSaveAs, StdCmd::FilePrint}},
    {QStringLiteral("PocketCard"), {StdCmd::FileSaveAs, StdCmd::FilePrint}},
    {QStringLiteral("FireSummary"), {StdCmd::FileSaveAs, StdCmd::FilePrint}},
    // File > Print > Report, whichever pane has the focus.
    {QStringLiteral("FireStats"), {StdCmd::FileSaveAs, 32869}},
    {QStringLiteral("DPView"), {32884, StdCmd::FilePrint}},
    {QStringLiteral("DiurnalView"), {32889, StdCmd::FilePrint}},
    {QStringLiteral("Cumulative"), {32843, 32829}},
    {QStringLiteral("BatchOutputView"), {32929, 32930}},
    {QStringLiteral("WindRose"), {StdCmd::FileSaveAs, StdCmd::FilePrint}},
    {QStringLiteral("Term"), {StdCmd::FileSaveAs, 32869}},
    {QStringLiteral("EventLocatorDoc"), {StdCmd::FileSaveAs, StdCmd::FilePrint}},
    {QStringLiteral("WeatherView"), {0, 0}},
    {QStringLiteral("FiresView"), {0, 0}},
    {QStringLiteral("CandidatesView"), {0, 0}},
    {QStringLiteral("NFDRS2016WxView"), {0, 0}},
};

class ToolBarRolesTest : public ShellTest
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
        if (Main())
            for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
                if (auto* frame = qobject_cast<ChildFrame*>(w))
                    frame->DestroyWindow();
        Flush();
        ShellTest::TearDown();
        GetMainViewHooks() = MainViewHooks();
    }

    // The windows that get their menu only when their first window opens.
    void InstallLateMenus(Database* db)
    {
        InstallDecisionPointMenu();
        OpenTermWindow(Path("none.txt"), nullptr, db, nullptr, nullptr);
        EventLocatorWindowData events;
        events.path = Path("none.txt");
        OpenEventLocatorWindow(events);
        // A general fire summary needs a fire of the associated units.
        db->ExecuteSQL(QStringLiteral("INSERT INTO [vtlFireAssociations] VALUES ('######', 1, 1, NULL, NULL)"));
        db->ExecuteSQL(QStringLiteral("INSERT INTO [Fires] ([FireNumber],[Discovery],[StatisticalCause],"
                                      "[AgencyID],[RegionID]) VALUES ('F1','2000-07-01 14:00:00',1,1,1)"));
        ASSERT_EQ(GetMainViewHooks().runGeneralFireSummary(
                      nullptr, db, QStringLiteral("(Year([Discovery]) >= 1900 and Year([Discovery]) <= 2100)")),
                  0);
        GetMainViewHooks().showCandidatesView(db);
        CFireOptionsSet options(nullptr);
        FireAnalysisRequest request;
        request.options = &options;
        FireAnalysisResult result;
        result.cumulative = std::make_unique<CFireStats>(QStringLiteral("ERC"), 1, 1, 1, 1, false, 13);
        OpenFireAnalysisWindows(std::move(result), request);
        Flush();
        m_boxes.clear();
    }

    // A window of the template, active; the project's own window for the
    // project template.
    ChildFrame* OpenWindow(DocTemplate& t, Document* project)
    {
        Document* doc = project;
        ChildFrame* frame = nullptr;
        if (doc) {
            frame = doc->GetFrames().value(0);
        } else {
            doc = t.CreateNewDocument();
            frame = doc ? t.CreateNewFrame(doc) : nullptr;
            if (frame)
                t.InitialUpdateFrame(frame, doc);
        }
        if (frame)
            Main()->MDIActivate(frame);
        Flush();
        return frame;
    }

    // Every command of the menus now shown, and Save As and Print where the
    // view runs them itself: enabled, and recording that it ran instead of
    // doing its work.
    void RecordMenuCommands(View& view)
    {
        const std::vector<int> own = view.GetCommandIds();
        for (const int id : {StdCmd::FileSaveAs, StdCmd::FilePrint})
            if (std::ranges::find(own, id) != own.end())
                view.OnCommand(id, [this, id] { m_ran.push_back(id); });
        std::function<void(QMenu*)> walk = [&](QMenu* menu) {
            for (QAction* a : menu->actions()) {
                if (a->menu()) {
                    walk(a->menu());
                } else if (!a->isSeparator() && a->data().isValid()) {
                    const int id = a->data().toInt();
                    view.OnCommand(id, [this, id] { m_ran.push_back(id); });
                    view.CmdTarget::OnUpdate(id, [](CmdUI& ui) { ui.Enable(); });
                }
            }
        };
        for (QAction* top : Main()->menuBar()->actions())
            if (top->menu())
                walk(top->menu());
    }

    QAction* Button(int id)
    {
        Main()->UpdateToolBar();
        for (QAction* a : Main()->GetToolBar()->actions())
            if (a->data().toInt() == id)
                return a;
        return nullptr;
    }

    // Whether the button is enabled, and what pressing it ran.
    std::pair<bool, std::vector<int>> Press(int id)
    {
        m_ran.clear();
        QAction* button = Button(id);
        if (!button)
            return {false, {}};
        const bool enabled = button->isEnabled();
        if (enabled)
            button->trigger();
        Flush();
        return {enabled, m_ran};
    }

    std::vector<int> m_ran;
};

TEST_F(ToolBarRolesTest, SaveAsAndPrintRunTheFirstEntryOfTheirRoleInEveryKindOfWindow)
{
    CProjectDoc* project =
        qobject_cast<CProjectDoc*>(m_app->OpenDocumentFile(MakeProject(QStringLiteral("roles.vtdb"))));
    ASSERT_NE(project, nullptr);
    Flush();
    ASSERT_NO_FATAL_FAILURE(InstallLateMenus(project->GetDatabase()));

    std::set<QString> seen;
    for (const auto& t : m_app->GetDocTemplates()) {
        const QString name = t->GetDocName();
        SCOPED_TRACE(name.toStdString());
        seen.insert(name);
        const auto expected = kExpected.find(name);
        ASSERT_NE(expected, kExpected.end()) << "a window kind the table does not know";
        ChildFrame* frame = OpenWindow(*t, t->GetResourceID() == 129 ? project : nullptr);
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(Main()->MDIGetActive(), frame);
        // The window shows its own menu (or the main one, for a window without).
        ASSERT_EQ(Main()->GetShownMenu(), t->HasMenu() ? t->GetResourceID() : CMainFrame::kMenuMain);
        View* view = frame->GetActiveView();
        ASSERT_NE(view, nullptr);
        RecordMenuCommands(*view);

        const auto [saveEnabled, saved] = Press(StdCmd::FileSaveAs);
        EXPECT_EQ(saveEnabled, expected->second.saveAs != 0);
        EXPECT_EQ(saved, expected->second.saveAs ? std::vector<int>{expected->second.saveAs} : std::vector<int>{});
        const auto [printEnabled, printed] = Press(StdCmd::FilePrint);
        EXPECT_EQ(printEnabled, expected->second.print != 0);
        EXPECT_EQ(printed, expected->second.print ? std::vector<int>{expected->second.print} : std::vector<int>{});
        EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text.toStdString();
        m_boxes.clear();
    }
    for (const auto& [name, expected] : kExpected)
        EXPECT_TRUE(seen.contains(name)) << name.toStdString() << ": the program makes no such window";
}

// The climatology options window as it is: its Save As grey, its Save at
// work. The toolbar's Save As runs Save there, while the menu's Save As
// stays grey.
TEST_F(ToolBarRolesTest, InTheClimatologyOptionsWindowSaveAsSavesAsFileSaveDoes)
{
    const QString path = MakeStationProject(QStringLiteral("climate.vtdb"));
    ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
    Flush();
    ASSERT_TRUE(Main()->SendCommand(Cmd::Climatology));
    Flush();
    ChildFrame* frame = Main()->MDIGetActive();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetDocTemplate()->GetDocName(), QStringLiteral("ClimSet"));
    View* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    // Its own states stand; Save only records that it ran.
    view->OnCommand(StdCmd::FileSave, [this] { m_ran.push_back(StdCmd::FileSave); });
    EXPECT_FALSE(Main()->QueryCommand(StdCmd::FileSaveAs).m_bEnabled);
    EXPECT_TRUE(Main()->QueryCommand(StdCmd::FileSave).m_bEnabled);

    const auto [saveEnabled, saved] = Press(StdCmd::FileSaveAs);
    EXPECT_TRUE(saveEnabled);
    EXPECT_EQ(saved, std::vector<int>{StdCmd::FileSave});
    // The menu item keeps its own state.
    QAction* item = Main()->GetAction(StdCmd::FileSaveAs);
    for (QAction* top : Main()->menuBar()->actions())
        if (top->menu())
            emit top->menu()->aboutToShow();
    EXPECT_FALSE(item->isEnabled());
    EXPECT_NE(item, Button(StdCmd::FileSaveAs));
    EXPECT_TRUE(m_boxes.empty());
}

} // namespace
