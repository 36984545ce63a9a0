/*
 * Shows merged graphs, each a window with one year or the average and up to four variables, and
 * replaces a run's windows as a set. OpenMergedWindows works out the axis ends of the slots,
 * creates the frames and stores the choice in them. CMergedView::PrepareGraph copies that choice
 * into m_graph and has PrepareData complete it from the document's analysis; painting, printing
 * and image saving then draw this one graph. A frame has to hold its choice before its view is
 * initialised.
 */
#include "output/ui/CMergedFrame.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/MergedGraphPrepare.h"
#include "output/ImageSaving.h"
#include "output/ui/CGraphSaveDialog.h"
#include "output/ui/CMergeDialog.h"
#include "output/ui/CPeriodDoc.h"
#include "platform/ui/DocTemplate.h"
#include "platform/draw/WaitCursor.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/WinApp.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/AppPrinting.h"

#include <QPainter>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QPointer>
#include <QStringList>

namespace {
constexpr int kImageWidth = 800;
constexpr int kImageHeight = 600;
}

CMergedFrame::CMergedFrame()
{
    OnCommand(32819, [this] { OnGraphOptions(); });
    OnCommand(57607, [this] { OnFilePrint(); });
}

// OK in the dialog closes this frame through OpenMergedWindows, so nothing here may touch the
// frame after exec returns.
void CMergedFrame::OnGraphOptions()
{
    CMergeDialog dialog(this);
    dialog.m_pDoc = qobject_cast<CPeriodDoc*>(GetActiveDocument());
    dialog.exec();
}

void CMergedFrame::PrintGraph(QPagedPaintDevice& printer)
{
    auto* view = qobject_cast<CMergedView*>(GetViews().value(0));
    QPainter dc;
    if (!view || !dc.begin(&printer))
        return;
    view->DrawGraph(dc, 0, 0, printer.width(), printer.height());
    dc.end();
}

void CMergedFrame::OnFilePrint()
{
    RunPrintJob(GetAppPrinter(), this, theApp.m_strDataDir, [this](QPagedPaintDevice& device) {
        PrintGraph(device);
        return 1;
    });
}

Database* CMergedFrame::GetProjectDatabase() const
{
    auto* doc = qobject_cast<CPeriodDoc*>(GetActiveDocument());
    return doc && doc->GetAnalysis() ? doc->GetAnalysis()->m_pDatabase : nullptr;
}

CMergedView::CMergedView()
{
    OnCommand(57604, [this] { OnFileSaveAs(); });
    // The saved image's proportions.
    SetDrawingSize(QSize(kImageWidth, kImageHeight) * 4 / 5);
}

void CMergedView::OnInitialUpdate()
{
    PrepareGraph();
    // Measured and drawn with what it now holds.
    GraphPane::OnInitialUpdate();
}

void CMergedView::PrepareGraph()
{
    // Starting from an empty graph means that the early returns below leave no old slots behind.
    m_graph = CMergedGraph();
    auto* frame = qobject_cast<CMergedFrame*>(GetParentFrame());
    auto* doc = qobject_cast<CPeriodDoc*>(GetDocument());
    if (!frame || !doc || !doc->GetAnalysis()) {
        return;
    }
    m_graph.m_nYear = frame->m_nYear;
    for (int k = 0; k < 4; ++k) {
        m_graph.m_slots[k] = frame->m_slots[k];
        m_graph.m_slots[k].values.clear();
    }
    if (!m_graph.HasVariables()) {
        return;
    }
    PrepareData(m_graph, *doc->GetAnalysis());
}

void CMergedView::PaintGraph(QPainter& dc, const QRect& rect)
{
    const QRect r = rect.normalized();
    if (r.width() == 0 || r.height() == 0) {
        return;
    }
    dc.fillRect(r, Qt::white);
    // The right and bottom passed on are one past the last pixel: for left 0 and width 640 the
    // right is 640, where QRect::right() would give 639.
    DrawGraph(dc, r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

QSize CMergedView::MeasureLeastSize(QSize shown, const LeastSizeGuess& guess)
{
    return m_graph.LeastSize(shown, guess);
}

QImage CMergedView::SaveImage()
{
    return RenderToBitmap(m_graph, kImageWidth, kImageHeight);
}

void CMergedView::OnFileSaveAs()
{
    SaveGraphImageOfSize(this, kImageWidth, kImageHeight, [this](int, int) { return SaveImage(); });
}

std::vector<CMergedFrame*> OpenMergedWindows(CPeriodDoc* doc, const MergeRequest& request)
{
    std::vector<CMergedFrame*> opened;
    CClimAnalysis* engine = doc ? doc->GetAnalysis() : nullptr;
    if (!engine) {
        return opened;
    }
    WaitCursor wait;
    // The document's merged windows so far; they go once the new ones are
    // open, so that the document never loses its last window in between.
    QList<CMergedFrame*> old;
    for (View* view : doc->GetViews()) {
        auto* frame = qobject_cast<CMergedFrame*>(view->GetParentFrame());
        if (frame && !frame->IsDestroyed() && !old.contains(frame)) {
            old << frame;
        }
    }
    // A copy, since the axis ends are filled in here. MergedRange sets them once per slot, before
    // the loop over the years, so the windows of one request all receive the same ends.
    MergeRequest chosen = request;
    QStringList names;
    for (int k = 0; k < 4; ++k) {
        CMergedGraph::Slot& slot = chosen.lines[k];
        // Unused slots are stored as well, as -1. CMergeDialog::FillGrid reads these back when it
        // is opened from a statistics graph.
        engine->m_pdOptions.m_nMergeVar[k] = slot.variable;
        if (slot.variable >= 0) {
            MergedRange(*engine, slot.variable, slot.lower, slot.upper);
            if (slot.variable < 100) {
                names << engine->m_strVarNames[slot.variable].trimmed();
            }
        }
    }
    WinApp* app = WinApp::Get();
    DocTemplate* merged = app ? app->FindTemplate(QStringLiteral("MergedView")) : nullptr;
    if (merged) {
        for (int year : request.years) {
            auto* frame = qobject_cast<CMergedFrame*>(merged->CreateNewFrame(doc));
            if (!frame) {
                continue;
            }
            frame->m_nYear = year;
            for (int k = 0; k < 4; ++k) {
                frame->m_slots[k] = chosen.lines[k];
            }
            merged->InitialUpdateFrame(frame, doc);
            // The three texts go into one arg call, so a "%1" inside the run's title is left as it
            // is. Unused slots add no name: variables in slots 1 and 3 give two names joined by "
            // + ".
            frame->setWindowTitle(QString("%1 - %2 - %3")
                                      .arg(engine->m_pdOptions.m_strTitle,
                                           year > 0 ? QString::number(year) : QString("Average"),
                                           names.join(" + ")));
            opened.push_back(frame);
        }
    }
    // A QPointer turns null when its frame is deleted, so a frame that goes away while another is
    // being destroyed is skipped.
    for (const QPointer<CMergedFrame>& frame : QList<QPointer<CMergedFrame>>(old.begin(), old.end())) {
        if (frame && !frame->IsDestroyed()) {
            frame->DestroyWindow();
        }
    }
    return opened;
}
