#pragma once

#include "output/GraphRoom.h"
#include "platform/ui/View.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <map>
#include <utility>

class QScrollBar;

// A graph pane that scrolls rather than leave texts out: the graph is drawn
// at least at the size that holds every text it writes with room to spare,
// and scroll bars show the rest. A pane too small for scroll bars draws the
// graph into what it has.
class GraphPane : public View
{
    Q_OBJECT

public:
    explicit GraphPane(QWidget* parent = nullptr);

    // Draws the graph into the rectangle.
    virtual void PaintGraph(QPainter& dc, const QRect& rect) = 0;
    // Draws the graph only to see what it writes; a graph that keeps what
    // its last drawing laid out (for read-outs) draws a copy.
    virtual void MeasureGraph(QPainter& dc, const QRect& rect) { PaintGraph(dc, rect); }

    void OnDraw(QPainter& dc) override;
    // The size the graph is drawn at: what the pane shows of it, or more
    // when it scrolls.
    QSize GraphSize() const;
    // A point of the pane in the graph's drawing.
    QPoint GraphPoint(QPoint point) const;
    bool IsScrolling() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Fits the scroll bars to the pane and to what the graph needs now.
    void UpdateScrollBars();
    // The graph's drawing for measuring.
    GraphDrawing Measured();
    // The size the graph needs to show every text it writes with room to
    // spare, from the size shown; measured again only for a new size or
    // when those texts change.
    QSize Needed(QSize shown, const QStringList& roomy);

    QScrollBar* m_pHorz;
    QScrollBar* m_pVert;
    QSize m_graphSize;
    QStringList m_roomy;
    std::map<std::pair<int, int>, QSize> m_needed;
};
