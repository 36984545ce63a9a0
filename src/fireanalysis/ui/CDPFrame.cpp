#include "fireanalysis/ui/CDPFrame.h"

#include "fireanalysis/CFireStats.h"
#include "fireanalysis/ui/CDPDialog.h"
#include "fireanalysis/ui/CDPDoc.h"
#include "output/ImageSaving.h"
#include "output/ui/CGraphSaveDialog.h"
#include "output/ui/CRichView.h"
#include "platform/file/ShownFile.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/Prompt.h"
#include "platform/ui/DrawingScroller.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/PrintDialog.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/AppPrinting.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/ReportTextFile.h"
#include "shell/ui/StdMenus.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

using Menu::Item;
using Menu::Popup;

namespace {

QSize GraphSize(int graph)
{
    return graph == 0 ? QSize(480, 640) : QSize(640, 480);
}

} // namespace

CDPReportView::CDPReportView(QWidget* parent) : View(parent)
{
    m_pEdit = new QPlainTextEdit(this);
    m_pEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pEdit);
}

CDPDoc* CDPReportView::Doc() const
{
    return qobject_cast<CDPDoc*>(GetDocument());
}

QString CDPReportView::GetText() const
{
    return m_pEdit->toPlainText();
}

void CDPReportView::OnInitialUpdate()
{
    View::OnInitialUpdate();
    CDPDoc* doc = Doc();
    if (!doc || !doc->m_pStats)
        return;
    try {
        m_bWholeNumbers = DPWholeNumbers(*doc->m_pStats, true);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    QFont font = CRichView::ReportFont();
    font.setPointSizeF(8.5);
    m_pEdit->setFont(font);
    m_strHeader = DPReportHeader(*doc->m_pStats);
    m_pEdit->setPlainText(QString(m_strHeader).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

void CDPReportView::OnUpdate(View*, long, QObject*)
{
    CDPDoc* doc = Doc();
    if (!doc || !doc->m_pStats)
        return;
    const int first = m_pEdit->verticalScrollBar()->value();
    const QString text = m_strHeader + DPReportBody(*doc, m_bWholeNumbers);
    m_pEdit->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    if (first > 0)
        m_pEdit->verticalScrollBar()->setValue(first);
}

bool CDPReportView::SaveReport(const QString& path)
{
    WaitCursor wait;
    QString text = GetText();
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    if (!WriteShownFile(path, text.toUtf8())) {
        GetPrompt().Message(QStringLiteral("Error: Could not create file:\n%1\n").arg(path));
        return false;
    }
    return true;
}

template <class Graph> void CDPGraphView<Graph>::OnInitialUpdate()
{
    ScrolledView::OnInitialUpdate();
    m_graph.m_pDoc = qobject_cast<CDPDoc*>(GetDocument());
}

template <class Graph> void CDPGraphView<Graph>::OnDraw(QPainter& dc)
{
    const QRect r = rect().normalized();
    if (r.width() == 0 || r.height() == 0)
        return;
    m_graph.DrawGraph(dc, r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

template class CDPGraphView<CDPPcntGraph>;
template class CDPGraphView<CDPProbGraph>;
template class CDPGraphView<CDPFormGraph>;

CDPFrame::CDPFrame()
{
    OnCommand(32884, [this] { OnSaveReport(); });
    OnCommand(32851, [this] { OnSaveGraph(0); });
    OnCommand(32849, [this] { OnSaveGraph(1); });
    OnCommand(32850, [this] { OnSaveGraph(2); });
    OnCommand(32848, [this] { OnPrintGraph(0); });
    OnCommand(32846, [this] { OnPrintGraph(1); });
    OnCommand(32847, [this] { OnPrintGraph(2); });
    OnCommand(32868, [this] { OnClassDefinitions(); });
    OnCommand(57607, [this] { OnPrintActivePane(); });
}

void CDPFrame::OnPrintActivePane()
{
    View* active = GetActiveView();
    if (active == m_pPcnt || active == m_pProb || active == m_pForm) {
        OnPrintGraph(active == m_pForm ? 0 : (active == m_pPcnt ? 1 : 2));
        return;
    }
    if (!m_pReport)
        return;
    RunPrintJob(GetAppPrinter(), this, theApp.m_strDataDir, [this](QPagedPaintDevice& device) {
        m_pReport->GetEditCtrl()->print(&device);
        return 1;
    });
}

CDPFrame::~CDPFrame()
{
    // The dialog goes before the frame.
    delete m_pClassDialog.data();
}

bool CDPFrame::OnCreateClient(Document* doc, DocTemplate*)
{
    m_pReport = new CDPReportView;
    m_pPcnt = new CDPPcntView;
    m_pProb = new CDPProbView;
    m_pForm = new CDPFormView;
    // Half the saved images, so the report and the three graphs fit together.
    m_pForm->SetDrawingSize(GraphSize(0) / 2);
    m_pPcnt->SetDrawingSize(GraphSize(1) / 2);
    m_pProb->SetDrawingSize(GraphSize(2) / 2);
    // Registers the four views with the document, then lays them out.
    QSplitter* flat = SetSplitterViews({m_pReport, m_pPcnt, m_pProb, m_pForm}, doc, Qt::Vertical);
    m_wndSplitter = new ViewSplitter(Qt::Vertical);
    m_wndSplitter2 = new ViewSplitter(Qt::Horizontal);
    m_wndSplitter3 = new ViewSplitter(Qt::Vertical);
    // Each graph scrolls where its pane is smaller than the graph's least
    // size, so that its letters keep a readable size.
    m_wndSplitter3->addWidget(new DrawingScroller(m_pPcnt));
    m_wndSplitter3->addWidget(new DrawingScroller(m_pProb));
    m_wndSplitter2->addWidget(m_wndSplitter3);
    m_wndSplitter2->addWidget(new DrawingScroller(m_pForm));
    m_wndSplitter->addWidget(m_pReport);
    m_wndSplitter->addWidget(m_wndSplitter2);
    setWidget(m_wndSplitter);
    flat->deleteLater();
    // Tall enough for the left graphs' least height under a third for the
    // report; the columns share the width as their graphs' least widths do,
    // so that a window as wide as both shows both whole.
    const int cx = 1000, cy = 840;
    resize(cx, cy);
    m_wndSplitter->setSizes({cy / 3, 2 * (cy / 3)});
    const int left = CDPPcntGraph::kLeastSize.width(), right = CDPFormGraph::kLeastSize.width();
    m_wndSplitter2->setSizes({cx * left / (left + right), cx * right / (left + right)});
    m_wndSplitter3->setSizes({cy / 3, cy / 3});
    for (QSplitter* s : {m_wndSplitter, m_wndSplitter2, m_wndSplitter3})
        s->setChildrenCollapsible(false);
    // Shown once the frame is in the main window: shown now, it would belong
    // to no window and open behind the main one.
    if (auto* dpDoc = qobject_cast<CDPDoc*>(doc))
        m_pClassDialog = new CDPDialog(this, dpDoc);
    return true;
}

void CDPFrame::showEvent(QShowEvent* event)
{
    ChildFrame::showEvent(event);
    if (QMdiArea* area = mdiArea())
        connect(area, &QMdiArea::subWindowActivated, this, &CDPFrame::OnAreaWindowActivated, Qt::UniqueConnection);
    if (m_bDialogShown || !m_pClassDialog)
        return;
    m_bDialogShown = true;
    // After the command that opened the window has activated what it will.
    QMetaObject::invokeMethod(
        this, [this] { ShowClassDialog(); }, Qt::QueuedConnection);
}

void CDPFrame::PlaceClassDialog()
{
    CDPDialog* dialog = m_pClassDialog;
    dialog->adjustSize();
    const int gap = 8;
    // The window manager's title bar and borders come on top of the size.
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QSize outer = dialog->size() + QSize(gap, title + gap);
    const QScreen* screen = this->screen();
    const QRect avail = screen ? screen->availableGeometry() : QRect();
    const auto graphsOnScreen = [this] {
        return QRect(m_wndSplitter2->mapToGlobal(QPoint(0, 0)), m_wndSplitter2->size());
    };
    const auto top = [&] {
        return std::clamp(graphsOnScreen().top(), avail.top(),
                          std::max(avail.top(), avail.bottom() + 1 - outer.height()));
    };
    const auto tryAt = [&](const QPoint& pos) {
        const QRect r(pos, outer);
        if (!avail.isEmpty() && (!avail.contains(r) || r.intersects(graphsOnScreen())))
            return false;
        dialog->move(pos);
        return true;
    };
    QRect frame(mapToGlobal(QPoint(0, 0)), size());
    // Right of the window, else left of it.
    if (tryAt(QPoint(frame.right() + 1 + gap, top())) ||
        tryAt(QPoint(frame.left() - gap - outer.width(), top())))
        return;
    // The window made narrower, the dialog in the room this leaves.
    const int narrower = avail.right() + 1 - outer.width() - gap - frame.left();
    if (!isMaximized() && narrower < frame.width() && narrower >= 400 &&
        narrower >= minimumSizeHint().width()) {
        const QSize before = size();
        resize(narrower, height());
        frame = QRect(mapToGlobal(QPoint(0, 0)), size());
        if (tryAt(QPoint(frame.right() + 1 + gap, top())))
            return;
        resize(before);
    }
    // Over the report, above the graphs.
    const QRect graphs = graphsOnScreen();
    if (tryAt(QPoint(graphs.right() + 1 - outer.width(), graphs.top() - outer.height())))
        return;
    // No room anywhere: the screen's right edge, level with the graphs.
    dialog->move(avail.right() + 1 - outer.width(), top());
}

void CDPFrame::OnAreaWindowActivated(QMdiSubWindow* window)
{
    // No window active means the main window lost the focus, perhaps to
    // the dialog itself: nothing changes.
    if (!window || !m_pClassDialog)
        return;
    if (window != this) {
        if (m_pClassDialog->isVisible()) {
            m_pClassDialog->hide();
            m_bDialogAway = true;
        }
    } else if (m_bDialogAway) {
        m_bDialogAway = false;
        // Back beside this window, leaving the focus where the user put it.
        m_pClassDialog->setAttribute(Qt::WA_ShowWithoutActivating, true);
        m_pClassDialog->show();
        m_pClassDialog->setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
}

void CDPFrame::ShowClassDialog()
{
    if (!m_pClassDialog)
        return;
    m_bDialogAway = false;
    if (!m_pClassDialog->isVisible() && !m_pClassDialog->property("placed").toBool()) {
        PlaceClassDialog();
        m_pClassDialog->setProperty("placed", true);
    }
    m_pClassDialog->show();
    m_pClassDialog->raise();
    m_pClassDialog->activateWindow();
}

void CDPFrame::OnClassDefinitions()
{
    if (!m_pClassDialog) {
        auto* doc = qobject_cast<CDPDoc*>(GetActiveDocument());
        if (!doc)
            return;
        m_pClassDialog = new CDPDialog(this, doc);
    }
    m_bDialogShown = true;
    ShowClassDialog();
}

void CDPFrame::OnSaveReport()
{
    const QString path = AskReportTextPath(this);
    if (!path.isEmpty() && m_pReport && m_pReport->SaveReport(path))
        theApp.SetLastFolder(path);
}

QImage CDPFrame::GraphImage(int graph)
{
    const QSize size = GraphSize(graph);
    switch (graph) {
    case 0:
        return RenderToBitmap(m_pForm->m_graph, size.width(), size.height());
    case 1:
        return RenderToBitmap(m_pPcnt->m_graph, size.width(), size.height());
    default:
        return RenderToBitmap(m_pProb->m_graph, size.width(), size.height());
    }
}

void CDPFrame::OnSaveGraph(int graph)
{
    const QSize size = GraphSize(graph);
    SaveGraphImageOfSize(this, size.width(), size.height(), [this, graph](int, int) { return GraphImage(graph); });
}

void CDPFrame::PrintGraph(int graph, QPagedPaintDevice& printer)
{
    QPainter dc;
    if (!dc.begin(&printer))
        return;
    const int w = printer.width(), h = printer.height();
    if (graph == 0)
        m_pForm->m_graph.DrawGraph(dc, 0, 0, w, h);
    else if (graph == 1)
        m_pPcnt->m_graph.DrawGraph(dc, 0, 0, w, h);
    else
        m_pProb->m_graph.DrawGraph(dc, 0, 0, w, h);
    dc.end();
}

void CDPFrame::OnPrintGraph(int graph)
{
    SetLandscapePrinting();
    RunPrintJob(GetAppPrinter(), this, theApp.m_strDataDir, [this, graph](QPagedPaintDevice& device) {
        PrintGraph(graph, device);
        return 1;
    });
}

void InstallDecisionPointMenu()
{
    CMainFrame* frame = CMainFrame::Get();
    if (!frame)
        return;
    const MenuItem sep = MenuItem::Separator();
    frame->SetMenu(
        102, {
                 Popup("&File",
                       {Popup("&Save", {Menu::SaveItem(32884, "&Report"),
                                        Popup("&Graph", {Menu::SaveItem(32849, "&Percentiles"),
                                                         Menu::SaveItem(32850, "P&robabilities"),
                                                         Menu::SaveItem(32851, "&Class Percentages")})}),
                        Popup("&Print", {Menu::PrintItem(StdCmd::FilePrint, "&Report\tCtrl+P"),
                                         Popup("&Graph", {Menu::PrintItem(32846, "&Percentiles"),
                                                          Menu::PrintItem(32847, "P&robabilities"),
                                                          Menu::PrintItem(32848, "&Class Percentages")})}),
                        Item(StdCmd::FilePrintSetup, "P&rint Setup..."), sep, Item(StdCmd::AppExit, "E&xit")}),
                 Popup("&Tools", {Item(32868, "Class &Definitions")}),
                 StdWindowMenu(WindowMenuItems::Arrange),
                 StdHelpMenu(),
             });
}
