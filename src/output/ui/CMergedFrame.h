#pragma once

#include "output/CMergedGraph.h"
#include "output/ui/GraphPane.h"
#include "platform/ui/ChildFrame.h"

#include <vector>

class CPeriodDoc;
class QPagedPaintDevice;

// One merged graph window's choice: the year (0 the average) and per slot
// the variable, its line and its axis ends.
class CMergedFrame : public ChildFrame
{
    Q_OBJECT

public:
    CMergedFrame();

    int m_nYear = 0;
    CMergedGraph::Slot m_slots[4]; // variable -1 when unused; values unused
    Database* GetProjectDatabase() const override;

    // Options > Graph Options: the merge dialog over this window's run.
    void OnGraphOptions();
    // Draws the graph over the printer's page, in its current orientation.
    void PrintGraph(QPagedPaintDevice& printer);
    void OnFilePrint();
};

// Draws the merged graph of its frame's choice over the document's engine.
class CMergedView : public GraphPane
{
    Q_OBJECT

public:
    CMergedView();

    CMergedGraph m_graph;

    void OnInitialUpdate() override;
    // Takes the frame's choice and the document's values.
    void PrepareGraph();
    void PaintGraph(QPainter& dc, const QRect& rect) override;
    void DrawGraph(QPainter& dc, int l, int t, int r, int b) { m_graph.DrawGraph(dc, l, t, r, b); }
    // The 800 x 600 image Save As writes.
    QImage SaveImage();
    void OnFileSaveAs();

protected:
    QSize MeasureLeastSize(QSize shown, const LeastSizeGuess& guess) override;
};

// One merge: a slot line per chosen variable (-1 for none) and the years
// to show (0 the average).
struct MergeRequest
{
    CMergedGraph::Slot lines[4];
    std::vector<int> years;
};

// Replaces the document's merged windows with one per year, in
// order, each titled with the run, the year and the variables; remembers
// the slots in the engine. Returns the windows opened.
std::vector<CMergedFrame*> OpenMergedWindows(CPeriodDoc* doc, const MergeRequest& request);
