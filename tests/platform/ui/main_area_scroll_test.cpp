// A drawn window wider and taller than the program's window area: the area
// scrolls round the window, and the drawing in its own scroller. Every step
// paints what moved afresh at its new place, so the screen never holds
// pixels of two positions.
#include "platform/ui/DrawingScroller.h"
#include "platform/ui/MdiArea.h"
#include "platform/ui/ScrolledView.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegion>
#include <QScrollBar>
#include <QSplitter>
#include <gtest/gtest.h>

#include <vector>

namespace main_area_scroll_test {

// A drawing larger than its window, keeping what it was asked to paint.
class RecordingView : public ScrolledView
{
public:
    QRegion m_painted;

    void OnDraw(QPainter& dc) override { dc.fillRect(rect(), QColor(40, 160, 220)); }

protected:
    QSize MeasureLeastSize(QSize, const LeastSizeGuess&) override { return QSize(1200, 1500); }
    void paintEvent(QPaintEvent* event) override
    {
        m_painted += event->region();
        ScrolledView::paintEvent(event);
    }
};

// The program's area, 420 wide, with one window maximised in it: a report
// beside a drawing, the window kept wider and taller than the area.
struct Window
{
    MdiArea area;
    QPlainTextEdit* report = new QPlainTextEdit(QStringLiteral("Term report"));
    RecordingView* view = new RecordingView;
    DrawingScroller* scroller = nullptr;

    Window()
    {
        auto* splitter = new QSplitter(Qt::Horizontal);
        splitter->addWidget(report);
        splitter->addWidget(view);
        scroller = DrawingScroller::InSplitter(splitter, view);
        QMdiSubWindow* frame = area.addSubWindow(splitter);
        frame->setMinimumSize(760, 900);
        area.resize(420, 700);
        area.show();
        frame->showMaximized();
        QApplication::processEvents();
    }
};

} // namespace main_area_scroll_test

using namespace main_area_scroll_test;

// Steps of the area round the window, of the drawing's scroller and of both
// before a paint: what the drawing shows afterwards was all painted after
// the steps, at the place it shows, never copied from where it was.
TEST(MainAreaScroll, EveryStepRepaintsAllThatShows)
{
    using Bar = QScrollBar* (*)(Window&);
    const Bar areaAcross = [](Window& w) { return w.area.horizontalScrollBar(); };
    const Bar areaDown = [](Window& w) { return w.area.verticalScrollBar(); };
    const Bar drawingAcross = [](Window& w) { return w.scroller->horizontalScrollBar(); };
    const Bar drawingDown = [](Window& w) { return w.scroller->verticalScrollBar(); };
    const struct
    {
        const char* name;
        std::vector<Bar> bars;
    } cases[] = {
        {"area right", {areaAcross}},
        {"area down", {areaDown}},
        {"drawing right", {drawingAcross}},
        {"drawing down", {drawingDown}},
        {"drawing right, then area right", {drawingAcross, areaAcross}},
        {"area down, then drawing down and right", {areaDown, drawingDown, drawingAcross}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        w.view->m_painted = QRegion();
        for (const Bar bar : c.bars) {
            QScrollBar* b = bar(w);
            ASSERT_TRUE(b->isVisible());
            b->setValue(b->value() + b->singleStep());
        }
        QApplication::processEvents();
        const QRegion shows = w.view->visibleRegion();
        ASSERT_FALSE(shows.isEmpty());
        EXPECT_EQ((shows - w.view->m_painted).boundingRect(), QRect());
    }
}
