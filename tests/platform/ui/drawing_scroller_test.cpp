#include "platform/ui/DrawingScroller.h"
#include "platform/ui/ScrolledView.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace scroller_test {

// A view whose least size is a given one, counting how often it is measured
// and drawn, and at which shown sizes it was measured.
class CountingView : public ScrolledView
{
public:
    QSize m_needed{600, 400};
    int m_measures = 0;
    int m_draws = 0;
    std::vector<QSize> m_measuredAt;

    void OnDraw(QPainter&) override { ++m_draws; }

protected:
    QSize MeasureLeastSize(QSize shown, const LeastSizeGuess& guess) override
    {
        ++m_measures;
        m_measuredAt.push_back(shown);
        return m_needed;
    }
};

inline void Settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

struct Shown
{
    CountingView* view = new CountingView;
    DrawingScroller scroller{view};

    explicit Shown(QSize size)
    {
        // What the scroller measured at its first size does not count.
        view->m_measures = 0;
        scroller.resize(size);
        scroller.show();
        Settle();
    }
    int Bar() const { return scroller.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &scroller); }
};

} // namespace scroller_test

using namespace scroller_test;

// The view fills the area and is drawn at its size, never under its least
// size; a bar shows only in the direction that is short, and a bar that
// narrows the other direction below the least size brings the second bar.
TEST(DrawingScroller, ScrollsOnlyWhereTheAreaIsShort)
{
    const struct
    {
        const char* name;
        QSize area;
        bool across;
        bool down;
    } cases[] = {
        {"roomy", {800, 600}, false, false},
        {"exactly the least size", {600, 400}, false, false},
        {"narrow", {500, 600}, true, false},
        {"short", {800, 300}, false, true},
        {"small", {500, 300}, true, true},
        {"short, its bar leaving too little width", {605, 300}, true, true},
        {"narrow, its bar leaving too little height", {500, 405}, true, true},
    };
    for (const auto& c : cases) {
        Shown shown(c.area);
        const int bar = shown.Bar();
        const QSize port(c.area.width() - (c.down ? bar : 0), c.area.height() - (c.across ? bar : 0));
        EXPECT_EQ(shown.scroller.horizontalScrollBar()->isVisible(), c.across) << c.name;
        EXPECT_EQ(shown.scroller.verticalScrollBar()->isVisible(), c.down) << c.name;
        EXPECT_EQ(shown.view->IsScrolling(), c.across || c.down) << c.name;
        EXPECT_EQ(shown.scroller.viewport()->size(), port) << c.name;
        EXPECT_EQ(shown.view->size(), shown.view->m_needed.expandedTo(port)) << c.name;
    }
}

// An area too small to hold scroll bars draws into what it has, down to
// nothing, and never measures.
TEST(DrawingScroller, TooSmallForBarsDrawsIntoWhatItHas)
{
    for (const QSize area : {QSize(0, 0), QSize(1, 1), QSize(20, 900), QSize(900, 20)}) {
        Shown shown(area);
        const std::string where = std::to_string(area.width()) + " x " + std::to_string(area.height());
        EXPECT_EQ(shown.view->size(), area) << where;
        EXPECT_FALSE(shown.view->IsScrolling()) << where;
        EXPECT_EQ(shown.view->m_measures, 0) << where;
    }
}

// The least size is measured once for each size shown and each change of
// what is drawn; a paint or a scroll step draws once and measures nothing.
TEST(DrawingScroller, MeasuresOncePerSizeAndDrawsOncePerPaint)
{
    Shown shown(QSize(500, 300));
    ASSERT_TRUE(shown.view->IsScrolling());
    const int measures = shown.view->m_measures;
    EXPECT_GE(measures, 1);

    shown.view->m_draws = 0;
    shown.view->repaint();
    EXPECT_EQ(shown.view->m_draws, 1);

    QScrollBar* down = shown.scroller.verticalScrollBar();
    shown.view->m_draws = 0;
    down->setValue(down->value() + down->singleStep());
    Settle();
    EXPECT_EQ(shown.view->m_draws, 1);
    EXPECT_EQ(shown.view->m_measures, measures);

    // Back to a size seen before: what was measured there is kept.
    shown.scroller.resize(520, 300);
    Settle();
    const int afterNewSize = shown.view->m_measures;
    EXPECT_GT(afterNewSize, measures);
    shown.scroller.resize(500, 300);
    Settle();
    shown.scroller.resize(520, 300);
    Settle();
    EXPECT_EQ(shown.view->m_measures, afterNewSize);
}

