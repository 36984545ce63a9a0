/*
 * Shows a compiled analysis as a pocket card in its own window, and prints the card or saves it as
 * an image. OpenPocketCardWindow moves the engine into a new document; the view's first update
 * then reads the card's values from it into m_values, and screen, image and printer all draw from
 * that copy. InstallPocketCardWindows registers both ways in: hooks that prepare a freshly
 * compiled engine, and a batch report that prepares the engine of a saved run and writes an image
 * or opens the same window. The engine has to be prepared for the card before it reaches the
 * window.
 */
#include "season/ui/PocketCardWindows.h"

#include "batch/BatchReportOutputs.h"
#include "batch/CRunOutput.h"
#include "climatology/CClimAnalysis.h"
#include "climatology/CClimCompiler.h"
#include "climatology/ClimReportFrame.h"
#include "database/CPocketCardSet.h"
#include "database/CRunPocketCardSet.h"
#include "output/ImageSaving.h"
#include "output/ui/CGraphSaveDialog.h"
#include "platform/db/DbException.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/WinApp.h"
#include "season/ui/CPocketCardDialog.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/AppPrinting.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/MainViewHooks.h"
#include "shell/ui/StdMenus.h"

#include <QDir>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QPrinter>

using Menu::Item;
using Menu::Popup;

