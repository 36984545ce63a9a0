// Windows that carry one title are told apart by a number, in their title
// bars, the Window menu, the main window's title and the window list.
#include "platform/ui/ChildFrame.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/StdCommandIds.h"
#include "platform/ui/WindowListDialog.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kMenu = 1;

class WindowTitlesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame.SetMenu(kMenu, {{0,
                                 QStringLiteral("&Window"),
                                 {{StdCmd::WindowCascade, QStringLiteral("&Cascade"), {}}}}});
        m_frame.SetDefaultMenu(kMenu);
        m_frame.resize(800, 600);
    }

    ChildFrame* Open(const QString& title)
    {
        auto* w = new ChildFrame;
        w->setWindowTitle(title);
        m_frame.GetMdiArea()->addSubWindow(w);
        w->show();
        m_frame.MDIActivate(w);
        return w;
    }

    static void Close(ChildFrame* w)
    {
        w->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The window entries of the Window menu as it shows now, without their
    // "&n " prefix.
    QStringList WindowMenuTitles()
    {
        QMenu* menu = m_frame.menuBar()->actions().value(0)->menu();
        emit menu->aboutToShow();
        QStringList titles;
        for (QAction* a : menu->actions())
            if (a->property("windowEntry").toBool())
                titles << a->text().section(QLatin1Char(' '), 1);
        return titles;
    }

    QStringList TitleBars() const
    {
        QStringList titles;
        for (QMdiSubWindow* w : m_frame.GetMdiArea()->subWindowList(QMdiArea::CreationOrder))
            titles << w->windowTitle();
        return titles;
    }

    MainFrame m_frame;
};

struct TitleCase
{
    const char* name;
    std::vector<const char*> opened;   // titles, in the order the windows open
    std::vector<int> closed;           // indexes into opened, closed afterwards
    std::vector<const char*> expected; // the title bars of the windows left
};

TEST_F(WindowTitlesTest, WindowsOfOneTitleAreNumberedInOrder)
{
    const TitleCase cases[] = {
        {"one title alone", {"452701 - Events"}, {}, {"452701 - Events"}},
        {"two of one title",
         {"452701 - Events", "452701 - Events"},
         {},
         {"452701 - Events:1", "452701 - Events:2"}},
        {"others keep theirs",
         {"A", "452701 - Events", "B", "452701 - Events", "452701 - Events"},
         {},
         {"A", "452701 - Events:1", "B", "452701 - Events:2", "452701 - Events:3"}},
        {"the one left of a pair loses its number",
         {"452701 - Events", "452701 - Events"},
         {0},
         {"452701 - Events"}},
        {"numbers close up when one of three goes", {"T", "T", "T"}, {1}, {"T:1", "T:2"}},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ChildFrame*> windows;
        for (const char* title : c.opened)
            windows.push_back(Open(QString::fromUtf8(title)));
        for (int i : c.closed)
            Close(windows[size_t(i)]);
        QStringList expected;
        for (const char* title : c.expected)
            expected << QString::fromUtf8(title);
        EXPECT_EQ(TitleBars(), expected);
        EXPECT_EQ(WindowMenuTitles(), expected);
        for (QMdiSubWindow* w : m_frame.GetMdiArea()->subWindowList())
            Close(static_cast<ChildFrame*>(w));
    }
}

TEST_F(WindowTitlesTest, ARetitledWindowIsNumberedWithItsNewTitle)
{
    ChildFrame* report = Open(QStringLiteral("452701 ERC Fires Probability Analysis"));
    ChildFrame* other = Open(QStringLiteral("Untitled"));
    // Its opener names it after the window is in the area.
    other->setWindowTitle(QStringLiteral("452701 ERC Fires Probability Analysis"));
    EXPECT_EQ(report->windowTitle(), "452701 ERC Fires Probability Analysis:1");
    EXPECT_EQ(other->windowTitle(), "452701 ERC Fires Probability Analysis:2");
    // The active window's number is in the main window's title too.
    EXPECT_EQ(m_frame.windowTitle(), "Vantrel - 452701 ERC Fires Probability Analysis:2");

    // Renamed once more: both stand alone again.
    other->setWindowTitle(QStringLiteral("452701 - Events"));
    EXPECT_EQ(report->windowTitle(), "452701 ERC Fires Probability Analysis");
    EXPECT_EQ(other->windowTitle(), "452701 - Events");
    EXPECT_EQ(m_frame.windowTitle(), "Vantrel - 452701 - Events");
}

TEST_F(WindowTitlesTest, TheWindowListTellsWindowsApart)
{
    QList<QMdiSubWindow*> windows;
    for (int i = 0; i < MainFrame::kMaxWindowEntries + 2; ++i)
        windows << Open(QStringLiteral("452701 ERC Fires Probability Analysis"));
    WindowListDialog dialog(windows, windows.last());
    QStringList listed;
    for (int row = 0; row < dialog.GetList()->count(); ++row)
        listed << dialog.GetList()->item(row)->text();
    ASSERT_EQ(listed.size(), windows.size());
    EXPECT_EQ(listed.first(), "452701 ERC Fires Probability Analysis:1");
    EXPECT_EQ(listed.last(),
              QStringLiteral("452701 ERC Fires Probability Analysis:%1").arg(windows.size()));
    listed.removeDuplicates();
    EXPECT_EQ(listed.size(), windows.size());
}

} // namespace
