#pragma once

#include "platform/ui/ChildFrame.h"

class CRichView;
class CTermGraph;
class QLabel;
class QPagedPaintDevice;
class QSplitter;
class QStatusBar;

// A term window: the report text on the left, the term graph on the right,
// and a status bar reading the curve under the pointer.
class CTermFrame : public ChildFrame
{
    Q_OBJECT

public:
    CTermFrame();

    bool OnCreateClient(Document* doc, DocTemplate* docTemplate) override;
    Database* GetProjectDatabase() const override;

    void SetReadOut(const QString& date, const QString& probability);
    QString PaneText(int pane) const;
    // The graph takes the whole width but 4 pixels.
    void MaximizeGraph();
    // Draws the graph on the printer, landscape, over the whole page.
    void PrintGraph(QPagedPaintDevice& printer);
    // File > Print > Graph.
    void OnPrintGraph();

    CRichView* GetReportView() const { return m_pReportView; }
    CTermGraph* GetGraphView() const { return m_pGraphView; }
    QSplitter* GetSplitter() const { return m_pSplitter; }

private:
    QSplitter* m_pSplitter = nullptr;
    QStatusBar* m_pStatusBar = nullptr;
    QLabel* m_panes[5] = {};
    CRichView* m_pReportView = nullptr;
    CTermGraph* m_pGraphView = nullptr;
};