namespace {

// Runs from the constructor of each card frame, so the HasMenu test keeps a second card window
// from building the layout again. Without a main frame nothing is installed, and the next card
// frame tries again. The number 184 is also the one MakePocketCardTemplate gives its template.
void InstallCardMenu()
{
    CMainFrame* frame = CMainFrame::Get();
    if (!frame || frame->HasMenu(184))
        return;
    const MenuItem sep = MenuItem::Separator();
    frame->SetMenu(184, {
        Popup("&File", {Item(StdCmd::FileClose, "&Close"), Menu::SaveAsItem(StdCmd::FileSaveAs, "Save &As..."),
                        Popup("&Print", {Menu::PrintItem(StdCmd::FilePrint, "&Report\tCtrl+P")}),
                        Item(StdCmd::FilePrintSetup, "P&rint Setup..."), sep,
                        Item(StdCmd::AppExit, "E&xit")}),
        StdWindowMenu(),
        StdHelpMenu(),
    });
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// CClimAnalysis, and destroying the unique_ptr member needs the complete type.
CPocketCardDoc::CPocketCardDoc() = default;
CPocketCardDoc::~CPocketCardDoc() = default;

CPocketCardView::CPocketCardView()
{
    OnCommand(57604, [this] { OnFileSaveAs(); });
    OnCommand(57607, [this] { OnFilePrint(); });
    // The whole page opens without scroll bars; a smaller window scrolls.
    SetDrawingSize(QSize(kPageWidth, kPageHeight));
    SetLeastSize(QSize(kPageWidth, kPageHeight));
}

// m_pEngine, when set, takes precedence over the document's engine. The result is null when
// neither exists, so every caller tests it before drawing.
const CClimAnalysis* CPocketCardView::Analysis() const
{
    if (m_pEngine)
        return m_pEngine;
    auto* doc = qobject_cast<CPocketCardDoc*>(GetDocument());
    return doc ? doc->m_pAnalysis.get() : nullptr;
}

void CPocketCardView::OnInitialUpdate()
{
    View::OnInitialUpdate();
    PrepareCard();
}

// Refreshes m_values and asks for a repaint. After a database error the message is shown and the
// earlier values stay, because the assignment never happens; the repaint is still requested.
void CPocketCardView::PrepareCard()
{
    if (const CClimAnalysis* engine = Analysis()) {
        try {
            // The leading :: reaches the free function; inside the class the plain name would find
            // this method instead.
            m_values = ::PrepareCard(*engine);
        } catch (const DbException& e) {
            ReportDBException(e);
        }
    }
    DrawingChanged();
}

void CPocketCardView::OnDraw(QPainter& dc)
{
    dc.fillRect(rect(), Qt::white);
    if (const CClimAnalysis* engine = Analysis())
        DrawPocketCard(dc, kCardWidth, kCardHeight, *engine, m_values);
}

// Draws from the stored m_values and not from a new read of the engine, so a saved image carries
// the same values as the window.
QImage CPocketCardView::RenderToBitmap(int width, int height) const
{
    const CClimAnalysis* engine = Analysis();
    return engine ? RenderPocketCard(*engine, m_values, width, height) : QImage();
}

void CPocketCardView::OnFileSaveAs()
{
    SaveGraphImageOfSize(this, kImageWidth, kImageHeight,
                         [this](int width, int height) { return RenderToBitmap(width, height); });
}

void CPocketCardView::OnFilePrint()
{
    // Tested before the shared application printer is touched, so a view without an engine leaves
    // the printer's settings alone.
    const CClimAnalysis* engine = Analysis();
    if (!engine)
        return;
    SetLandscapePrinting();
    QPrinter& printer = GetAppPrinter();
    printer.setPageOrientation(QPageLayout::Landscape);
    // The card is a single page, so the range is fixed at 1 to 1.
    printer.setFromTo(1, 1);
    RunPrintJob(printer, this, theApp.m_strLastDir, [this, engine](QPagedPaintDevice& device) {
        // The card is scaled to the device's full width and height instead of the window's 850 x
        // 600. The callback reports 0 when the painter cannot start on the device and 1 once the
        // page is drawn.
        QPainter dc;
        if (!dc.begin(&device))
            return 0;
        DrawPocketCard(dc, device.width(), device.height(), *engine, m_values);
        dc.end();
        return 1;
    });
}

CPocketCardFrame::CPocketCardFrame()
{
    InstallCardMenu();
}

std::unique_ptr<DocTemplate> MakePocketCardTemplate()
{
    // The second field of the string is the name by which OpenPocketCardWindow finds this
    // template; the two must stay equal.
    return std::make_unique<DocTemplate>(
        184, QStringLiteral("\nPocketCard\n\n\n"), [] { return std::unique_ptr<Document>(new CPocketCardDoc); },
        [] { return new CPocketCardFrame; }, [] { return new CPocketCardView; });
}

CPocketCardDoc* OpenPocketCardWindow(std::unique_ptr<CClimAnalysis> engine, const QString& areaName)
{
    DocTemplate* tmpl = WinApp::Get() ? WinApp::Get()->FindTemplate(QStringLiteral("PocketCard")) : nullptr;
    auto* doc = tmpl ? qobject_cast<CPocketCardDoc*>(tmpl->CreateNewDocument()) : nullptr;
    if (!doc)
        return nullptr;
    // The document must own the engine before InitialUpdateFrame, since the view's OnInitialUpdate
    // fetches the card's values through Analysis(). On the return above, the engine is still in
    // the parameter and is destroyed with it.
    doc->m_pAnalysis = std::move(engine);
    ChildFrame* frame = tmpl->CreateNewFrame(doc);
    if (!frame)
        return nullptr;
    tmpl->InitialUpdateFrame(frame, doc);
    const QString title = QStringLiteral("%1 Pocket Card").arg(areaName);
    doc->SetTitle(title);
    frame->setWindowTitle(title);
    return doc;
}

void InstallPocketCardWindows()
{
    MainViewHooks& hooks = GetMainViewHooks();
    hooks.runPocketCardDialog = [](QWidget* parent, CVantrelSet* workingSet,
                                   CPocketCardSet* card) -> std::optional<MainViewHooks::PocketCardChoice> {
        try {
            CPocketCardDialog dlg(parent, workingSet, card);
            if (dlg.exec() != QDialog::Accepted)
                return std::nullopt;
            return MainViewHooks::PocketCardChoice{dlg.m_nVarIndex, dlg.m_bYearToDate};
        } catch (const DbException& e) {
            ReportDBException(e);
            return std::nullopt;
        }
    };
    hooks.showPocketCard = [](QWidget*, CVantrelSet*, CPocketCardSet* card, int varIndex,
                              std::unique_ptr<ClimCompiler> compiled, std::unique_ptr<ClimCompiler> yearToDate) {
        // Only a CClimCompiler can hand over an engine; with any other compiler, or none, no
        // window opens.
        auto* compiler = dynamic_cast<CClimCompiler*>(compiled.get());
        if (!compiler)
            return;
        // Taken out of the compiler because the window outlives this call, while both compilers
        // are destroyed when it ends.
        std::unique_ptr<CClimAnalysis> engine = compiler->ReleaseEngine();
        try {
            engine->FreeFireDays();
            PreparePocketCard(*engine, *card, varIndex);
            if (auto* ytd = dynamic_cast<CClimCompiler*>(yearToDate.get())) {
                ytd->Engine().FreeFireDays();
                // Only the statistics are moved over from the year-to-date compile; the rest of
                // that engine goes away with its compiler. Without such a compile m_pYearStats is
                // left as PreparePocketCard set it.
                engine->m_pocketCard.m_pYearStats = std::move(ytd->Engine().m_pStats);
            }
        } catch (const DbException& e) {
            ReportDBException(e);
            return;
        }
        OpenPocketCardWindow(std::move(engine), card->m_FireDangerArea);
    };
    SetBatchReportOutput(7, &ProduceSavedPocketCard);
}

// Returns 1 when an image was written or a window opened, else 0. A run without an engine or
// without a saved card row ends early with 0. The image branch leaves the engine with the run,
// whereas the window branch takes it away.
int ProduceSavedPocketCard(BatchReportContext& context)
{
    CClimAnalysis* engine = context.run.Engine();
    if (!engine)
        return 0;
    CRunPocketCardSet row(context.db);
    row.m_strFilter = QStringLiteral("[runID] = %1").arg(context.run.m_nRunID);
    row.Open();
    if (row.IsEOF())
        return 0;
    engine->FreeFireDays();
    PrepareSavedPocketCard(*engine, row);
    if (context.autoSave) {
        // No view exists in this mode, so the values that a window would keep in m_values are
        // computed here.
        const PocketCardValues values = ::PrepareCard(*engine);
        const QImage image = RenderPocketCard(*engine, values, context.imageWidth, context.imageHeight);
        const QString path =
            QDir(engine->m_strAutoSaveDir).filePath(QStringLiteral("PocketCard.") + context.imageType.toLower());
        // A card too large to draw fails with its reason like any other.
        QString reason;
        if (SaveBitmapAsImage(image, path, &reason))
            return 1;
        CountReportWriteFailure(path, reason);
        return 0;
    }
    // The window's document takes the engine; one already given to another
    // window of the run cannot be shared.
    if (!context.run.OwnsEngine())
        return 0;
    // The run gives up ownership before the unique_ptr takes the same pointer, so that only one
    // owner deletes the engine.
    context.run.ReleaseEngine();
    return OpenPocketCardWindow(std::unique_ptr<CClimAnalysis>(engine), row.m_FireDangerArea) ? 1 : 0;
}
