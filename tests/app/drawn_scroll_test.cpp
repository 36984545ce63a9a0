// Every drawn pane, scrolled by the wheel in quick turns over its window's
// report and then over the pane, shows the drawing whole at the position
// it ends at: what the window holds is what a fresh drawing there gives.
#include "support/drawn_panes.h"

#include "fireanalysis/ui/CDPFrame.h"
#include "platform/ui/DrawingScroller.h"
#include "platform/ui/ScrolledView.h"

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QWheelEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSpontaneKeyEvent>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drawn_scroll_test {

// A report pane beside the drawing, as the windows have, with more lines
// and longer ones than it shows.
QPlainTextEdit* Report()
{
    auto* report = new QPlainTextEdit;
    report->setLineWrapMode(QPlainTextEdit::NoWrap);
    QString text;
    for (int line = 0; line < 300; ++line) {
        text += QStringLiteral("%1  Saddle Mountain  Energy Release Component  %2 %3 %4 %5\n")
                    .arg(line)
                    .arg(line * 7 % 90)
                    .arg(line * 11 % 90)
                    .arg(line * 13 % 90)
                    .arg(line * 17 % 90);
    }
    report->setPlainText(text);
    return report;
}

// Turns of the wheel with the pointer amid a scroll area's viewport, sent
// at once, one notch each, to the widget under the pointer as the window
// system sends them: what a widget does not take goes on to its parents.
void Wheel(QWidget* port, int notchesDown, int notchesRight)
{
    const QPoint middle(port->width() / 2, port->height() / 2);
    QWidget* under = port->childAt(middle);
    QWidget* over = under ? under : port;
    const QPointF at = over->mapFrom(port, middle);
    const QPointF global = over->mapToGlobal(at);
    const auto turn = [&](QPoint delta) {
        QWheelEvent event(at, global, QPoint(), delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        // As the window system delivers it (sendEvent would make it not).
        QApplication::instance()->notify(over, &event);
    };
    for (int i = 0; i < std::abs(notchesDown); ++i) {
        turn(QPoint(0, notchesDown > 0 ? -120 : 120));
    }
    for (int i = 0; i < std::abs(notchesRight); ++i) {
        turn(QPoint(notchesRight > 0 ? -120 : 120, 0));
    }
}

// What the window holds where the scroller's viewport is.
QImage OnScreen(QWidget& window, const QWidget* port)
{
    const QPoint origin = port->mapTo(&window, QPoint(0, 0));
    return window.screen()
        ->grabWindow(window.winId(), origin.x(), origin.y(), port->width(), port->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The first pixel where two pictures differ, as text; empty when they agree.
std::string FirstDifference(const QImage& shown, const QImage& fresh)
{
    if (shown.size() != fresh.size()) {
        return "sizes differ";
    }
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != fresh.pixel(x, y)) {
                return "differs first at " + std::to_string(x) + ", " + std::to_string(y);
            }
        }
    }
    return {};
}

// The decision point window's three graph panes, which scroll as one.
struct DecisionPanes
{
    drawn_panes::Data& data;
    ScrolledView* Make()
    {
        auto* pcnt = new CDPPcntView;
        auto* prob = new CDPProbView;
        auto* form = new CDPFormView;
        pcnt->m_graph.m_pDoc = &data.classes;
        prob->m_graph.m_pDoc = &data.classes;
        form->m_graph.m_pDoc = &data.classes;
        return new CDPGraphPanes(pcnt, prob, form);
    }
};

} // namespace drawn_scroll_test

// Down and right over the report, then at once down and right over the
// drawing, then back part of the way: the drawing shows whole.
TEST(DrawnScroll, WheelLeavesTheDrawingWhole)
{
    using namespace drawn_scroll_test;
    std::vector<drawn_panes::NamedPane> panes = drawn_panes::Panes();
    panes.push_back({"decision panes", [](drawn_panes::Data& d) { return DecisionPanes{d}.Make(); }});
    const QSize sizes[] = {{420, 970}, {500, 260}};
    for (const auto& p : panes) {
        if (!p.drawsAlone) {
            continue;
        }
        for (const QSize size : sizes) {
            const std::string where =
                std::string(p.name) + ", " + std::to_string(size.width()) + " x " + std::to_string(size.height());
            drawn_panes::Data data;
            // A window taller than the program's window area, which scrolls
            // too, as a term window of 420 x 970 does.
            QMdiArea area;
            area.resize(size.width() + 300, size.height() * 3 / 4);
            auto* splitter = new QSplitter(Qt::Horizontal);
            QPlainTextEdit* report = Report();
            splitter->addWidget(report);
            ScrolledView* view = p.make(data);
            splitter->addWidget(view);
            DrawingScroller* scroller = DrawingScroller::InSplitter(splitter, view);
            QMdiSubWindow* frame = area.addSubWindow(splitter);
            view->DrawingChanged();
            area.show();
            frame->resize(size);
            QApplication::processEvents();
            QWidget& window = *area.window();
            if (!scroller->IsScrolling()) {
                ADD_FAILURE() << where << ": does not scroll";
                continue;
            }
            for (const QPoint turns : {QPoint(60, 60), QPoint(-7, -5)}) {
                Wheel(report->viewport(), turns.y(), turns.x());
                Wheel(scroller->viewport(), turns.y(), turns.x());
                QApplication::processEvents();
                if (turns.x() > 0) {
                    // The wheel got to the drawing: it scrolled to its end.
                    EXPECT_GT(scroller->verticalScrollBar()->value() + scroller->horizontalScrollBar()->value(), 0)
                        << where;
                }
                const QImage shown = OnScreen(window, scroller->viewport());
                // Drawn afresh where it now is, in the same window.
                scroller->viewport()->repaint();
                QApplication::processEvents();
                const QImage fresh = OnScreen(window, scroller->viewport());
                EXPECT_EQ(FirstDifference(shown, fresh), "")
                    << where << ", after " << turns.y() << " down, " << turns.x() << " right";
            }
        }
    }
}
