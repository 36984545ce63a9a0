#pragma once

#include "output/GraphRoom.h"
#include "platform/ui/ScrolledView.h"

#include <QRect>
#include <QSize>

#include <map>
#include <optional>
#include <utility>

// A graph view whose least size is the size that holds every text the graph
// writes with room to spare, in letters no smaller than the floor, found by
// trial drawings. Shown in a DrawingScroller, it scrolls rather than leave
// texts out or write them smaller.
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
    // The graph's drawing for measuring.
    GraphDrawing Measured();
    // One trial drawing at the size.
    bool HoldsAt(QSize size, QSize shown) override;

protected:
    QSize MeasureLeastSize(QSize shown) override;
    void ForgetMeasures() override;

private:
    // What the graph writes with room to spare, for a window so wide.
    const WrittenTexts& Roomy(int width);

    // What the graph writes with room to spare, kept until the drawing
    // changes; for a window wider than the roomy one, by its width.
    std::optional<WrittenTexts> m_roomy;
    int m_roomyWidth = 0;
    // The least height found for each shown height and width where the
    // graph grows taller only, or not at all: where a resize starts its
    // search.
    std::map<std::pair<int, int>, int> m_tallerAt;
};
