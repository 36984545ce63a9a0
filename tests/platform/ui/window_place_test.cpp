// A window scrolled to a place keeps it while another window comes in front
// and goes back: a drawing in its scroller and a report's text alike.
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DrawingScroller.h"
#include "platform/ui/MdiArea.h"
#include "platform/ui/ScrolledView.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

namespace window_place_test {

QPlainTextEdit* Report()
{
    auto* report = new QPlainTextEdit;
    report->setLineWrapMode(QPlainTextEdit::NoWrap);
    QString text;
    for (int line = 0; line < 300; ++line) {
        text += QStringLiteral("%1  a line of the report, longer than the window shows it, and longer again, and again, "
                               "and once more, "
                               "so that the report scrolls across too  %1\n")
                    .arg(line);
    }
    report->setPlainText(text);
    return report;
}

// The scrolling part of a window: a drawing in its scroller, or a report.
QAbstractScrollArea* Pane(bool drawn)
{
    if (!drawn) {
        return Report();
    }
    auto* view = new ScrolledView;
    view->SetLeastSize(QSize(1000, 900));
    return new DrawingScroller(view);
}

void Settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

// Ctrl+Tab as the keyboard gives it to the active window.
void CtrlTab(MdiArea& area)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : area.activeSubWindow();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

} // namespace window_place_test

using namespace window_place_test;

// Two windows in the program's area, at 800 x 300, maximised or not; the
// first scrolled down and right, then the other brought in front and the
// first back, by the Window menu's way or by Ctrl+Tab.
TEST(WindowPlace, AScrolledWindowKeepsItsPlaceBehindAnother)
{
    // Brings a window in front: as the Window menu does, or Ctrl+Tab, which
    // of two windows brings the other.
    const std::function<void(MdiArea&, QMdiSubWindow*)> ways[] = {
        [](MdiArea& area, QMdiSubWindow* window) { area.setActiveSubWindow(window); },
        [](MdiArea& area, QMdiSubWindow*) { CtrlTab(area); },
    };
    for (const bool drawn : {true, false}) {
        for (const bool maximised : {true, false}) {
            for (size_t way = 0; way < std::size(ways); ++way) {
                SCOPED_TRACE(std::string(drawn ? "drawn" : "text") + (maximised ? ", maximised" : ", normal") +
                             (way == 0 ? ", window menu" : ", ctrl+tab"));
                MdiArea area;
                area.resize(800, 300);
                QAbstractScrollArea* pane = Pane(drawn);
                auto* first = new ChildFrame;
                auto* other = new ChildFrame;
                first->setWidget(pane);
                other->setWidget(Pane(drawn));
                area.addSubWindow(first);
                area.addSubWindow(other);
                area.show();
                for (QMdiSubWindow* w : {first, other}) {
                    // Its own size shows the whole drawing, maximised it
                    // scrolls; or it scrolls at its own size.
                    w->show();
                    w->setGeometry(maximised ? QRect(0, 0, 1100, 1000) : QRect(0, 0, 700, 260));
                    if (maximised) {
                        w->showMaximized();
                    }
                }
                area.setActiveSubWindow(first);
                Settle();
                QScrollBar* down = pane->verticalScrollBar();
                QScrollBar* across = pane->horizontalScrollBar();
                ASSERT_GT(down->maximum(), 20 * down->singleStep());
                down->setValue(20 * down->singleStep());
                across->setValue(across->maximum() / 2);
                const int downAt = down->value(), acrossAt = across->value();
                ASSERT_GT(acrossAt, 0);
                ways[way](area, other);
                Settle();
                EXPECT_EQ(area.activeSubWindow(), other);
                ways[way](area, first);
                Settle();
                EXPECT_EQ(area.activeSubWindow(), first);
                EXPECT_EQ(down->value(), downAt);
                EXPECT_EQ(across->value(), acrossAt);
            }
        }
    }
}