// Once the drawing changes, what was measured before no longer holds: the
// same size is measured again and the view takes the new least size.
TEST(DrawingScroller, DrawingChangedMeasuresAgainAtTheSameSize)
{
    Shown shown(QSize(800, 600));
    EXPECT_FALSE(shown.view->IsScrolling());
    const int measures = shown.view->m_measures;
    shown.view->m_needed = QSize(700, 900);
    shown.view->DrawingChanged();
    Settle();
    EXPECT_GT(shown.view->m_measures, measures);
    EXPECT_TRUE(shown.scroller.verticalScrollBar()->isVisible());
    EXPECT_EQ(shown.view->height(), 900);
}

// A view of a fixed least size scrolls below it, and a new least size takes
// effect at once.
TEST(DrawingScroller, FixedLeastSize)
{
    auto* view = new ScrolledView;
    view->SetLeastSize(QSize(450, 450));
    DrawingScroller scroller(view);
    scroller.resize(800, 300);
    scroller.show();
    Settle();
    EXPECT_TRUE(scroller.verticalScrollBar()->isVisible());
    EXPECT_FALSE(scroller.horizontalScrollBar()->isVisible());
    EXPECT_EQ(view->height(), 450);
    view->SetLeastSize(QSize(450, 200));
    Settle();
    EXPECT_FALSE(view->IsScrolling());
    EXPECT_EQ(view->size(), scroller.viewport()->size());
}

// The scroller asks for the view's whole drawing size, not a scroll area's
// capped hint.
TEST(DrawingScroller, HintIsTheViewsDrawingSize)
{
    auto* view = new CountingView;
    view->SetDrawingSize(QSize(1400, 900));
    DrawingScroller scroller(view);
    EXPECT_EQ(scroller.sizeHint(), QSize(1400, 900));
}

// A window edge dragged through many sizes and back: the sizes seen on the
// way are not measured again.
TEST(DrawingScroller, DraggedBackThroughManySizesMeasuresNothing)
{
    Shown shown(QSize(500, 300));
    for (int width = 501; width <= 700; ++width) {
        shown.scroller.resize(width, 300);
        Settle();
    }
    const int measures = shown.view->m_measures;
    for (int width = 699; width >= 500; --width) {
        shown.scroller.resize(width, 300);
        Settle();
    }
    EXPECT_EQ(shown.view->m_measures, measures);
    EXPECT_EQ(shown.view->height(), shown.view->m_needed.height());
}

namespace scroller_test {

// A drawing that grows taller as it is made narrower: it needs 240000
// square pixels and at least 300 across.
class AreaView : public CountingView
{
protected:
    QSize MeasureLeastSize(QSize shown, const LeastSizeGuess& guess) override
    {
        CountingView::MeasureLeastSize(shown, guess);
        const int w = std::max(shown.width(), 300);
        return QSize(w, (240000 + w - 1) / w);
    }
};

} // namespace scroller_test

// Every step of a drag is fitted exactly when it happens, whatever time
// passes between steps: the view has the least size for what the area
// shows, a bar only where it is short, and a paint changes nothing.
TEST(DrawingScroller, EveryResizeStepIsFittedExactly)
{
    auto* view = new AreaView;
    DrawingScroller scroller(view);
    scroller.resize(900, 500);
    scroller.show();
    QApplication::processEvents();
    const int bar = scroller.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &scroller);
    for (int step = 0; step <= 40; ++step) {
        const QSize area(900 - 16 * step, 500 - 3 * step);
        scroller.resize(area);
        const std::string where = std::to_string(area.width()) + " x " + std::to_string(area.height());
        // Fitted before any event runs.
        const QSize port = scroller.viewport()->size();
        const QSize least = view->LeastSize(port);
        EXPECT_EQ(view->size(), least.expandedTo(port)) << where;
        const bool down = least.height() > port.height();
        const bool across = least.width() > port.width();
        EXPECT_EQ(port, QSize(area.width() - (down ? bar : 0), area.height() - (across ? bar : 0))) << where;
        EXPECT_EQ(view->IsScrolling(), down || across) << where;
        const QSize before = view->size();
        const int measures = view->m_measures;
        view->repaint();
        QApplication::processEvents();
        EXPECT_EQ(view->size(), before) << where;
        EXPECT_EQ(scroller.viewport()->size(), port) << where;
        EXPECT_EQ(view->m_measures, measures) << where;
    }
}
