#pragma once

#include "fireanalysis/DecisionPointGraphs.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/ScrolledView.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <QRect>
#include <QSize>

class CDPDialog;
class CDPDoc;
class QMdiSubWindow;
class QPlainTextEdit;
class QPagedPaintDevice;
class QResizeEvent;
class QSplitter;

// The decision points report pane: header fixed at the initial update, the
// class table rebuilt on every update; editable, saved as shown.
class CDPReportView : public View
{
    Q_OBJECT

public:
    explicit CDPReportView(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    void OnUpdate(View* sender, long hint, QObject* pHint) override;
    // Writes the pane's text as shown, CR LF line ends; false after a
    // message when the file cannot be created.
    bool SaveReport(const QString& path);
    QString GetText() const;
    QPlainTextEdit* GetEditCtrl() const { return m_pEdit; }

    QString m_strHeader;
    bool m_bWholeNumbers = true;

private:
    CDPDoc* Doc() const;
    QPlainTextEdit* m_pEdit;
};

// The three graph panes.
template <class Graph> class CDPGraphView : public ScrolledView
{
public:
    CDPGraphView() = default;
    Graph m_graph;
    void OnInitialUpdate() override;
    void OnDraw(QPainter& dc) override;

protected:
    // From the graph's layout: large enough to hold every text.
    QSize MeasureLeastSize(QSize shown, const LeastSizeGuess& guess) override { return m_graph.LeastSize(shown, guess); }
};

class CDPPcntView : public CDPGraphView<CDPPcntGraph>
{
    Q_OBJECT
};
class CDPProbView : public CDPGraphView<CDPProbGraph>
{
    Q_OBJECT
};
class CDPFormView : public CDPGraphView<CDPFormGraph>
{
    Q_OBJECT
};

// The three graph panes in one scroller: the percentile graph above the
// probability graph on the left, the class chart on the right, each pane
// at least at its least size for its share of what the window shows, so
// the window scrolls the three as one.
class CDPGraphPanes : public ScrolledView
{
    Q_OBJECT

public:
    CDPGraphPanes(CDPPcntView* pcnt, CDPProbView* prob, CDPFormView* form);

    // Where the panes go in a drawing of the size, in a window showing
    // `shown` of it.
    struct Places
    {
        QRect pcnt, prob, form;
    };
    Places Place(QSize size, QSize shown) const;

protected:
    QSize MeasureLeastSize(QSize shown, const LeastSizeGuess& guess) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Each pane's least size for its share of what is shown, and the
    // three's together.
    struct Least
    {
        QSize pcnt, prob, form, whole;
    };
    Least Measure(QSize shown) const;
    // What the window shows of the panes.
    QSize Shown() const;

    CDPPcntView* m_pPcnt;
    CDPProbView* m_pProb;
    CDPFormView* m_pForm;
};

// The "DPView" window: report across the top; below it the graph panes,
// which scroll as one; and the modeless class dialog.
class CDPFrame : public ChildFrame
{
    Q_OBJECT

public:
    CDPFrame();
    ~CDPFrame() override;

    bool OnCreateClient(Document* doc, DocTemplate* docTemplate) override;

    void OnClassDefinitions();
    // Shows the class dialog in front of the main window, beside the graphs
    // where the screen has room, and makes it the active window.
    void ShowClassDialog();
    // File > Print > Report: the active pane.
    void OnPrintActivePane();
    void OnSaveReport();
    // 0 class chart (480 x 640), 1 percentiles, 2 probabilities (640 x 480).
    void OnSaveGraph(int graph);
    void OnPrintGraph(int graph);
    QImage GraphImage(int graph);
    void PrintGraph(int graph, QPagedPaintDevice& printer);

    CDPReportView* GetReportView() const { return m_pReport; }
    CDPPcntView* GetPcntView() const { return m_pPcnt; }
    CDPProbView* GetProbView() const { return m_pProb; }
    CDPFormView* GetFormView() const { return m_pForm; }
    CDPGraphPanes* GetGraphPanes() const { return m_pPanes; }

    QPointer<CDPDialog> m_pClassDialog;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Where the dialog goes: beside the frame, else above the graphs, never
    // over them where the screen allows.
    void PlaceClassDialog();
    // The dialog stays above this window only: hidden while another window
    // of the main window is active, back when this one is.
    void OnAreaWindowActivated(QMdiSubWindow* window);
    bool m_bDialogShown = false;
    bool m_bDialogAway = false;

    CDPReportView* m_pReport = nullptr;
    CDPPcntView* m_pPcnt = nullptr;
    CDPProbView* m_pProb = nullptr;
    CDPFormView* m_pForm = nullptr;
    CDPGraphPanes* m_pPanes = nullptr;
    QSplitter* m_wndSplitter = nullptr;
};

// The menu of "DPView" windows.
void InstallDecisionPointMenu();
