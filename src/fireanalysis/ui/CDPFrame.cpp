/*
 * Window showing a document's decision points as a text report above three graphs, with a class
 * dialog beside it. OnCreateClient makes the views, registers them with the document and puts the
 * graphs into one container inside a scroller; the container places them by their least sizes and
 * the part shown. Saving and printing draw the same graph objects as the panes, chosen by a graph
 * number that the commands pass along. The dialog is made with the window, first shown by a queued
 * call, then hidden and brought back as windows are activated.
 */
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
#include <QResizeEvent>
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

// Pixel size of a saved graph; OnCreateClient also takes half of it for the first layout of the
// panes.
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

// Null when there is no document or it is of another type, so callers test the result.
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
        // A database error leaves the flag at its earlier value, and the header is still built.
        m_bWholeNumbers = DPWholeNumbers(*doc->m_pStats, true);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    QFont font = CRichView::ReportFont();
    font.setPointSizeF(8.5);
    m_pEdit->setFont(font);
    m_strHeader = DPReportHeader(*doc->m_pStats);
    // Only the copy given to the edit has its line ends changed; m_strHeader keeps its own for
    // OnUpdate to put before the body.
    m_pEdit->setPlainText(QString(m_strHeader).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

// Sets the whole text anew from the kept header and a fresh body, so anything typed into the pane
// is replaced.
void CDPReportView::OnUpdate(View*, long, QObject*)
{
    CDPDoc* doc = Doc();
    if (!doc || !doc->m_pStats)
        return;
    // Setting the text scrolls back to the top, so the first shown line is kept and restored; the
    // scroll bar limits it if the text has become shorter.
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
    // The edit returns plain LF line ends, so this cannot double a CR.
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
    // The far edges are left + width and top + height, one past QRect's right() and bottom(): a
    // pane 640 wide at 0 passes 640, not 639.
    m_graph.DrawGraph(dc, r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

// The member definitions are in this source file, so each graph type must be instantiated here for
// other files to link; a new graph pane needs its own line.
template class CDPGraphView<CDPPcntGraph>;
template class CDPGraphView<CDPProbGraph>;
template class CDPGraphView<CDPFormGraph>;

CDPGraphPanes::CDPGraphPanes(CDPPcntView* pcnt, CDPProbView* prob, CDPFormView* form)
    : m_pPcnt(pcnt), m_pProb(prob), m_pForm(form)
{
    // Changing the parent hides a widget, hence the show() after it. From here on the container
    // owns the panes.
    for (View* pane : {static_cast<View*>(pcnt), static_cast<View*>(prob), static_cast<View*>(form)}) {
        pane->setParent(this);
        pane->show();
    }
}

namespace {

// The left column's share of the width: as the two columns' least widths.
int LeftShare(int width)
{
    // With least widths of, say, 300 and 200, a width of 1000 gives the left column 1000 * 300 /
    // 500 = 600. The product is taken in 64 bits so that it cannot overflow.
    const int left = CDPPcntGraph::kLeastSize.width(), right = CDPFormGraph::kLeastSize.width();
    return int(qint64(width) * left / (left + right));
}

// The first of two parts of total: its least, first, and its share of the
// room past both leasts; short of room, its proportion of total.
int FirstPart(int total, int first, int second, int share)
{
    // Say the leasts are 200 and 100. A total of 500 with share 120 gives 200 + 120 = 320; a total
    // of 240 is 60 short and gives 240 * 200 / 300 = 160. The test on the sum keeps the division
    // away from zero.
    const int extra = total - first - second;
    if (extra >= 0)
        return first + share;
    return first + second > 0 ? int(qint64(total) * first / (first + second)) : total / 2;
}

} // namespace

// Asks each graph for its least size within its share of the shown area. The left column is halved
// in height, with an odd pixel going to the lower pane: 601 gives 300 and 301.
CDPGraphPanes::Least CDPGraphPanes::Measure(QSize shown) const
{
    const int left = LeftShare(shown.width());
    Least least;
    least.pcnt = m_pPcnt->LeastSize(QSize(left, shown.height() / 2));
    least.prob = m_pProb->LeastSize(QSize(left, shown.height() - shown.height() / 2));
    least.form = m_pForm->LeastSize(QSize(shown.width() - left, shown.height()));
    // The left column is as wide as its wider pane and as high as both. Leasts of 200 x 150, 220 x
    // 160 and 180 x 300 make 220 + 180 = 400 by max(310, 300) = 310.
    least.whole = QSize(std::max(least.pcnt.width(), least.prob.width()) + least.form.width(),
                        std::max(least.pcnt.height() + least.prob.height(), least.form.height()));
    return least;
}

// The guess goes unused, as the size comes from the three panes' own measurements.
QSize CDPGraphPanes::MeasureLeastSize(QSize shown, const LeastSizeGuess&)
{
    return Measure(shown).whole;
}

CDPGraphPanes::Places CDPGraphPanes::Place(QSize size, QSize shown) const
{
    const Least least = Measure(shown);
    // Room past the least sizes goes to the panes as their shares of what
    // is shown; short of them, each gets its proportion.
    const int leftLeast = std::max(least.pcnt.width(), least.prob.width());
    // May be negative when the drawing is smaller than the leasts; the share is then taken of 0,
    // and FirstPart falls back to proportions.
    const int extraWidth = size.width() - least.whole.width();
    const int left = FirstPart(size.width(), leftLeast, least.form.width(), LeftShare(std::max(0, extraWidth)));
    // Spare height is halved between the two left panes: 700 with leasts of 200 and 240 leaves
    // 260, so the upper one gets 200 + 130 = 330 and the lower 370.
    const int extraHeight = size.height() - least.pcnt.height() - least.prob.height();
    const int top =
        FirstPart(size.height(), least.pcnt.height(), least.prob.height(), std::max(0, extraHeight) / 2);
    // The second pane in each direction takes what remains, so rounding leaves neither a gap nor
    // an overlap.
    Places places;
    places.pcnt = QRect(0, 0, left, top);
    places.prob = QRect(0, top, left, size.height() - top);
    places.form = QRect(left, 0, size.width() - left, size.height());
    return places;
}

// Inside a scroller the viewport is what can be seen, while size() is the whole drawing; without
// one the two are the same.
QSize CDPGraphPanes::Shown() const
{
    const DrawingScroller* scroller = GetScroller();
    return scroller ? scroller->viewport()->size() : size();
}

void CDPGraphPanes::resizeEvent(QResizeEvent* event)
{
    ScrolledView::resizeEvent(event);
    // The shown part is cut to the drawing's size, since the viewport can be larger than the
    // drawing.
    const Places places = Place(size(), Shown().boundedTo(size()));
    m_pPcnt->setGeometry(places.pcnt);
    m_pProb->setGeometry(places.prob);
    m_pForm->setGeometry(places.form);
}

CDPFrame::CDPFrame()
{
    // The numbers 32846 to 32884 must match the items in InstallDecisionPointMenu. The argument is
    // the graph number: 0 class chart, 1 percentiles, 2 probabilities, which is not the menu's
    // order.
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
    // An active graph pane is turned into its graph number and printed as a graph; with the report
    // or nothing active, the report's text is printed.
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
    // Registers the four views with the document, then lays them out: the
    // report above the graph panes, which scroll as one.
    QSplitter* flat = SetSplitterViews({m_pReport, m_pPcnt, m_pProb, m_pForm}, doc, Qt::Vertical);
    // Takes the three graphs out of the flat splitter, which was needed only to register the
    // views.
    m_pPanes = new CDPGraphPanes(m_pPcnt, m_pProb, m_pForm);
    // Half the saved images, so the report and the three graphs fit together.
    const QSize form = GraphSize(0) / 2, pcnt = GraphSize(1) / 2, prob = GraphSize(2) / 2;
    // The halves are 240 x 320 for the class chart and 320 x 240 for the other two, so the drawing
    // starts at 320 + 240 = 560 by max(480, 320) = 480.
    m_pPanes->SetDrawingSize(QSize(pcnt.width() + form.width(), std::max(pcnt.height() + prob.height(), form.height())));
    // After the panes, so that it fits them to their new drawings.
    if (doc)
        doc->AddView(m_pPanes);
    m_wndSplitter = new ViewSplitter(Qt::Vertical);
    m_wndSplitter->addWidget(m_pReport);
    m_wndSplitter->addWidget(new DrawingScroller(m_pPanes));
    setWidget(m_wndSplitter);
    // Must follow the moves above: a splitter deletes the widgets still in it, and by now the
    // report and graphs have other parents.
    flat->deleteLater();
    // A third for the report.
    const int cx = 1000, cy = 840;
    resize(cx, cy);
    // 840 / 3 gives the report 280 and the graphs 560.
    m_wndSplitter->setSizes({cy / 3, 2 * (cy / 3)});
    m_wndSplitter->setChildrenCollapsible(false);
    // Shown once the frame is in the main window: shown now, it would belong
    // to no window and open behind the main one.
    if (auto* dpDoc = qobject_cast<CDPDoc*>(doc))
        m_pClassDialog = new CDPDialog(this, dpDoc);
    return true;
}

void CDPFrame::showEvent(QShowEvent* event)
{
    ChildFrame::showEvent(event);
    // A window can be shown many times; the unique connection keeps the slot from running more
    // than once per activation.
    if (QMdiArea* area = mdiArea())
        connect(area, &QMdiArea::subWindowActivated, this, &CDPFrame::OnAreaWindowActivated, Qt::UniqueConnection);
    if (m_bDialogShown || !m_pClassDialog)
        return;
    // Set before the call is queued, so a further show event in between does not queue a second
    // one.
    m_bDialogShown = true;
    // After the command that opened the window has activated what it will.
    QMetaObject::invokeMethod(
        this, [this] { ShowClassDialog(); }, Qt::QueuedConnection);
}

// Tries places in order of preference and takes the first that lies on the screen and clear of the
// graphs. Only the last resort skips that test.
void CDPFrame::PlaceClassDialog()
{
    CDPDialog* dialog = m_pClassDialog;
    dialog->adjustSize();
    const int gap = 8;
    // The window manager's title bar and borders come on top of the size.
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // An estimate of the dialog with its frame: 300 x 260 with a title bar of 24 counts as 308 x
    // 292.
    const QSize outer = dialog->size() + QSize(gap, title + gap);
    const QScreen* screen = this->screen();
    const QRect avail = screen ? screen->availableGeometry() : QRect();
    // Measured at each call, because narrowing the window below moves and resizes the graphs.
    const auto graphsOnScreen = [this] {
        const QWidget* graphs = DrawingScroller::PaneOf(m_pPanes);
        return QRect(graphs->mapToGlobal(QPoint(0, 0)), graphs->size());
    };
    // Level with the graphs, but kept on the screen: with 1080 available from 0 and an outer
    // height of 292, the top is at most 788. The inner max keeps the upper bound from falling
    // below the lower, which std::clamp requires.
    const auto top = [&] {
        return std::clamp(graphsOnScreen().top(), avail.top(),
                          std::max(avail.top(), avail.bottom() + 1 - outer.height()));
    };
    // Moves the dialog only if the place will do. Without a known screen the available area is
    // empty and the first place is accepted.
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
    // On a screen 1920 wide, with an outer width of 308 and the frame at 700 and 1000 wide,
    // narrower is 1920 - 308 - 8 - 700 = 904. The dialog then goes to 700 + 904 + 8 = 1612 and
    // ends exactly at 1920.
    if (!isMaximized() && narrower < frame.width() && narrower >= 400 &&
        narrower >= minimumSizeHint().width()) {
        const QSize before = size();
        resize(narrower, height());
        // Read back rather than computed, so the place follows the size the window really took.
        frame = QRect(mapToGlobal(QPoint(0, 0)), size());
        if (tryAt(QPoint(frame.right() + 1 + gap, top())))
            return;
        // Narrowing did not help, so the user gets the old size back.
        resize(before);
    }
    // Over the report, above the graphs.
    const QRect graphs = graphsOnScreen();
    // Right edges flush, with the dialog's estimated bottom just touching the top of the graphs.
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
    // m_bDialogAway is set only when the dialog is hidden here, so one the user had closed does
    // not come back when this window is active again.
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
        // Cleared again so that a later ShowClassDialog can activate the dialog as usual.
        m_pClassDialog->setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
}

void CDPFrame::ShowClassDialog()
{
    if (!m_pClassDialog)
        return;
    m_bDialogAway = false;
    // Placed once per dialog: the mark sits on the dialog itself, so later shows keep the position
    // the user gave it, while a newly made dialog is placed afresh.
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
    // The pointer is null if no dialog was made with the window or it has since been deleted; a
    // new one is then made for the active document.
    if (!m_pClassDialog) {
        auto* doc = qobject_cast<CDPDoc*>(GetActiveDocument());
        if (!doc)
            return;
        m_pClassDialog = new CDPDialog(this, doc);
    }
    // Keeps a later show event from opening the dialog by itself once the user has asked for it.
    m_bDialogShown = true;
    ShowClassDialog();
}

void CDPFrame::OnSaveReport()
{
    const QString path = AskReportTextPath(this);
    // An empty path ends the command, and the folder is remembered only after the file was
    // written.
    if (!path.isEmpty() && m_pReport && m_pReport->SaveReport(path))
        theApp.SetLastFolder(path);
}

// Draws at the fixed saved size, whatever size the pane has on screen. Numbers other than 0 and 1
// give the probability graph.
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
    // The callback ignores the size it is offered, because GraphImage takes the same one from
    // GraphSize.
    SaveGraphImageOfSize(this, size.width(), size.height(), [this, graph](int, int) { return GraphImage(graph); });
}

void CDPFrame::PrintGraph(int graph, QPagedPaintDevice& printer)
{
    QPainter dc;
    // If painting cannot start on the device, nothing is drawn.
    if (!dc.begin(&printer))
        return;
    // The graph is stretched over the device's full width and height in its own pixels, not over
    // the saved size.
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
    // Applies to all three graphs, including the class chart that is saved upright.
    SetLandscapePrinting();
    RunPrintJob(GetAppPrinter(), this, theApp.m_strDataDir, [this, graph](QPagedPaintDevice& device) {
        PrintGraph(graph, device);
        return 1;
    });
}

// Does nothing without a main window. The numbered items here reach the handlers registered in the
// CDPFrame constructor, so a number changed in one place must change in the other.
void InstallDecisionPointMenu()
{
    CMainFrame* frame = CMainFrame::Get();
    if (!frame)
        return;
    const MenuItem sep = MenuItem::Separator();
    frame->SetMenu(
        102, {
                 Popup("&File",
                       {Item(StdCmd::FileClose, "&Close"), Popup("&Save", {Menu::SaveItem(32884, "&Report"),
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
