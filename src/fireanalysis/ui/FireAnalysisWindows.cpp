/*
 * Carries a fire analysis from the user's request to the windows that show it. The request decides
 * which series feeds the run, the run fills one result, and the result's probability and
 * cumulative parts each open a window of their own when present. Ownership of the statistics
 * leaves the result as a window's document takes them, so the order of release, hand-over and
 * frame creation matters. The decision points window differs in that it only borrows its
 * statistics. The main view reaches all this through hooks that are filled once at installation.
 */
#include "fireanalysis/ui/FireAnalysisWindows.h"

#include "database/CFireOptionsSet.h"
#include "database/CVantrelSet.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/FireAnalysisRun.h"
#include "fireanalysis/ui/CDPDoc.h"
#include "fireanalysis/ui/CDPFrame.h"
#include "fireanalysis/ui/CFireAnalysisDialog.h"
#include "fireanalysis/ui/CFireStatFrame.h"
#include "fireanalysis/ui/CLogitDialog.h"
#include "fireanalysis/ui/CRichFireDoc.h"
#include "output/ui/CCumulativeFrame.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/Prompt.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/WinApp.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/MainViewHooks.h"
#include "shell/ui/StdMenus.h"

#include <QFile>

#include <memory>
#include <utility>

using Menu::Item;
using Menu::Popup;

namespace {

// The window menus, set once the main frame exists.
void EnsureMenus()
{
    // Called each time results are opened, but the menu is built once: it does nothing without a
    // main frame or when menu 208 is already there.
    CMainFrame* frame = CMainFrame::Get();
    if (!frame || frame->HasMenu(208))
        return;
    const MenuItem sep = MenuItem::Separator();
    frame->SetMenu(208, {
        Popup("&File", {Item(StdCmd::FileClose, "&Close"), Popup("&Save", {Menu::SaveAsItem(StdCmd::FileSaveAs, "&Report"), Menu::SaveItem(32827, "&Graph")}),
                        Popup("&Print", {Menu::PrintItem(32869, "&Report\tCtrl+P"), Menu::PrintItem(32825, "&Graph")}),
                        Item(StdCmd::FilePrintSetup, "P&rint Setup..."), sep, Item(StdCmd::AppExit, "E&xit")}),
        Popup("&View", {Item(32867, "Discarded &Fires"), Item(Cmd::DecisionPoints, "&Decision Points"),
                        Item(32971, "Emberlot &Large Fire Dist File")}),
        Popup("Options", {Item(32894, "View &header info..."), Item(Cmd::AddToCandidates, "Add To &Candidates List")}),
        StdWindowMenu(),
        StdHelpMenu(),
    });
}

} // namespace

// Returns true only if at least one result window opened. False covers a missing Nelson series, a
// run that did not finish and results that no window could show; database errors are left to the
// caller as exceptions.
bool RunFireAnalysisFromDialog(QWidget* dialog, const FireAnalysisRequest& request)
{
    std::unique_ptr<FireAnalysisSeries> series;
    if (request.nelson) {
        const NelsonSeriesFactory& factory = GetNelsonSeriesFactory();
        // The factory can be empty, and calling an empty one would throw, so it is tested before
        // use.
        if (!factory)
            return false;
        series = factory(request.workingSet, int(request.options->m_VarID), request.halfNelson);
        if (!series)
            return false;
    } else {
        series = MakeClimatologySeries(request.workingSet->m_pDatabase);
    }
    std::unique_ptr<CLogitDialog> statusWindow;
    const auto status = [&](const QString& text) {
        // The window is made on the first message, so a run that reports nothing shows none. The
        // lambda holds statusWindow by reference and must not outlive this function.
        if (!statusWindow) {
            statusWindow = std::make_unique<CLogitDialog>(dialog);
            statusWindow->show();
        }
        statusWindow->SetStatus(text);
    };
    FireAnalysisResult result;
    // The Nelson run owns its own progress; the dialog waits disabled.
    if (request.nelson && dialog)
        dialog->setEnabled(false);
    bool done = false;
    try {
        done = RunFireAnalysis(request, *series, result, status);
    } catch (...) {
        // The dialog must be usable again however the run ends; without this an exception would
        // leave it disabled on screen. The exception itself goes on to the caller.
        if (request.nelson && dialog)
            dialog->setEnabled(true);
        throw;
    }
    if (request.nelson && dialog)
        dialog->setEnabled(true);
    // Closes the status window before the result windows open, and also when the run was not
    // completed.
    statusWindow.reset();
    if (!done)
        return false;
    return OpenFireAnalysisWindows(std::move(result), request);
}

