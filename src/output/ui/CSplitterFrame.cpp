/*
 * Builds a graph window with the statistics graph on the left, the percentile graph on the right
 * and a read-out bar, and handles its print, save, overlay and merge commands. The column numbers
 * 0 and 1 follow the order in which the views enter the splitter, and printing relies on them. The
 * panes call back through SetReadOut and MaximizePane. The engine is fetched from the active
 * CPeriodDoc at each use, and without one the commands that need it do nothing.
 */
#include "output/ui/CSplitterFrame.h"

#include "output/ui/GraphReadOut.h"
#include "climatology/CClimAnalysis.h"
#include "output/ui/CGraphView.h"
#include "output/ui/CMergeDialog.h"
#include "output/ui/COverlayDialog.h"
#include "platform/ui/DrawingScroller.h"
#include "platform/ui/MessageBox.h"
#include "output/ui/CPercentileView.h"
#include "output/ui/CPeriodDoc.h"
#include "platform/ui/PrintDialog.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/AppPrinting.h"

#include <QLabel>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

CSplitterFrame::CSplitterFrame()
{
    OnCommand(32825, [this] { OnFilePrint(0); });
    OnCommand(32829, [this] { OnFilePrint(1); });
    OnCommand(32789, [this] { OnOverlays(); });
    OnCommand(32883, [this] { OnMerge(); });
    OnCommand(32915, [this] {
        // The commands are wired before OnCreateClient makes the views, hence the null tests.
        if (m_pGraphView) m_pGraphView->SaveAsImage();
    });
    OnCommand(32916, [this] {
        if (m_pPercentileView) m_pPercentileView->SaveAsImage();
    });
}

bool CSplitterFrame::OnCreateClient(Document* doc, DocTemplate*)
{
    m_pGraphView = new CGraphView;
    m_pPercentileView = new CPercentileView;
    m_pGraphView->SetDrawingSize(QSize(640, 480));
    // This order fixes the columns: 0 is the statistics graph, 1 the percentile graph, as
    // PrintPane and the print commands expect.
    m_pSplitter = SetSplitterViews({m_pGraphView, m_pPercentileView}, doc, Qt::Horizontal);
    DrawingScroller::InSplitter(m_pSplitter, m_pGraphView);
    DrawingScroller::InSplitter(m_pSplitter, m_pPercentileView);
    // Lets a pane shrink to nothing, which the starting sizes below need.
    m_pSplitter->setChildrenCollapsible(true);

    setWidget(MakeReadOutClient(m_pSplitter, m_panes, &m_pStatusBar));
    // The percentile pane starts closed at the right edge.
    m_pSplitter->setSizes({400, 0});
    return true;
}

void CSplitterFrame::OnOverlays()
{
    auto* doc = qobject_cast<CPeriodDoc*>(GetActiveDocument());
    if (!doc || !doc->GetAnalysis() || !m_pGraphView)
        return;
    // Owned by the main window: the dialog serves every graph window of the run.
    COverlayDialog::Open(window(), doc, doc->GetAnalysis(), m_pGraphView->m_graph.m_options.m_nVariable);
}

void CSplitterFrame::OnMerge()
{
    auto* doc = qobject_cast<CPeriodDoc*>(GetActiveDocument());
    if (!doc || !doc->GetAnalysis())
        return;
    // A merge needs two graphs at least, so the user is told before any dialog opens.
    if (doc->GetAnalysis()->m_pdOptions.m_nVars < 2) {
        AppMessageBox(QStringLiteral("More than one statistics graph must be\ngenerated to allow merging of graphs."),
                      MsgButtons::Ok, MsgIcon::Exclamation, this);
        return;
    }
    // Modal, so doc stays in use only until exec returns; the views are redrawn after OK alone.
    CMergeDialog dialog(this);
    dialog.m_pDoc = doc;
    if (dialog.exec() == QDialog::Accepted)
        doc->UpdateAllViews(nullptr);
}

Database* CSplitterFrame::GetProjectDatabase() const
{
    auto* doc = qobject_cast<CPeriodDoc*>(GetActiveDocument());
    // Null without a period document or before it has its engine; callers must allow for that.
    return doc && doc->GetAnalysis() ? doc->GetAnalysis()->m_pDatabase : nullptr;
}

void CSplitterFrame::SetReadOut(const QString& x, const QString& y)
{
    // Of the five panes, 2 and 4 take the values; the others are left as they are.
    m_panes[2]->setText(x);
    m_panes[4]->setText(y);
}

QString CSplitterFrame::PaneText(int pane) const
{
    return pane >= 0 && pane < 5 ? m_panes[pane]->text() : QString();
}

void CSplitterFrame::MaximizePane(View* pane)
{
    // The splitter is searched for the widget PaneOf gives for the view; a view outside this
    // splitter yields -1 and nothing moves.
    const int column = m_pSplitter->indexOf(DrawingScroller::PaneOf(pane));
    if (column < 0) {
        return;
    }
    const QList<int> sizes = m_pSplitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    QList<int> next = {4, 4};
    // The other pane keeps 4 pixels. With sizes 400 and 0, maximizing column 1 gives 4 and 396,
    // and column 0 gives 396 and 4; max keeps a total under 4 from going negative.
    next[column] = std::max(total - 4, 0);
    m_pSplitter->setSizes(next);
}

void CSplitterFrame::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click that reaches the frame itself enlarges the statistics graph; the percentile
    // pane accepts its own, so it does not end up here.
    if (m_pGraphView) {
        MaximizePane(m_pGraphView);
    }
    ChildFrame::mouseDoubleClickEvent(event);
}

void CSplitterFrame::PrintPane(int column, QPagedPaintDevice& printer)
{
    // Set before begin, as the page layout must be settled before painting starts. The device
    // handed over need not be the printer OnFilePrint set up.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter dc;
    if (!dc.begin(&printer)) {
        return;
    }
    // The graph is scaled to the device's full printable width and height, whatever the pane's
    // size on screen.
    const int w = printer.width();
    const int h = printer.height();
    if (column == 0 && m_pGraphView) {
        m_pGraphView->DrawGraph(dc, 0, 0, w, h);
    } else if (column == 1 && m_pPercentileView) {
        m_pPercentileView->DrawGraph(dc, 0, 0, w, h);
    }
    dc.end();
}

void CSplitterFrame::OnFilePrint(int column)
{
    // Landscape also when there is no printer to ask (printing to a file).
    QPrinter& printer = GetAppPrinter();
    printer.setPageOrientation(QPageLayout::Landscape);
    // The job runs on whichever device RunPrintJob supplies; the column is captured by value, and
    // the count returned is one page for one graph.
    RunPrintJob(printer, this, theApp.m_strDataDir, [this, column](QPagedPaintDevice& device) {
        PrintPane(column, device);
        return 1;
    });
}
