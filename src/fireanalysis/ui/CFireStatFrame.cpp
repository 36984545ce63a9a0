/*
 * Shows the result of a fire analysis as a report beside a probability graph, with a row of
 * read-outs for clicks on the graph. The frame creates both views and routes its menu commands to
 * them or to the report's document. The graph view finds its frame through two small interfaces: a
 * click sends it the values under the mouse, and a double click asks it to enlarge the pane.
 * Drawing, saving and printing all go through the one graph object held by the view, so its
 * statistics must be set before there is anything to show.
 */
#include "fireanalysis/ui/CFireStatFrame.h"

#include "fireanalysis/FireStatsOutputs.h"
#include "fireanalysis/ui/CRichFireDoc.h"
#include "output/ImageSaving.h"
#include "output/TextReport.h"
#include "output/ui/CGraphSaveDialog.h"
#include "output/ui/CRichView.h"
#include "platform/db/DbException.h"
#include "platform/feedback/Prompt.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/DrawingScroller.h"
#include "platform/ui/PrintDialog.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/AppPrinting.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QSplitter>

namespace {

// Used both for the view's drawing size and for the saved image, which therefore does not depend
// on the size of the window.
constexpr int kImageWidth = 640;
constexpr int kImageHeight = 480;

} // namespace

// Draws nothing while the pane has no area or the graph has no statistics yet.
void CFireStatGraphView::OnDraw(QPainter& dc)
{
    const QRect r = rect().normalized();
    if (r.width() == 0 || r.height() == 0 || !m_graph.m_pStats)
        return;
    m_graph.DrawGraph(dc, r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

// Turns a left click into axis values at the view's current size. An empty x text means there is
// no value at that point, and the previous read-out is then left standing.
void CFireStatGraphView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (auto* sink = dynamic_cast<IGraphReadOut*>(GetParentFrame())) {
            const QPoint p = event->position().toPoint();
            const QString x = m_graph.ReadOutX(p.x(), width(), height());
            if (!x.isEmpty())
                sink->SetReadOut(x, m_graph.ReadOutY(p.y(), width(), height()));
        }
    }
    View::mouseReleaseEvent(event);
}

void CFireStatGraphView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (auto* frame = dynamic_cast<IPaneMaximizer*>(GetParentFrame()))
        frame->MaximizePane(this);
    event->accept();
}

// The views do not exist yet when these commands are registered, so each handler checks its
// pointers when it is called.
CFireStatFrame::CFireStatFrame()
{
    OnCommand(57604, [this] {
        if (m_pReport)
            m_pReport->OnFileSaveAs();
    });
    OnCommand(32869, [this] {
        if (m_pReport)
            m_pReport->OnFilePrint();
    });
    OnCommand(32827, [this] { OnFileSaveGraph(); });
    OnCommand(32825, [this] { OnFilePrintGraph(); });
    OnCommand(32867, [this] { OnViewDiscardedFires(); });
    OnCommand(32894, [this] { OnViewHeaderInfo(); });
}

// Builds the splitter with the report in column 0 and the graph in column 1. MaximizePane relies
// on there being these two columns.
bool CFireStatFrame::OnCreateClient(Document* doc, DocTemplate* docTemplate)
{
    View* report = docTemplate ? docTemplate->CreateView() : nullptr;
    m_pReport = qobject_cast<CRichView*>(report);
    // A template view of another type cannot serve as the report. It is deleted and replaced, and
    // deleting a null pointer does nothing.
    if (!m_pReport) {
        delete report;
        m_pReport = new CRichView;
    }
    m_pGraph = new CFireStatGraphView;
    m_pGraph->SetDrawingSize(QSize(kImageWidth, kImageHeight));
    m_pSplitter = SetSplitterViews({m_pReport, m_pGraph}, doc, Qt::Horizontal);
    // The graph scrolls where its pane is smaller than its least size, so
    // that its letters keep a readable size.
    DrawingScroller::InSplitter(m_pSplitter, m_pGraph);
    m_pSplitter->setChildrenCollapsible(true);
    setWidget(MakeReadOutClient(m_pSplitter, m_panes, &m_pStatusBar));
    SplitByHints(m_pSplitter);
    resize(900, 560);
    return true;
}

