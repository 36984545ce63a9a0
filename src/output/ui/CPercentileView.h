#pragma once

#include "output/CPercentileGraph.h"
#include "output/ui/GraphPane.h"

// The percentile graph pane of a graph window.
class CPercentileView : public GraphPane
{
    Q_OBJECT

public:
    CPercentileView();

    CPercentileGraph m_graph;

    void PaintGraph(QPainter& dc, const QRect& rect) override;
    void DrawGraph(QPainter& dc, int l, int t, int r, int b) { m_graph.DrawGraph(dc, l, t, r, b); }
    void SaveAsImage();

protected:
    // From the graph's layout: no drawing.
    QSize MeasureLeastSize(QSize shown, const LeastSizeGuess& guess) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
