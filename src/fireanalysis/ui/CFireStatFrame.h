#pragma once

#include "fireanalysis/CFireStatGraph.h"
#include "output/ui/GraphReadOut.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/ScrolledView.h"

class CRichView;
class CVantrelSet;
class QLabel;
class QPagedPaintDevice;
class QSplitter;
class QStatusBar;

// The probability graph pane of a FireStats window.
class CFireStatGraphView : public ScrolledView
{
    Q_OBJECT

public:
    CFireStatGraphView() = default;

    CFireStatGraph m_graph;

    void OnDraw(QPainter& dc) override;

protected:
    // From the graph's layout: large enough to hold every text.
    QSize MeasureLeastSize(QSize shown, const LeastSizeGuess& guess) override { return m_graph.LeastSize(shown, guess); }
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The "FireStats" window: the report on the left, the probability graph on
// the right, and a status bar of click read-outs.
class CFireStatFrame : public ChildFrame, public IGraphReadOut, public IPaneMaximizer
{
    Q_OBJECT

public:
    CFireStatFrame();

    bool OnCreateClient(Document* doc, DocTemplate* docTemplate) override;
    void SetReadOut(const QString& x, const QString& y) override;
    void MaximizePane(View* pane) override;

    void OnFileSaveGraph();
    void OnFilePrintGraph();
    void OnViewDiscardedFires();
    void OnViewHeaderInfo();

    // The 640 x 480 image of the graph.
    QImage GraphImage();
    void PrintGraph(QPagedPaintDevice& printer);

    CRichView* GetReportView() const { return m_pReport; }
    CFireStatGraphView* GetGraphView() const { return m_pGraph; }
    QSplitter* GetSplitter() const { return m_pSplitter; }
    QString PaneText(int pane) const;

    CVantrelSet* m_pWorkingSet = nullptr; // not owned

private:
    QSplitter* m_pSplitter = nullptr;
    QStatusBar* m_pStatusBar = nullptr;
    QLabel* m_panes[5] = {};
    CRichView* m_pReport = nullptr;
    CFireStatGraphView* m_pGraph = nullptr;
};
