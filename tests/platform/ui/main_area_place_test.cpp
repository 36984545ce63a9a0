// Maximised windows larger than the program's window area: the area scrolls
// round the one in front, and keeps the place it was scrolled to while
// another window comes in front and goes back.
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DrawingScroller.h"
#include "platform/ui/MdiArea.h"
#include "platform/ui/ScrolledView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

namespace main_area_place_test {

void Settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

// Ctrl+Tab as the keyboard gives it to the active window.
void CtrlTab(MdiArea& area)
{
    QWidget* target =
        QApplication::focusWidget() ? QApplication::focusWidget() : area.activeSubWindow();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// A drawn window that cannot be made smaller than least.
ChildFrame* DrawnWindow(QSize least)
{
    auto* view = new ScrolledView;
    view->SetLeastSize(QSize(1000, 900));
    auto* frame = new ChildFrame;
    frame->setWidget(new DrawingScroller(view));
    frame->setMinimumSize(least);
    return frame;
}

} // namespace main_area_place_test

namespace areaplace = main_area_place_test;

// Two maximised drawn windows in an area 420 x 300, each wider and taller
// than it; the area scrolled round the first, then the other brought in
// front and the first back, by the Window menu's way, by Ctrl+Tab or by the
// next-window command. The other is the same size or smaller than the first,
// or only wider.
TEST(MainAreaPlace, TheAreaKeepsItsPlaceRoundAWindowBehindAnother)
{
    const std::function<void(MdiArea&, QMdiSubWindow*)> ways[] = {
        [](MdiArea& area, QMdiSubWindow* window) { area.setActiveSubWindow(window); },
        [](MdiArea& area, QMdiSubWindow*) { areaplace::CtrlTab(area); },
        [](MdiArea& area, QMdiSubWindow*) { area.activateNextSubWindow(); },
    };
    const char* const wayNames[] = {"window menu", "ctrl+tab", "next window"};
    const struct
    {
        const char* name;
        QSize other;
    } others[] = {
        {"same size", QSize(760, 900)},
        {"smaller", QSize(500, 400)},
        {"wider only", QSize(900, 200)},
    };
    for (const auto& o : others) {
        for (size_t way = 0; way < std::size(ways); ++way) {
            SCOPED_TRACE(std::string(o.name) + ", " + wayNames[way]);
            MdiArea area;
            area.resize(420, 300);
            ChildFrame* first = areaplace::DrawnWindow(QSize(760, 900));
            ChildFrame* other = areaplace::DrawnWindow(o.other);
            area.addSubWindow(first);
            area.addSubWindow(other);
            area.show();
            for (QMdiSubWindow* w : {first, other}) {
                w->show();
                w->showMaximized();
            }
            area.setActiveSubWindow(first);
            areaplace::Settle();
            QScrollBar* across = area.horizontalScrollBar();
            QScrollBar* down = area.verticalScrollBar();
            ASSERT_GT(across->maximum(), 100);
            ASSERT_GT(down->maximum(), 100);
            across->setValue(across->maximum() - 20);
            down->setValue(down->maximum() / 2);
            areaplace::Settle();
            const int acrossAt = across->value(), downAt = down->value();
            const QPoint frameAt = first->pos();
            ASSERT_LT(frameAt.x(), -100);
            ways[way](area, other);
            areaplace::Settle();
            EXPECT_EQ(area.activeSubWindow(), other);
            ways[way](area, first);
            areaplace::Settle();
            EXPECT_EQ(area.activeSubWindow(), first);
            EXPECT_TRUE(first->isMaximized());
            EXPECT_EQ(across->value(), acrossAt);
            EXPECT_EQ(down->value(), downAt);
            EXPECT_EQ(first->pos(), frameAt);
        }
    }
}
