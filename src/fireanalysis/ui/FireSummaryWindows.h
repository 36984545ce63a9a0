#pragma once

#include "fireanalysis/FireSummaryGraph.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"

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
class CFireSumView : public View
{
    Q_OBJECT

public:
    CFireSumView();

    void OnInitialUpdate() override;
    void OnDraw(QPainter& dc) override;
    void Print(QPagedPaintDevice& printer);
    // The page as an 800 x 600 image.
    QImage PageImage();
    void OnFileSaveAs();

    FireSummaryGraph m_graph;
};

class CFireSumWnd : public ChildFrame
{
    Q_OBJECT
};

// Fills the main view's two summary hooks.
void InstallFireSummaryWindows();
