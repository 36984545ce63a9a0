#pragma once

#include "hourly/DiurnalReport.h"
#include "output/ui/GraphPane.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"

#include <QImage>

#include <memory>

class QPlainTextEdit;
class QPagedPaintDevice;
class QSplitter;

// One diurnal run: owns the analysis that its windows (one per variable)
// show.
class CDiurnalDoc : public Document
{
    Q_OBJECT

public:
    CDiurnalDoc();
    ~CDiurnalDoc() override;

    std::unique_ptr<CDiurnalAnalysis> m_pAnalysis;
    DiurnalRunInfo m_info; // dates, station, model, stamp, observations, creation time
};

// The report pane: the day-by-hour table of the frame's variable.
class CDiurnalFormView : public View
{
    Q_OBJECT

public:
    CDiurnalFormView();

    void OnInitialUpdate() override;
    QString GetText() const;
    void PrintReport();
    int PrintTo(QPagedPaintDevice& printer);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* m_wndReport;
};

// The graph pane: the variable's course over the hours of the day.
class CDiurnalGraphView : public GraphPane
{
    Q_OBJECT

public:
    void OnInitialUpdate() override;
    void PaintGraph(QPainter& dc, const QRect& rect) override;
    void DrawGraph(QPainter& dc, int left, int top, int right, int bottom);
    QImage GraphImage(int width, int height);

    DiurnalGraphData m_data;

protected:
    QSize MeasureLeastSize(QSize shown, const LeastSizeGuess& guess) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// Report and graph of one variable side by side.
class CDiurnalFrame : public ChildFrame
{
    Q_OBJECT

public:
    CDiurnalFrame();

    bool OnCreateClient(Document* doc, DocTemplate* docTemplate) override;
    // Keeps the caption the dialog gives.
    void OnUpdateFrameTitle() override;
    void MaximizePane(View* pane);

    void OnSaveGraph();
    void OnSaveReport();
    void OnPrintGraph();

    CDiurnalFormView* GetReportView() const { return m_pReport; }
    CDiurnalGraphView* GetGraphView() const { return m_pGraph; }

    QString m_strVariableName;
    int m_nVariableIndex = 0;

private:
    QSplitter* m_wndSplitter = nullptr;
    CDiurnalFormView* m_pReport = nullptr;
    CDiurnalGraphView* m_pGraph = nullptr;
};

// The "DiurnalView" template (263).
std::unique_ptr<DocTemplate> MakeDiurnalTemplate();
