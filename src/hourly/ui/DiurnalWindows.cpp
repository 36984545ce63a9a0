/*
 * Shows one variable of a diurnal run as a text report and a graph side by side, and prints or
 * saves either. The document holds the analysis and run details, while the frame holds the
 * variable's index and name; both panes combine the two when they are first updated, so these must
 * be set by then. The graph pane keeps its computed values and uses one drawing routine for
 * screen, image and printer. The frame receives the menu commands and passes them to the pane
 * concerned.
 */
#include "hourly/ui/DiurnalWindows.h"

#include "output/ImageSaving.h"
#include "output/ui/CGraphSaveDialog.h"
#include "output/ui/CRichView.h"
#include "platform/file/ShownFile.h"
#include "platform/draw/WaitCursor.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/DrawingScroller.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/TextPrinting.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/AppPrinting.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/ReportTextFile.h"
#include "shell/ui/StdMenus.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QRect>
#include <QSplitter>
#include <QVBoxLayout>

using Menu::Item;
using Menu::Popup;

namespace {

// This size serves both as the graph pane's drawing size and as the size asked for when the graph
// is saved.
constexpr int kImageWidth = 640, kImageHeight = 480;

void InstallDiurnalMenu()
{
    CMainFrame* frame = CMainFrame::Get();
    // Each new frame calls this from its constructor, so a menu already installed under 263 is
    // left alone.
    if (!frame || frame->HasMenu(263))
        return;
    const MenuItem sep = MenuItem::Separator();
    frame->SetMenu(263, {
        Popup("&File", {Popup("&Print", {Menu::PrintItem(StdCmd::FilePrint, "&Report\tCtrl+P"),
                                         Menu::PrintItem(32860, "&Graph")}),
                        Popup("&Save", {Menu::SaveItem(32889, "&Report"), Menu::SaveItem(32827, "&Graph")}),
                        Item(StdCmd::FilePrintSetup, "P&rint Setup..."), sep, Item(StdCmd::AppExit, "E&xit")}),
        StdWindowMenu(),
        StdHelpMenu(),
    });
}

// Gives null when the view is not inside a diurnal frame; callers test for that before using it.
CDiurnalFrame* FrameOf(const View& view)
{
    return qobject_cast<CDiurnalFrame*>(view.GetParentFrame());
}

} // namespace

CDiurnalDoc::CDiurnalDoc()
{
    // The time is taken once per document, so the windows that share a run show the same creation
    // time.
    m_info.created = DateTime::GetCurrentTime();
}

CDiurnalDoc::~CDiurnalDoc() = default;

CDiurnalFormView::CDiurnalFormView() : m_wndReport(new QPlainTextEdit(this))
{
    m_wndReport->setObjectName(QStringLiteral("1325"));
    m_wndReport->setReadOnly(true);
    m_wndReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_wndReport->setFont(CRichView::ReportFont());
    // Mouse events over the text go to the edit's viewport and not to this view, so a filter is
    // needed to see a double click there.
    m_wndReport->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_wndReport);
}

void CDiurnalFormView::OnInitialUpdate()
{
    auto* doc = qobject_cast<CDiurnalDoc*>(GetDocument());
    CDiurnalFrame* frame = FrameOf(*this);
    // Without an analysis or a diurnal frame the report stays empty.
    if (!doc || !doc->m_pAnalysis || !frame)
        return;
    QString text = DiurnalReportText(*doc->m_pAnalysis, frame->m_nVariableIndex, frame->m_strVariableName,
                                     doc->m_info);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_wndReport->setPlainText(text);
    m_wndReport->moveCursor(QTextCursor::Start);
}

QString CDiurnalFormView::GetText() const
{
    return m_wndReport->toPlainText();
}

