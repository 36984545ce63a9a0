// The "Class Lower Limits" window of a decision points window opens in
// front of the main window, active, and beside the graphs it changes.
#include "shell/ShellFixture.h"

#include "decision_window_fixture.h"

#include "fireanalysis/CFireStats.h"
#include "fireanalysis/ui/CDPDialog.h"
#include "fireanalysis/ui/CDPDoc.h"
#include "fireanalysis/ui/CDPFrame.h"
#include "fireanalysis/ui/FireAnalysisWindows.h"
#include "platform/ui/DocTemplate.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSplitter>
#include <QWindow>


namespace {

class ClassWindowTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
        // Room beside the main window on the test screen.
        Main()->setGeometry(0, 0, 380, 520);
        Main()->show();
        Flush();
    }
    void TearDown() override
    {
        for (QMdiSubWindow* w : Main()->GetMdiArea()->subWindowList())
            w->close();
        Flush();
        ShellTest::TearDown();
    }

    static CDPFrame* OpenWindow()
    {
        return dptest::OpenWindow(dptest::Stats("452701", "Saddle Mountain      Model: \n"));
    }

    // The three graphs on the screen: what their panes show of them.
    static QRect GraphsOnScreen(CDPFrame* frame)
    {
        QRect graphs;
        for (QWidget* w : {static_cast<QWidget*>(frame->GetPcntView()),
                           static_cast<QWidget*>(frame->GetProbView()),
                           static_cast<QWidget*>(frame->GetFormView())}) {
            const QRect shown = w->visibleRegion().boundingRect();
            graphs |= QRect(w->mapToGlobal(shown.topLeft()), shown.size());
        }
        return graphs;
    }

    // Shown, active, kept above the main window by the window manager, and
    // clear of the graphs.
    void ExpectInFront(CDPFrame* frame)
    {
        CDPDialog* dialog = frame->m_pClassDialog;
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(QApplication::activeWindow(), dialog);
        ASSERT_NE(dialog->windowHandle(), nullptr);
        EXPECT_EQ(dialog->windowHandle()->transientParent(), Main()->windowHandle());
        EXPECT_FALSE(dialog->frameGeometry().intersects(GraphsOnScreen(frame)))
            << "dialog " << dialog->frameGeometry().x() << "," << dialog->frameGeometry().y() << " "
            << dialog->frameGeometry().width() << "x" << dialog->frameGeometry().height()
            << " main " << Main()->frameGeometry().width() << "x"
            << Main()->frameGeometry().height() << " frame " << frame->mapToGlobal(QPoint(0, 0)).x()
            << "," << frame->width() << " screen " << dialog->screen()->availableGeometry().width();
    }
};

} // namespace

TEST_F(ClassWindowTest, OpensInFrontBesideTheGraphs)
{
    struct Case
    {
        const char* name;
        int mainWidth;
    };
    const Case cases[] = {
        {"room beside the main window", 380},
        // The test screen is 800 wide: the window gives up room instead.
        {"no room beside it", 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Main()->setGeometry(0, 0, c.mainWidth, 520);
        Flush();
        CDPFrame* frame = OpenWindow();
        ASSERT_NE(frame, nullptr);
        ExpectInFront(frame);
        // The decision points window is the active one behind it.
        EXPECT_EQ(Main()->MDIGetActive(), frame);
        frame->close();
        Flush();
    }
}

TEST_F(ClassWindowTest, ClassDefinitionsBringsItBack)
{
    CDPFrame* frame = OpenWindow();
    ASSERT_NE(frame, nullptr);
    struct Case
    {
        const char* name;
        bool destroyed; // the dialog was gone rather than hidden
    };
    for (const Case& c : {Case{"hidden with Escape", false}, Case{"no dialog left", true}}) {
        SCOPED_TRACE(c.name);
        if (c.destroyed) {
            delete frame->m_pClassDialog.data();
        } else {
            frame->m_pClassDialog->reject();
            ASSERT_FALSE(frame->m_pClassDialog->isVisible());
        }
        Main()->activateWindow();
        Flush();
        ASSERT_TRUE(Main()->SendCommand(32868)); // Tools > Class Definitions
        Flush();
        ExpectInFront(frame);
    }
}

// The dialog belongs to its own decision points window: while another
// window is active (Window > 1, a new run's window, a second decision
// points window) it is out of sight, and it comes back with its window.
TEST_F(ClassWindowTest, StaysAboveItsOwnWindowOnly)
{
    Main()->setGeometry(0, 0, 800, 520);
    Flush();
    CDPFrame* first = OpenWindow();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->m_pClassDialog && first->m_pClassDialog->isVisible());
    QMdiArea* area = Main()->GetMdiArea();

    // Another window of the main window: a plain one, then a second
    // decision points window with its own dialog.
    QMdiSubWindow* other = area->addSubWindow(new QWidget);
    other->show();
    area->setActiveSubWindow(other);
    Flush();
    EXPECT_FALSE(first->m_pClassDialog->isVisible());

    CDPFrame* second = OpenWindow();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_FALSE(first->m_pClassDialog->isVisible());
    EXPECT_TRUE(second->m_pClassDialog && second->m_pClassDialog->isVisible());

    const struct
    {
        QMdiSubWindow* active;
        bool firstShown, secondShown;
    } steps[] = {{first, true, false}, {other, false, false}, {second, false, true}, {first, true, false}};
    for (const auto& s : steps) {
        area->setActiveSubWindow(s.active);
        Flush();
        EXPECT_EQ(first->m_pClassDialog->isVisible(), s.firstShown) << s.active->windowTitle().toStdString();
        EXPECT_EQ(second->m_pClassDialog->isVisible(), s.secondShown) << s.active->windowTitle().toStdString();
    }

    // A dialog the user put away stays away when its window comes back.
    first->m_pClassDialog->reject();
    area->setActiveSubWindow(other);
    area->setActiveSubWindow(first);
    Flush();
    EXPECT_FALSE(first->m_pClassDialog->isVisible());
}