// The values go to panes 2 and 4, so these indices must match the order in which MakeReadOutClient
// fills m_panes.
void CFireStatFrame::SetReadOut(const QString& x, const QString& y)
{
    m_panes[2]->setText(x);
    m_panes[4]->setText(y);
}

QString CFireStatFrame::PaneText(int pane) const
{
    return pane >= 0 && pane < 5 && m_panes[pane] ? m_panes[pane]->text() : QString();
}

void CFireStatFrame::MaximizePane(View* pane)
{
    // The graph sits in the splitter inside its scroller, so the pane that holds the view is
    // looked up instead of the view itself.
    const int column = m_pSplitter ? m_pSplitter->indexOf(DrawingScroller::PaneOf(pane)) : -1;
    if (column < 0)
        return;
    const QList<int> sizes = m_pSplitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    QList<int> next = {4, 4};
    // The other pane keeps 4 pixels. With sizes 500 and 396 the total is 896, and enlarging column
    // 1 asks for 4 and 892. The lower bound of 0 covers a splitter narrower than 4 pixels.
    next[column] = std::max(total - 4, 0);
    m_pSplitter->setSizes(next);
}

QImage CFireStatFrame::GraphImage()
{
    return RenderToBitmap(m_pGraph->m_graph, kImageWidth, kImageHeight);
}

void CFireStatFrame::OnFileSaveGraph()
{
    if (!m_pGraph || !m_pGraph->m_graph.m_pStats)
        return;
    SaveGraphImageOfSize(this, kImageWidth, kImageHeight, [this](int, int) { return GraphImage(); });
}

// Draws the graph again at the printer's own resolution instead of scaling the saved image. If the
// painter cannot start, nothing is printed.
void CFireStatFrame::PrintGraph(QPagedPaintDevice& printer)
{
    QPainter dc;
    if (!dc.begin(&printer))
        return;
    m_pGraph->m_graph.DrawGraph(dc, 0, 0, printer.width(), printer.height());
    dc.end();
}

// Without statistics there is nothing to print, so the page orientation is left alone as well.
void CFireStatFrame::OnFilePrintGraph()
{
    if (!m_pGraph || !m_pGraph->m_graph.m_pStats)
        return;
    SetLandscapePrinting();
    RunPrintJob(GetAppPrinter(), this, theApp.m_strDataDir, [this](QPagedPaintDevice& device) {
        PrintGraph(device);
        return 1;
    });
}

void CFireStatFrame::OnViewDiscardedFires()
{
    auto* doc = qobject_cast<CRichFireDoc*>(GetActiveDocument());
    // Shown only while its name still stands for the listing the run wrote;
    // the report document removes it when it closes.
    if (doc && doc->m_discards.StillHeld()) {
        OpenTextReport(doc->m_discards.Path(), QStringLiteral("Discarded Fires"), false,
                       QStringLiteral("fire-analysis.html#discarded"));
        return;
    }
    GetPrompt().Message(QStringLiteral("No discarded fires file available"));
}

// Prefers the working set of the report's document and falls back on the one stored in the frame.
// An empty path means there is no file to open.
void CFireStatFrame::OnViewHeaderInfo()
{
    auto* doc = qobject_cast<CRichFireDoc*>(GetActiveDocument());
    CVantrelSet* ws = doc && doc->m_pWorkingSet ? doc->m_pWorkingSet : m_pWorkingSet;
    if (!ws)
        return;
    try {
        const QString path = WriteHeaderInfoFile(ws);
        if (!path.isEmpty())
            OpenTextReport(path, QStringLiteral("Vantrel Header Information..."), true,
                           QStringLiteral("result-windows.html#header"));
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}