int CDiurnalFormView::PrintTo(QPagedPaintDevice& printer)
{
    TextPageFormat format;
    format.bToPageEdge = true;
    const Document* doc = GetDocument();
    // The added newline matches the one OnSaveReport writes, so the printed and the saved text end
    // alike.
    return PrintTextPages(printer, doc ? doc->GetTitle() : QString(), GetText() + QLatin1Char('\n'),
                          CRichView::ReportFont(), format);
}

void CDiurnalFormView::PrintReport()
{
    // A job the printer refuses is said by the print job.
    RunPrintJob(GetAppPrinter(), this, theApp.m_strLastDir,
                [this](QPagedPaintDevice& device) { return PrintTo(device); });
}

void CDiurnalFormView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (CDiurnalFrame* frame = FrameOf(*this))
        frame->MaximizePane(this);
    event->accept();
}

// Returning true for the double click keeps the edit from selecting the word under the mouse; the
// pane is enlarged instead. Other events take their normal course.
bool CDiurnalFormView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_wndReport->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        if (CDiurnalFrame* frame = FrameOf(*this))
            frame->MaximizePane(this);
        return true;
    }
    return View::eventFilter(watched, event);
}

void CDiurnalGraphView::OnInitialUpdate()
{
    auto* doc = qobject_cast<CDiurnalDoc*>(GetDocument());
    CDiurnalFrame* frame = FrameOf(*this);
    // The values are computed once here and reused for later drawing and measuring. If the
    // analysis changed afterwards, they would have to be computed again.
    if (doc && doc->m_pAnalysis && frame)
        m_data = DiurnalGraphValues(*doc->m_pAnalysis, frame->m_nVariableIndex);
    DrawingChanged();
}

// Takes the edges of the target area in the painter's own units, which lets the screen, an image
// and a printed page share it. It draws nothing without a document or frame.
void CDiurnalGraphView::DrawGraph(QPainter& dc, int left, int top, int right, int bottom)
{
    auto* doc = qobject_cast<CDiurnalDoc*>(GetDocument());
    CDiurnalFrame* frame = FrameOf(*this);
    if (!doc || !frame)
        return;
    DrawDiurnalGraph(dc, left, top, right, bottom, m_data, frame->m_nVariableIndex, frame->m_strVariableName,
                     doc->m_info, theApp.m_strBuildId);
}

QSize CDiurnalGraphView::MeasureLeastSize(QSize shown, const LeastSizeGuess& guess)
{
    auto* doc = qobject_cast<CDiurnalDoc*>(GetDocument());
    CDiurnalFrame* frame = FrameOf(*this);
    // A least size of zero by zero puts no demand on the caller: in GraphImage it leaves the
    // requested size as it is.
    if (!doc || !frame)
        return QSize(0, 0);
    return DiurnalGraphLeastSize(shown, m_data, frame->m_nVariableIndex, frame->m_strVariableName, doc->m_info,
                                 theApp.m_strBuildId, guess);
}

