#pragma once

#include "fireanalysis/FireSummaryGraph.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/Document.h"
#include "output/ui/GraphPane.h"

#include <memory>

class CFireSummary;
class QPagedPaintDevice;

// The document of a "FireSummary" window: owns the summary it shows.
class CFireSumDoc : public Document
{
    Q_OBJECT

public:
    CFireSumDoc();
    ~CFireSumDoc() override;

    void SetSummary(std::unique_ptr<CFireSummary> summary);
    CFireSummary* GetSummary() const { return m_pSummary.get(); }
    Database* GetProjectDatabase() const override;

    void OnViewClassDefinitions();
    void OnViewGraphData();

private:
    std::unique_ptr<CFireSummary> m_pSummary;
};

// The five graphs of the summary on one page.
class CFireSumView : public GraphPane
{
    Q_OBJECT

public:
    CFireSumView();

    void OnInitialUpdate() override;
    void PaintGraph(QPainter& dc, const QRect& rect) override;
    void Print(QPagedPaintDevice& printer);
    // The page as an 800 x 600 image.
    QImage PageImage();
    void OnFileSaveAs();

    FireSummaryGraph m_graph;

protected:
    // From the page's layout: the size at which every text is whole and
    // apart.
    QSize MeasureLeastSize(QSize shown, const LeastSizeGuess& guess) override;
};

// The page scrolls below its least size.
class CFireSumWnd : public ChildFrame
{
    Q_OBJECT

public:
};

// Fills the main view's two summary hooks.
void InstallFireSummaryWindows();