// Borrows the statistics, which must not be null and must outlive the window's use of them. False
// means that no window was opened.
bool OpenDecisionPoints(CFireStats* stats)
{
    WinApp* app = WinApp::Get();
    DocTemplate* dpView = app ? app->FindTemplate(QStringLiteral("DPView")) : nullptr;
    auto* doc = dpView ? qobject_cast<CDPDoc*>(dpView->CreateNewDocument()) : nullptr;
    if (!doc)
        return false;
    InstallDecisionPointMenu();
    // The document gets its statistics and classes before the frame is created, so the views never
    // start on an empty document.
    doc->m_pStats = stats;
    doc->SetDefaultClasses();
    ChildFrame* frame = dpView->CreateNewFrame(doc);
    if (!frame) {
        // The statistics stay the caller's.
        doc->m_pStats = nullptr;
        doc->OnCloseDocument();
        return false;
    }
    dpView->InitialUpdateFrame(frame, doc, true);
    doc->SetTitle(stats->m_strSite + QStringLiteral(" - Decision Points"));
    doc->UpdateAllViews(nullptr);
    return true;
}

// With site "S1" and variable " ERC " the title starts "S1 ERC"; a blank variable is left out, so
// that no double space remains. All parts are filled in by one arg call, so a percent sign within
// one is not taken for a place marker.
QString FireAnalysisTitle(const QString& site, const QString& variable, const char* kind)
{
    const QString var = variable.trimmed();
    return var.isEmpty() ? QStringLiteral("%1 %2").arg(site, QLatin1String(kind))
                         : QStringLiteral("%1 %2 %3").arg(site, var, QLatin1String(kind));
}

// The two parts are handled independently: one may fail to open while the other succeeds, and the
// return value is true if either did.
bool OpenFireAnalysisWindows(FireAnalysisResult&& result, const FireAnalysisRequest& request)
{
    EnsureMenus();
    WinApp* app = WinApp::Get();
    const QString key = request.options->m_SIGStation;
    bool opened = false;
    if (result.probability) {
        DocTemplate* fireStats = app ? app->FindTemplate(QStringLiteral("FireStats")) : nullptr;
        auto* doc = fireStats ? qobject_cast<CRichFireDoc*>(fireStats->OpenDocumentFile(result.reportPath))
                              : nullptr;
        if (doc) {
            // Ownership passes from the result to the document here, and the flag on the next line
            // records it. The graph views below get the same pointer without owning it.
            doc->m_pStats = result.probability.release();
            doc->m_bOwnsStats = true;
            doc->m_bDeleteTempFile = true;
            doc->m_pWorkingSet = request.workingSet;
            doc->m_pLargeFireDayCounts = result.largeFireDayCounts;
            doc->m_nLargeFireDayCounts = int(result.largeFireDayCounts.size());
            doc->m_discards = std::move(result.discards);
            // Opening the report already created the frames, before the document had its
            // statistics, so each one is given them now and told to draw again.
            for (ChildFrame* frame : doc->GetFrames()) {
                if (auto* statFrame = qobject_cast<CFireStatFrame*>(frame)) {
                    statFrame->m_pWorkingSet = request.workingSet;
                    statFrame->GetGraphView()->m_graph.m_pStats = doc->m_pStats;
                    statFrame->GetGraphView()->DrawingChanged();
                }
            }
            doc->SetTitle(FireAnalysisTitle(key, doc->m_pStats->m_strVarShortName, "Fires Probability Analysis"));
            opened = true;
        } else {
            // Nothing shows the run: its files go.
            QFile::remove(result.reportPath);
            result.discards.Remove();
        }
    }
    if (result.cumulative) {
        DocTemplate* cumulative = app ? app->FindTemplate(QStringLiteral("Cumulative")) : nullptr;
        Document* created = cumulative ? cumulative->CreateNewDocument() : nullptr;
        // The uncast pointer is kept in created, so that a document of another type can still be
        // closed below. A null document passes through the cast as null.
        auto* doc = qobject_cast<CFireStatDoc*>(created);
        if (doc) {
            CFireStats* stats = result.cumulative.release();
            doc->SetStatsToViews(stats);
            // Runs of two variables stay apart in the Window menu.
            doc->SetTitle(FireAnalysisTitle(key, stats->m_strVarShortName, "Cumulative Fires Analysis"));
            if (ChildFrame* frame = cumulative->CreateNewFrame(doc)) {
                // Repeated because the first call came before this frame and its views existed;
                // they need the statistics before their initial update.
                doc->SetStatsToViews(stats);
                cumulative->InitialUpdateFrame(frame, doc, true);
                opened = true;
            } else {
                // A document without a frame would stay open unseen, so it is closed and opened
                // keeps its value.
                doc->OnCloseDocument();
            }
        } else if (created) {
            created->OnCloseDocument();
        }
    }
    return opened;
}

void InstallFireAnalysisWindows()
{
    MainViewHooks& hooks = GetMainViewHooks();
    hooks.runFireAnalysis = [](QWidget* parent, CVantrelSet* workingSet, int nelson, int half) {
        // A Nelson run without a factory could not produce a series, so the dialog is not even
        // shown.
        if (nelson && !GetNelsonSeriesFactory())
            return;
        try {
            CFireAnalysisDialog dialog(parent, workingSet, nelson, half);
            dialog.exec();
        } catch (const DbException& e) {
            ReportDBException(e);
        }
    };
    // Makes the same test as the hook above, so a caller can learn beforehand whether a Nelson run
    // would start.
    hooks.fireAnalysisNelsonReady = [] { return bool(GetNelsonSeriesFactory()); };
}
