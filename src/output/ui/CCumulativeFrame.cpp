/*
 * Shows one set of fire statistics as two graphs side by side, bars in column 0 and percentiles in
 * column 1. The document holds the statistics and gives both views the same pointer through
 * SetStatsToViews; its commands write reports and open them through OpenTextReport. Clicks travel
 * from a view to its frame, which the helpers find by interface: a left button release fills the
 * read-out panes, a double click widens that pane. The frame's save and print commands carry the
 * column number and draw from the views' own graphs.
 */
#include "output/ui/CCumulativeFrame.h"

#include "output/ui/GraphReadOut.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/FireStatsOutputs.h"
#include "output/TextReport.h"
#include "platform/db/DbException.h"
#include "output/ImageSaving.h"
#include "output/ui/CGraphSaveDialog.h"
#include "platform/ui/DrawingScroller.h"
#include "platform/ui/PrintDialog.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/AppPrinting.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/StdMenus.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QRect>
#include <QSize>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

using Menu::Item;
using Menu::Popup;

namespace {

constexpr int kImageWidth = 640;
constexpr int kImageHeight = 480;

template <class Graph> void DrawIn(const QRect& rect, Graph& graph, QPainter& dc)
{
    // The edges passed on are left + width and top + height, one past QRect's own right() and
    // bottom(): a 640 by 480 rect at the origin gives 640 and 480, not 639 and 479.
    const QRect r = rect.normalized();
    if (r.width() != 0 && r.height() != 0) {
        graph.DrawGraph(dc, r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    }
}

template <class Graph> void ShowReadOut(GraphPane& view, const Graph& graph, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // A view under a frame without the read-out interface shows nothing for the click.
    auto* sink = dynamic_cast<IGraphReadOut*>(view.GetParentFrame());
    if (!sink) {
        return;
    }
    const QPoint p = event->position().toPoint();
    const QSize size = view.size();
    const QString x = graph.ReadOutX(p.x(), size.width(), size.height());
    // An empty x text leaves the last read-out standing, and y is not asked for.
    if (!x.isEmpty()) {
        sink->SetReadOut(x, graph.ReadOutY(p.y(), size.width(), size.height()));
    }
}

void Maximize(View& view, QMouseEvent* event)
{
    if (auto* frame = dynamic_cast<IPaneMaximizer*>(view.GetParentFrame())) {
        frame->MaximizePane(&view);
    }
    event->accept();
}

} // namespace

void CCumulativeBarsView::OnInitialUpdate()
{
    // The classes are counted before the drawing is said to have changed.
    m_graph.OnInitialUpdate();
    GraphPane::OnInitialUpdate();
}

QSize CCumulativeBarsView::MeasureLeastSize(QSize shown, const LeastSizeGuess& guess)
{
    return m_graph.LeastSize(shown, guess);
}

void CCumulativeBarsView::PaintGraph(QPainter& dc, const QRect& rect)
{
    DrawIn(rect, m_graph, dc);
}

void CCumulativeBarsView::mouseReleaseEvent(QMouseEvent* event)
{
    ShowReadOut(*this, m_graph, event);
    View::mouseReleaseEvent(event);
}

void CCumulativeBarsView::mouseDoubleClickEvent(QMouseEvent* event)
{
    Maximize(*this, event);
}

QSize CCumulativePcntView::MeasureLeastSize(QSize shown, const LeastSizeGuess& guess)
{
    return m_graph.LeastSize(shown, guess);
}

void CCumulativePcntView::PaintGraph(QPainter& dc, const QRect& rect)
{
    DrawIn(rect, m_graph, dc);
}

void CCumulativePcntView::mouseReleaseEvent(QMouseEvent* event)
{
    ShowReadOut(*this, m_graph, event);
    View::mouseReleaseEvent(event);
}

void CCumulativePcntView::mouseDoubleClickEvent(QMouseEvent* event)
{
    Maximize(*this, event);
}

CFireStatDoc::CFireStatDoc()
{
    OnCommand(32870, [this] { OnFileExportPercentiles(); });
    OnCommand(32894, [this] { OnViewHeaderInfo(); });
}

void CFireStatDoc::OnFileExportPercentiles()
{
    if (!m_pStats)
        return;
    try {
        const QString path = m_pStats->WritePercentilesReport();
        // An empty path opens no window. The true below hands the file to the window, which
        // deletes it on closing.
        if (!path.isEmpty())
            OpenTextReport(path,
                           QStringLiteral("%1 - Fire-Day Percentiles - %2").arg(m_pStats->m_strSite, m_pStats->m_strVarName),
                           true, QStringLiteral("fire-days.html#percentiles-report"));
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

void CFireStatDoc::OnViewHeaderInfo()
{
    // The header comes from the working set, so statistics without one show nothing.
    if (!m_pStats || !m_pStats->m_pWorkingSet)
        return;
    try {
        const QString path = WriteHeaderInfoFile(m_pStats->m_pWorkingSet);
        if (!path.isEmpty())
            OpenTextReport(path, QStringLiteral("Vantrel Header Information..."), true,
                           QStringLiteral("result-windows.html#header"));
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}
CFireStatDoc::~CFireStatDoc() = default;

void CFireStatDoc::SetStatsToViews(CFireStats* stats)
{
    // Resetting to the pointer already held would delete the statistics still in use. A new
    // pointer frees the old object while the views still point to it, so the loop below must
    // follow at once, also when stats is null.
    if (m_pStats.get() != stats) {
        m_pStats.reset(stats);
    }
    for (View* view : GetViews()) {
        if (auto* bars = qobject_cast<CCumulativeBarsView*>(view)) {
            bars->SetStats(stats);
        } else if (auto* pcnt = qobject_cast<CCumulativePcntView*>(view)) {
            pcnt->SetStats(stats);
        }
    }
}

Database* CFireStatDoc::GetProjectDatabase() const
{
    return m_pStats ? m_pStats->m_pDatabase : nullptr;
}

CCumulativeFrame::CCumulativeFrame()
{
    OnCommand(32829, [this] { OnFilePrint(0); });
    OnCommand(32825, [this] { OnFilePrint(1); });
    OnCommand(32843, [this] { OnFileSave(0); });
    OnCommand(32842, [this] { OnFileSave(1); });
}

bool CCumulativeFrame::OnCreateClient(Document* doc, DocTemplate*)
{
    m_pBars = new CCumulativeBarsView;
    m_pPcnt = new CCumulativePcntView;
    m_pBars->SetDrawingSize(QSize(kImageWidth, kImageHeight));
    m_pPcnt->SetDrawingSize(QSize(kImageWidth, kImageHeight));
    m_pSplitter = SetSplitterViews({m_pBars, m_pPcnt}, doc, Qt::Horizontal);
    DrawingScroller::InSplitter(m_pSplitter, m_pBars);
    DrawingScroller::InSplitter(m_pSplitter, m_pPcnt);
    m_pSplitter->setChildrenCollapsible(true);
    // SetReadOut writes to the labels in m_panes, so they must exist before a view can be clicked.
    setWidget(MakeReadOutClient(m_pSplitter, m_panes, &m_pStatusBar));
    SplitByHints(m_pSplitter);
    return true;
}

Database* CCumulativeFrame::GetProjectDatabase() const
{
    auto* doc = qobject_cast<CFireStatDoc*>(GetActiveDocument());
    return doc ? doc->GetProjectDatabase() : nullptr;
}

void CCumulativeFrame::SetReadOut(const QString& x, const QString& y)
{
    m_panes[2]->setText(x);
    m_panes[4]->setText(y);
}

QString CCumulativeFrame::PaneText(int pane) const
{
    return pane >= 0 && pane < 5 ? m_panes[pane]->text() : QString();
}

void CCumulativeFrame::MaximizePane(View* pane)
{
    // The splitter is searched for what DrawingScroller::PaneOf returns, as the views went through
    // DrawingScroller::InSplitter. A pane that is not in the splitter gives -1 and changes
    // nothing.
    const int column = m_pSplitter ? m_pSplitter->indexOf(DrawingScroller::PaneOf(pane)) : -1;
    if (column < 0) {
        return;
    }
    const QList<int> sizes = m_pSplitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    QList<int> next = {4, 4};
    // Sizes of 300 and 500 with column 1 chosen ask for 4 and 796. The other pane is left 4
    // pixels, and a total under 4 gives 0 rather than a negative size.
    next[column] = std::max(total - 4, 0);
    m_pSplitter->setSizes(next);
}

QImage CCumulativeFrame::PaneImage(int column)
{
    return column == 0 ? RenderToBitmap(m_pBars->m_graph, kImageWidth, kImageHeight)
                       : RenderToBitmap(m_pPcnt->m_graph, kImageWidth, kImageHeight);
}

void CCumulativeFrame::OnFileSave(int column)
{
    // The size handed to the callback is ignored: PaneImage draws at the same fixed size that is
    // passed here.
    SaveGraphImageOfSize(this, kImageWidth, kImageHeight, [this, column](int, int) { return PaneImage(column); });
}

void CCumulativeFrame::PrintPane(int column, QPagedPaintDevice& printer)
{
    // The orientation must be set before begin() to apply to the page, and width() and height()
    // below are then those of the landscape page.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter dc;
    if (!dc.begin(&printer)) {
        return;
    }
    if (column == 0) {
        m_pBars->m_graph.DrawGraph(dc, 0, 0, printer.width(), printer.height());
    } else {
        m_pPcnt->m_graph.DrawGraph(dc, 0, 0, printer.width(), printer.height());
    }
    dc.end();
}

void CCumulativeFrame::OnFilePrint(int column)
{
    QPrinter& printer = GetAppPrinter();
    // Set here on the application's printer ahead of the print job; PrintPane sets it again on the
    // device it is given.
    printer.setPageOrientation(QPageLayout::Landscape);
    RunPrintJob(printer, this, theApp.m_strDataDir, [this, column](QPagedPaintDevice& device) {
        PrintPane(column, device);
        return 1;
    });
}

void InstallCumulativeWindows(CMainFrame& frame)
{
    const MenuItem sep = MenuItem::Separator();
    // The save and print numbers are handled by CCumulativeFrame, 32870 and 32894 by CFireStatDoc;
    // a number changed here must change in that class's constructor too.
    frame.SetMenu(209, {
        Popup("&File", {Item(StdCmd::FileClose, "&Close"), Popup("&Save", {Menu::SaveItem(32843, "&Bars"), Menu::SaveItem(32842, "&Percentiles")}),
                        Item(32870, "&Export Percentiles"),
                        Popup("&Print", {Menu::PrintItem(32829, "&Bars"), Menu::PrintItem(32825, "&Percentiles")}),
                        Item(StdCmd::FilePrintSetup, "P&rint Setup..."), sep, Item(StdCmd::AppExit, "E&xit")}),
        Popup("Options", {Item(32894, "View Header Info...")}),
        StdWindowMenu(),
        StdHelpMenu(),
    });
}
