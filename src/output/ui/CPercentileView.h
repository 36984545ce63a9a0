#pragma once

#include "output/CPercentileGraph.h"
#include "platform/ui/View.h"

// The percentile graph pane of a graph window.
class CPercentileView : public View
{
    Q_OBJECT

public:
    CPercentileView();

    CPercentileGraph m_graph;

    void OnDraw(QPainter& dc) override;
    void DrawGraph(QPainter& dc, int l, int t, int r, int b) { m_graph.DrawGraph(dc, l, t, r, b); }
    void SaveAsImage();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
