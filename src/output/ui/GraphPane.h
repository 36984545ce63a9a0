#pragma once

#include "platform/ui/ScrolledView.h"

#include <QRect>
#include <QSize>

// A graph view whose least size holds every text the graph writes, whole
// and apart, in letters no smaller than the floor. Shown in a
// DrawingScroller, it scrolls rather than leave texts out or write them
// smaller. Each graph answers its least size from its own layout.
class GraphPane : public ScrolledView
{
    Q_OBJECT

public:
    explicit GraphPane(QWidget* parent = nullptr);

    // Draws the graph into the rectangle.
    virtual void PaintGraph(QPainter& dc, const QRect& rect) = 0;
    // Draws the graph only to see what it writes; a graph that keeps what
    // its last drawing laid out (for read-outs) draws a copy.
    virtual void MeasureGraph(QPainter& dc, const QRect& rect) { PaintGraph(dc, rect); }

    // Draws the graph at the view's size.
    void OnDraw(QPainter& dc) override;

protected:
    // The least size from the graph's layout, without painting.
    QSize MeasureLeastSize(QSize shown, const LeastSizeGuess& guess) override = 0;
};
