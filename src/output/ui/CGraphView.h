#pragma once

#include "output/CStatsGraph.h"
#include "output/ui/GraphPane.h"

#include <QSize>
#include <QStringList>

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
    // Takes the engine's overlays again and redraws.
    void OnUpdate(View* sender, long hint, QObject* pHint) override;
    // Draws into (l, t, r, b); a printer draws over its page.
    void DrawGraph(QPainter& dc, int l, int t, int r, int b) { m_graph.DrawGraph(dc, l, t, r, b); }
    // Sets the graph type; an options change redraws at the size the new
    // options need.
    void SetGraphType(int type);
    void SaveAsImage();
    void OnViewHeaderInfo();

protected:
    // From the graph's layouts: the least size at which the graph leaves
    // out no text it writes with room to spare.
    QSize MeasureLeastSize(QSize shown, const LeastSizeGuess& guess) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // What the roomy drawing leaves out, for this version of the drawing
    // and this roomy size.
    QStringList m_roomyLeftOut;
    QSize m_roomySize;
    int m_roomyVersion = -1;
};
