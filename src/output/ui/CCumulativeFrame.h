#pragma once

#include "fireanalysis/CFireStats.h"
#include "output/CumulativeGraphs.h"
#include "output/ui/GraphPane.h"
#include "output/ui/GraphReadOut.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"

#include <memory>

class QLabel;
class QPagedPaintDevice;
class QSplitter;
class QStatusBar;

// The cumulative bar graph pane.
class CCumulativeBarsView : public GraphPane
{
    Q_OBJECT

public:
    CCumulativeBars m_graph;

    void SetStats(CFireStats* stats)
    {
        m_graph.m_pFireStats = stats;
        DrawingChanged();
    }
    void OnInitialUpdate() override;
    void PaintGraph(QPainter& dc, const QRect& rect) override;

protected:
    QSize MeasureLeastSize(QSize shown, const LeastSizeGuess& guess) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The cumulative percentile curves pane.
class CCumulativePcntView : public GraphPane
{
    Q_OBJECT

public:
    CCumulativePcnt m_graph;

    void SetStats(CFireStats* stats)
    {
        m_graph.m_pFireStats = stats;
        DrawingChanged();
    }
    void PaintGraph(QPainter& dc, const QRect& rect) override;

protected:
    QSize MeasureLeastSize(QSize shown, const LeastSizeGuess& guess) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The document of a "Cumulative" window: owns the fire-day statistics from
// SetStatsToViews on and lends them to both panes.
class CFireStatDoc : public Document
{
    Q_OBJECT

public:
    CFireStatDoc();
    ~CFireStatDoc() override;

    void SetStatsToViews(CFireStats* stats);
    // File > Export Percentiles and Options > View Header Info.
    void OnFileExportPercentiles();
    void OnViewHeaderInfo();
    CFireStats* GetStats() const { return m_pStats.get(); }
    Database* GetProjectDatabase() const override;

private:
    std::unique_ptr<CFireStats> m_pStats;
};

// Bars and percentile curves side by side with a status bar of read-outs.
class CCumulativeFrame : public ChildFrame, public IGraphReadOut, public IPaneMaximizer
{
    Q_OBJECT

public:
    CCumulativeFrame();

    bool OnCreateClient(Document* doc, DocTemplate* docTemplate) override;
    Database* GetProjectDatabase() const override;
    void SetReadOut(const QString& x, const QString& y) override;
    void MaximizePane(View* pane) override;
    // Print ids: Bars prints column 0, Percentiles column 1.
    void PrintPane(int column, QPagedPaintDevice& printer);
    // The 640 x 480 image of a pane.
    QImage PaneImage(int column);

    CCumulativeBarsView* GetBarsView() const { return m_pBars; }
    CCumulativePcntView* GetPcntView() const { return m_pPcnt; }
    QSplitter* GetSplitter() const { return m_pSplitter; }
    QString PaneText(int pane) const;

private:
    void OnFilePrint(int column);
    void OnFileSave(int column);

    QSplitter* m_pSplitter = nullptr;
    QStatusBar* m_pStatusBar = nullptr;
    QLabel* m_panes[5] = {};
    CCumulativeBarsView* m_pBars = nullptr;
    CCumulativePcntView* m_pPcnt = nullptr;
};

// The menu of "Cumulative" windows.
class CMainFrame;
void InstallCumulativeWindows(CMainFrame& frame);