void CDiurnalGraphView::PaintGraph(QPainter& dc, const QRect& rect)
{
    const QRect r = rect.normalized();
    if (r.isEmpty())
        return;
    // QRect::right() is one less than left plus width, so the edges are worked out from the size.
    // A rectangle at 0 with width 640 gives a right edge of 640, where right() would give 639.
    DrawGraph(dc, r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

QImage CDiurnalGraphView::GraphImage(int width, int height)
{
    // Larger than asked where the graph needs more to hold every text.
    const QSize size = QSize(width, height).expandedTo(LeastSize(QSize(width, height)));
    QImage image(size, QImage::Format_RGB32);
    // An image that could not be allocated is null and cannot be painted on, so it is returned as
    // it is.
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    QPainter dc(&image);
    DrawGraph(dc, 0, 0, size.width(), size.height());
    return image;
}

void CDiurnalGraphView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (CDiurnalFrame* frame = FrameOf(*this))
        frame->MaximizePane(this);
    event->accept();
}

// The command numbers are those of the menu built in InstallDiurnalMenu. The handlers use the
// panes without a test, so they rely on OnCreateClient having made them before a command arrives.
CDiurnalFrame::CDiurnalFrame()
{
    // File > Print > Report (Ctrl+P) prints the report whichever pane is active.
    OnCommand(57607, [this] { m_pReport->PrintReport(); });
    OnCommand(32860, [this] { OnPrintGraph(); });
    OnCommand(32827, [this] { OnSaveGraph(); });
    OnCommand(32889, [this] { OnSaveReport(); });
    InstallDiurnalMenu();
}

bool CDiurnalFrame::OnCreateClient(Document* doc, DocTemplate*)
{
    m_pReport = new CDiurnalFormView;
    m_pGraph = new CDiurnalGraphView;
    m_pGraph->SetDrawingSize(QSize(kImageWidth, kImageHeight));
    m_wndSplitter = SetSplitterViews({m_pReport, m_pGraph}, doc, Qt::Horizontal);
    // The scroller comes between the splitter and the graph, which is why MaximizePane looks a
    // view up through PaneOf and not directly.
    DrawingScroller::InSplitter(m_wndSplitter, m_pGraph);
    m_wndSplitter->setChildrenCollapsible(true);
    m_pReport->setMinimumWidth(50);
    SplitByHints(m_wndSplitter);
    resize(900, 520);
    return true;
}

void CDiurnalFrame::OnUpdateFrameTitle()
{
}

// Asks the splitter for 4 pixels for the other pane and the rest for this one: with 500 and 396,
// enlarging the graph asks for 4 and 892. The report's minimum width of 50 can still make its
// share larger than 4. A view outside the splitter, or a call before the splitter exists, changes
// nothing.
void CDiurnalFrame::MaximizePane(View* pane)
{
    const int column = m_wndSplitter ? m_wndSplitter->indexOf(DrawingScroller::PaneOf(pane)) : -1;
    if (column < 0)
        return;
    const QList<int> sizes = m_wndSplitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    QList<int> next = {4, 4};
    next[column] = std::max(total - 4, 0);
    m_wndSplitter->setSizes(next);
}

void CDiurnalFrame::OnSaveGraph()
{
    SaveGraphImageOfSize(this, kImageWidth, kImageHeight,
                         [this](int width, int height) { return m_pGraph->GraphImage(width, height); });
}

void CDiurnalFrame::OnSaveReport()
{
    const QString path = AskReportTextPath(this);
    // An empty path means there is no file to write. The last folder is remembered after a
    // successful write, not after a failed one.
    if (!path.isEmpty()) {
        if (!WriteShownFile(path, (m_pReport->GetText() + QLatin1Char('\n')).toUtf8()))
            AppMessageBox(QStringLiteral("The report could not be saved to ") + path + QLatin1Char('.'));
        else
            theApp.SetLastFolder(path);
    }
}

void CDiurnalFrame::OnPrintGraph()
{
    QPrinter& printer = GetAppPrinter();
    printer.setPageOrientation(QPageLayout::Landscape);
    // The graph fills the device's whole width and height on one page. The callback returns 0 if
    // painting cannot begin and 1 once the graph is drawn.
    RunPrintJob(printer, this, theApp.m_strLastDir, [this](QPagedPaintDevice& device) {
        QPainter dc;
        if (!dc.begin(&device))
            return 0;
        m_pGraph->DrawGraph(dc, 0, 0, device.width(), device.height());
        dc.end();
        return 1;
    });
}

// The template number is the one the menu is installed under. The frame creates both of its panes
// itself in OnCreateClient.
std::unique_ptr<DocTemplate> MakeDiurnalTemplate()
{
    return std::make_unique<DocTemplate>(
        263, QStringLiteral("\nDiurnalView\n\n\n"), [] { return std::unique_ptr<Document>(new CDiurnalDoc); },
        [] { return new CDiurnalFrame; }, [] { return new CDiurnalFormView; });
}
