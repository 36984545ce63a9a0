#pragma once

#include "output/ui/GraphReadOut.h"
#include "platform/ui/ChildFrame.h"

class CGraphView;
class CPercentileView;
class QLabel;
class QPagedPaintDevice;
class QSplitter;
class QStatusBar;

// A statistics graph window: the statistics graph and the percentile graph
// side by side, with a status bar of click read-outs.
class CSplitterFrame : public ChildFrame, public IGraphReadOut, public IPaneMaximizer
{
    Q_OBJECT

public:
    CSplitterFrame();

    bool OnCreateClient(Document* doc, DocTemplate* docTemplate) override;
    Database* GetProjectDatabase() const override;

    void SetReadOut(const QString& x, const QString& y) override;
    // Gives the pane's column all the width but 4 pixels.
    void MaximizePane(View* pane) override;
    // Draws pane 0 or 1 on the printer, in landscape.
    void PrintPane(int column, QPagedPaintDevice& printer);

    CGraphView* GetGraphView() const { return m_pGraphView; }
    CPercentileView* GetPercentileView() const { return m_pPercentileView; }
    QSplitter* GetSplitter() const { return m_pSplitter; }
    QStatusBar* GetStatusBar() const { return m_pStatusBar; }
    QString PaneText(int pane) const;
    // Options > Overlays: the run's overlay dialog, opened or brought up.
    void OnOverlays();
    // Options > Merge: the merge dialog, when the run graphs two variables
    // or more.
    void OnMerge();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void OnFilePrint(int column);

    QSplitter* m_pSplitter = nullptr;
    QStatusBar* m_pStatusBar = nullptr;
    QLabel* m_panes[5] = {};
    CGraphView* m_pGraphView = nullptr;
    CPercentileView* m_pPercentileView = nullptr;
};
