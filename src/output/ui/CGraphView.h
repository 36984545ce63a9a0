#pragma once

#include "output/CStatsGraph.h"
#include "output/ui/GraphPane.h"

class CClimAnalysis;

// The statistics graph pane of a graph window.
class CGraphView : public GraphPane
{
    Q_OBJECT

public:
    CGraphView();

    CStatsGraph m_graph;
    CClimAnalysis* m_pAnalysis = nullptr; // not owned

    void PaintGraph(QPainter& dc, const QRect& rect) override;
    void MeasureGraph(QPainter& dc, const QRect& rect) override;
    // Measures the graph again first when its options changed.
    void OnDraw(QPainter& dc) override;
    // Takes the engine's overlays again and redraws.
    void OnUpdate(View* sender, long hint, QObject* pHint) override;
    // Draws into (l, t, r, b); a printer draws over its page.
    void DrawGraph(QPainter& dc, int l, int t, int r, int b) { m_graph.DrawGraph(dc, l, t, r, b); }
    void SetGraphType(int type);
    void SaveAsImage();
    void OnViewHeaderInfo();

protected:
    QSize MeasureLeastSize(QSize shown) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The options the least sizes kept were measured with.
    CGraphOptions m_measuredOptions;
};
