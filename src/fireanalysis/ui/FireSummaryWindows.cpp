/*
 * Runs a fire summary from either of two main view hooks and shows it in a "FireSummary" window,
 * where it can be drawn, printed, saved as an image or listed as text. The hook computes the
 * summary first and hands it over when the result is 0; from then on the document owns it and the
 * view's graph borrows a plain pointer to it. The document must therefore have its summary before
 * the view's first update, which is when that pointer is fetched.
 */
#include "fireanalysis/ui/FireSummaryWindows.h"

#include "database/CVantrelSet.h"
#include "fireanalysis/CFireSummary.h"
#include "fireanalysis/FireSummaryReports.h"
#include "output/ImageSaving.h"
#include "output/TextReport.h"
#include "output/ui/CGraphSaveDialog.h"
#include "platform/db/DbException.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/StdCommandIds.h"
#include "platform/ui/WinApp.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/AppPrinting.h"
#include "shell/ui/MainViewHooks.h"
#include "shell/ui/StdMenus.h"

#include <QPainter>
#include <QPagedPaintDevice>
#include <QPrinter>

using Menu::Item;
using Menu::Popup;

namespace {

constexpr int kImageWidth = 800, kImageHeight = 600;

// Commands 32953 and 32896 are answered in the document's constructor, save and print in the
// view's, so a number changed here must change there too.
void SetSummaryMenu(MainFrame& frame)
{
    const MenuItem sep = MenuItem::Separator();
    frame.SetMenu(204, {
        Popup("&File", {Item(StdCmd::FileClose, "&Close"), Menu::SaveAsItem(StdCmd::FileSaveAs, "Save &As..."),
                        Menu::PrintItem(StdCmd::FilePrint, "&Print...\tCtrl+P"),
                        Item(StdCmd::FilePrintSetup, "P&rint Setup..."), sep, Item(StdCmd::AppExit, "E&xit Vantrel")}),
        Popup("&Options", {Item(32953, "View Class &Definitions..."), Item(32896, "View &Graph Data")}),
        StdWindowMenu(),
        StdHelpMenu(),
    });
}

// Hands the summary to a new "FireSummary" window; false when none opened.
bool OpenSummaryWindow(std::unique_ptr<CFireSummary> summary, const QString& title)
{
    WinApp* app = WinApp::Get();
    DocTemplate* tmpl = app ? app->FindTemplate(QStringLiteral("FireSummary")) : nullptr;
    if (!tmpl)
        return false;
    // Menu 204 is built when the main window does not have it yet; later summary windows find it
    // there and skip this.
    if (app->m_pMainWnd && !app->m_pMainWnd->HasMenu(204))
        SetSummaryMenu(*app->m_pMainWnd);
    auto* doc = qobject_cast<CFireSumDoc*>(tmpl->CreateNewDocument());
    if (!doc)
        return false;
    // Has to come before InitialUpdateFrame, because CFireSumView::OnInitialUpdate reads the
    // summary from the document.
    doc->SetSummary(std::move(summary));
    doc->SetTitle(title);
    ChildFrame* frame = tmpl->CreateNewFrame(doc);
    if (!frame) {
        // The summary has already moved into the document, so closing the document is the cleanup
        // left to do here.
        doc->OnCloseDocument();
        return false;
    }
    tmpl->InitialUpdateFrame(frame, doc);
    return true;
}

} // namespace

CFireSumDoc::CFireSumDoc()
{
    OnCommand(32953, [this] { OnViewClassDefinitions(); });
    OnCommand(32896, [this] { OnViewGraphData(); });
}

CFireSumDoc::~CFireSumDoc() = default;

void CFireSumDoc::SetSummary(std::unique_ptr<CFireSummary> summary)
{
    m_pSummary = std::move(summary);
}

Database* CFireSumDoc::GetProjectDatabase() const
{
    return m_pSummary ? m_pSummary->m_pDatabase : nullptr;
}

void CFireSumDoc::OnViewClassDefinitions()
{
    const QString path = WriteFireSummaryClassDefinitions(GetProjectDatabase());
    if (!path.isEmpty())
        OpenTextReport(path, QStringLiteral("Fire Size and Cause Class Definitions"), true,
                       QStringLiteral("fire-days.html#summary"));
}

