/*
 * Wires the statistics graph windows into the main frame and holds the function that opens them.
 * InstallGraphWindows, called with the main frame, registers OpenStatsGraphWindow as the hand-off
 * hook, sets the maker of the graph options sheet and stores two menus. When the hook is called,
 * it finds the "GraphView" template, takes the given document or makes one, and moves the prepared
 * graphs into the two views of a new splitter frame.
 */
#include "output/ui/GraphWindows.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/StatsGraphHandOff.h"
#include "output/ui/CCumulativeFrame.h"
#include "output/ui/CGraphPropSheet.h"
#include "output/ui/CGraphView.h"
#include "output/ui/CPercentileView.h"
#include "output/ui/CPeriodDoc.h"
#include "output/ui/CSplitterFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/WinApp.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/StdMenus.h"

using Menu::Item;
using Menu::Popup;

namespace {

MenuLayout GraphViewMenu()
{
    const MenuItem sep = MenuItem::Separator();
    return {
        Popup("&File", {Item(StdCmd::FileClose, "&Close"),
                        Popup("&Save...", {Menu::SaveItem(32915, "&Graph"), Menu::SaveItem(32916, "&Percentiles")}),
                        Popup("&Print", {Menu::PrintItem(32825, "&Graph"), Menu::PrintItem(32829, "&Percentiles")}),
                        Item(StdCmd::FilePrintSetup, "P&rint Setup..."), sep, Item(StdCmd::AppExit, "E&xit")}),
        Popup("&Options",
              {Popup("Graph &Type", {Item(32787, "&Statistical Bars"), Item(32788, "&Line at Average")}),
               Item(Cmd::Overlays, "&Overlays..."), Item(32883, "&Merge"), Item(Cmd::GraphOptions, "&Graph Options"),
               sep,
               Item(32894, "View Header Info..."), Item(32896, "Export Graph Data")}),
        StdWindowMenu(),
        StdHelpMenu(),
    };
}

} // namespace

// The engine changes owner only when a new document has been made; on the null returns before
// that, it has not been taken over. With existingDoc the engine argument is not used.
CPeriodDoc* OpenStatsGraphWindow(CPeriodDoc* existingDoc, CClimAnalysis* engine, StatsGraphSetup& setup)
{
    WinApp* app = WinApp::Get();
    DocTemplate* graphView = app ? app->FindTemplate(QStringLiteral("GraphView")) : nullptr;
    if (!graphView) {
        return nullptr;
    }
    CPeriodDoc* doc = existingDoc;
    if (!doc) {
        doc = qobject_cast<CPeriodDoc*>(graphView->CreateNewDocument());
        if (!doc) {
            return nullptr;
        }
        doc->TakeAnalysis(std::unique_ptr<CClimAnalysis>(engine));
    }
    auto* frame = qobject_cast<CSplitterFrame*>(graphView->CreateNewFrame(doc));
    if (!frame) {
        return doc;
    }
    // The views get their data before InitialUpdateFrame, so a first update finds it in place. The
    // graphs are moved out of setup, so the caller must not count on them afterwards.
    CGraphView* graph = frame->GetGraphView();
    graph->m_graph = std::move(setup.graph);
    // Read from the document, not from engine, so it holds for a new and an existing document
    // alike.
    graph->m_pAnalysis = doc->GetAnalysis();
    frame->GetPercentileView()->m_graph = std::move(setup.percentile);
    graphView->InitialUpdateFrame(frame, doc);
    frame->setWindowTitle(setup.frameTitle);
    return doc;
}

void InstallGraphWindows(CMainFrame& frame)
{
    SetStatsGraphWindowHook(&OpenStatsGraphWindow);
    // Captures the frame by reference; the function is stored in that same frame, and must not be
    // copied to anything that outlives it.
    frame.m_fnMakeGraphSheet = [&frame](QWidget* parent, Database* db, int) -> QWidget* {
        return new CGraphPropSheet(parent, db, &frame);
    };
    frame.SetMenu(147, GraphViewMenu());
    InstallCumulativeWindows(frame);
    const MenuItem sep = MenuItem::Separator();
    frame.SetMenu(315, {
        Popup("&File", {Item(StdCmd::FileClose, "&Close"), Menu::SaveAsItem(StdCmd::FileSaveAs, "Save &As..."),
                        Menu::PrintItem(StdCmd::FilePrint, "&Print...\tCtrl+P"),
                        Item(StdCmd::FilePrintSetup, "P&rint Setup..."), sep, Item(StdCmd::AppExit, "E&xit")}),
        Popup("&Options", {Item(Cmd::GraphOptions, "&Graph Options")}),
        StdWindowMenu(WindowMenuItems::Arrange),
        StdHelpMenu(),
    });
}
