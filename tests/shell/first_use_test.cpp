/*
 * Drives the running main window through the first things a user does: opening and closing a
 * project, getting several windows placed, starting with a project file and asking for help.
 * Commands are identified by the id in each QAction's data, and the two helpers look that id up in
 * the tool bar or the menus. State is read after Flush where opening or closing has to settle
 * first, and message boxes are read back from m_boxes.
 */
#include "ShellFixture.h"

#include "platform/ui/ChildFrame.h"
#include "platform/ui/Document.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/CommandIds.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QToolBar>

namespace {

// Gives null when no button carries the id, so the tests assert the pointer before they use it.
// Separators are passed over because an action without data would read as id 0.
QAction* ButtonOf(CMainFrame& main, int id)
{
    for (QAction* a : main.GetToolBar()->actions())
        if (!a->isSeparator() && a->data().toInt() == id)
            return a;
    return nullptr;
}

// The state of a menu item as the menu shows it.
bool MenuItemEnabled(CMainFrame& main, int id)
{
    for (QAction* top : main.menuBar()->actions()) {
        QMenu* menu = top->menu();
        if (!menu)
            continue;
        // The menu is not popped up here, so the signal is sent by hand; state refreshed on
        // opening would otherwise be stale when isEnabled() is read. Submenus are not searched.
        emit menu->aboutToShow();
        for (QAction* a : menu->actions())
            if (a->data().toInt() == id)
                return a->isEnabled();
    }
    ADD_FAILURE() << "no menu item " << id;
    return false;
}

} // namespace

using FirstUseTest = ShellTest;

TEST_F(FirstUseTest, AnOpenProjectEnablesItsCommandsAndFileCloseClosesIt)
{
    CMainFrame* main = Start();
    ASSERT_TRUE(main);
    for (int id : {StdCmd::FileSaveAs, StdCmd::FilePrint}) {
        ASSERT_TRUE(ButtonOf(*main, id));
        EXPECT_FALSE(ButtonOf(*main, id)->isEnabled()) << id;
    }

    // QPointer turns null when the document is deleted, so the test can ask about it after the
    // close without touching a dead object.
    QPointer<Document> doc = m_app->OpenDocumentFile(MakeProject(QStringLiteral("a.vtdb")));
    ASSERT_TRUE(doc);
    Flush();
    for (int id : {StdCmd::FileClose, StdCmd::FileSave, Cmd::FileSaveProjectAs, StdCmd::FilePrint,
                   Cmd::BatchEnableRunSaving, Cmd::DataCompact}) {
        EXPECT_TRUE(main->QueryCommand(id).m_bEnabled) << id;
        EXPECT_TRUE(MenuItemEnabled(*main, id)) << id;
    }
    // A button shows what its menu item shows.
    EXPECT_TRUE(ButtonOf(*main, StdCmd::FileSaveAs)->isEnabled());
    EXPECT_TRUE(ButtonOf(*main, StdCmd::FilePrint)->isEnabled());
    // The button and the menu item carry different ids for saving under another name, so their
    // states are compared with each other too.
    EXPECT_EQ(ButtonOf(*main, StdCmd::FileSaveAs)->isEnabled(),
              MenuItemEnabled(*main, Cmd::FileSaveProjectAs));

    EXPECT_TRUE(main->SendCommand(StdCmd::FileClose));
    Flush();
    EXPECT_FALSE(doc);
    EXPECT_TRUE(m_app->GetOpenDocuments().isEmpty());
    EXPECT_TRUE(main->GetMdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(main->GetShownMenu(), CMainFrame::kMenuMain);
    EXPECT_FALSE(ButtonOf(*main, StdCmd::FileSaveAs)->isEnabled());
    EXPECT_FALSE(ButtonOf(*main, StdCmd::FilePrint)->isEnabled());
}

TEST_F(FirstUseTest, NewWindowsCascadeInsideTheWorkspace)
{
    CMainFrame* main = Start();
    QMdiArea* area = main->GetMdiArea();
    // Subwindow geometry is relative to the viewport, so it can be compared with this rectangle
    // directly.
    const QRect visible = area->viewport()->rect();
    ASSERT_FALSE(visible.isEmpty());

    QList<QMdiSubWindow*> frames;
    for (const char* name : {"a.vtdb", "b.vtdb"}) {
        Document* doc = m_app->OpenDocumentFile(MakeProject(QString::fromLatin1(name)));
        ASSERT_TRUE(doc);
        Flush();
        frames << doc->GetFrames().value(0);
    }
    for (QMdiSubWindow* w : frames)
        EXPECT_TRUE(visible.contains(w->geometry()))
            << w->geometry().x() << "," << w->geometry().y();
    EXPECT_GT(frames[1]->x(), frames[0]->x());
    EXPECT_GT(frames[1]->y(), frames[0]->y());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    for (QMdiSubWindow* w : frames)
        EXPECT_FALSE(w->windowIcon().isNull());

    // A window that would not fit below the last one starts at the top again.
    frames[1]->move(visible.width() - frames[1]->width(), visible.height() - frames[1]->height());
    // The second frame now touches the lower right corner: a 500 x 400 frame in an 800 x 600
    // viewport would sit at (300, 200), and any further step down would leave the viewport.
    Document* third = m_app->OpenDocumentFile(MakeProject(QStringLiteral("c.vtdb")));
    ASSERT_TRUE(third);
    Flush();
    EXPECT_EQ(third->GetFrames().value(0)->pos(), QPoint(0, 0));
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
}

TEST_F(FirstUseTest, AProjectFileAsTheArgumentKeepsTheProgramsOwnFolder)
{
    const QString project = MakeProject(QStringLiteral("p.vtdb"));
    ASSERT_TRUE(m_app->InitInstance(project));
    EXPECT_EQ(theApp.m_strProgramDir, QCoreApplication::applicationDirPath());
    EXPECT_EQ(QDir::currentPath(), m_startDir);
    bool told = false;
    // Other boxes may come up during the start, so the list is searched for the one naming both
    // the folder and the project.
    for (const ShownBox& box : m_boxes)
        if (box.text.contains(QStringLiteral("names the program folder")) &&
            box.text.contains(QDir::toNativeSeparators(project)))
            told = true;
    EXPECT_TRUE(told);
}

TEST_F(FirstUseTest, OnlineHelpWithoutAnAddressOpensTheProgramsOwnHelp)
{
    Start();
    const QString savedUrl = theApp.m_strHelpUrl;
    // Blanks alone make a string that is not empty, yet it has to count as no address.
    theApp.m_strHelpUrl = QStringLiteral("  ");
    m_app->OnOnlineHelp();
    EXPECT_TRUE(m_boxes.empty());
    ASSERT_NE(m_app->GetHelpWindow(), nullptr);
    EXPECT_TRUE(m_app->GetHelpWindow()->isVisible());
    theApp.m_strHelpUrl = savedUrl;
}