void CFireSumDoc::OnViewGraphData()
{
    if (!m_pSummary)
        return;
    try {
        const QString path = WriteFireSummaryGraphData(*m_pSummary);
        if (!path.isEmpty())
            OpenTextReport(path, QStringLiteral("Fires Occurrence Summary"), true, QStringLiteral("fire-days.html#summary"));
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

// The drawing size comes to 800 * 4 / 5 = 640 by 600 * 4 / 5 = 480. The multiplication has to come
// first: 4 / 5 on its own is 0 in integers.
CFireSumView::CFireSumView()
{
    // The saved image's proportions.
    SetDrawingSize(QSize(kImageWidth, kImageHeight) * 4 / 5);
    OnCommand(StdCmd::FileSaveAs, [this] { OnFileSaveAs(); });
    OnCommand(StdCmd::FilePrint, [this] {
        RunPrintJob(GetAppPrinter(), this, theApp.m_strDataDir, [this](QPagedPaintDevice& device) {
            Print(device);
            return 1;
        });
    });
}

void CFireSumView::OnInitialUpdate()
{
    if (auto* doc = qobject_cast<CFireSumDoc*>(GetDocument()))
        m_graph.m_pSummary = doc->GetSummary();
    m_graph.OnInitialUpdate();
    // Measured and drawn with the summary.
    GraphPane::OnInitialUpdate();
}

void CFireSumView::PaintGraph(QPainter& dc, const QRect& rect)
{
    const QRect r = rect.normalized();
    if (r.width() == 0 || r.height() == 0)
        return;
    dc.fillRect(r, Qt::white);
    // The far edges are left plus width and top plus height because QRect::right() and bottom()
    // lie one pixel short: a rectangle at 0 with width 800 has right() 799.
    m_graph.DrawGraph(dc, r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

QSize CFireSumView::MeasureLeastSize(QSize shown, const LeastSizeGuess& guess)
{
    return m_graph.LeastSize(shown, guess);
}

void CFireSumView::Print(QPagedPaintDevice& printer)
{
    QPainter dc;
    if (!dc.begin(&printer))
        return;
    // The page is fitted to the device's full width and height, so its proportions follow the
    // paper and not the 800 x 600 image.
    m_graph.DrawGraph(dc, 0, 0, printer.width(), printer.height());
    dc.end();
}

QImage CFireSumView::PageImage()
{
    return RenderToBitmap(m_graph, kImageWidth, kImageHeight);
}

void CFireSumView::OnFileSaveAs()
{
    // The size passed to the callback is ignored, since PageImage renders at the same fixed size
    // that is asked for here.
    SaveGraphImageOfSize(this, kImageWidth, kImageHeight, [this](int, int) { return PageImage(); });
}

void InstallFireSummaryWindows()
{
    MainViewHooks& hooks = GetMainViewHooks();
    // Returns 0 once the summary is computed, the nonzero code of Run as it stands, or 3 after a
    // database error. On a nonzero code no window opens and the summary is freed on return.
    hooks.runWorkingSetFireSummary = [](QWidget*, Database* db, CVantrelSet* workingSet,
                                        const QString& key) {
        try {
            auto summary = std::make_unique<CFireSummary>();
            const int result = summary->Run(db, workingSet);
            if (result != 0)
                return result;
            OpenSummaryWindow(std::move(summary), QStringLiteral("Fire Summary for %1").arg(key));
            return 0;
        } catch (const DbException& e) {
            ReportDBException(e);
            return 3;
        }
    };
    hooks.runGeneralFireSummary = [](QWidget*, Database* db, const QString& yearFilter) {
        try {
            auto summary = std::make_unique<CFireSummary>();
            // Set by hand because the document's GetProjectDatabase, and through it the class
            // definitions report, reads the database from the summary.
            summary->m_pDatabase = db;
            const int result = summary->Compute(db, QStringLiteral("######"), yearFilter);
            if (result != 0)
                return result;
            OpenSummaryWindow(std::move(summary), QStringLiteral("Fire Summary"));
            return 0;
        } catch (const DbException& e) {
            ReportDBException(e);
            return 3;
        }
    };
}
