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

namespace {

MenuItem Cmd(int id, const char* text)
{
    return {id, QString::fromUtf8(text), {}};
}

MenuItem Popup(const char* text, std::vector<MenuItem> items)
{
    return {0, QString::fromUtf8(text), std::move(items)};
}

MenuLayout GraphViewMenu()
{
    const MenuItem sep = MenuItem::Separator();
    return {
        Popup("&File", {Cmd(57602, "&Close"),
                        Popup("&Save...", {Cmd(32915, "&Graph"), Cmd(32916, "&Percentiles")}),
                        Popup("&Print", {Cmd(32825, "&Graph"), Cmd(32829, "&Percentiles")}),
                        Cmd(57606, "P&rint Setup..."), sep, Cmd(57665, "E&xit")}),
        Popup("&Options",
              {Popup("Graph &Type", {Cmd(32787, "&Statistical Bars"), Cmd(32788, "&Line at Average")}),
               Cmd(32789, "&Overlays..."), Cmd(32883, "&Merge"), Cmd(32819, "&Graph Options"), sep,
               Cmd(32894, "View Header Info..."), Cmd(32896, "Export Graph Data")}),
        Popup("&Window",
              {Cmd(57650, "&Cascade"), Cmd(57651, "Tile &Horizontal"), Cmd(57652, "Tile &Vertical"),
               Cmd(57649, "&Arrange Icons"),
               Popup("C&lose All", {Cmd(32779, "&Reports and Graphs"), Cmd(32780, "&Windows")})}),
        Popup("&Help", {Cmd(32804, "&Online Help"), sep, Cmd(57664, "&About Vantrel...")}),
    };
}

} // namespace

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
    CGraphView* graph = frame->GetGraphView();
    graph->m_graph = std::move(setup.graph);
    graph->m_pAnalysis = doc->GetAnalysis();
    frame->GetPercentileView()->m_graph = std::move(setup.percentile);
    graphView->InitialUpdateFrame(frame, doc);
    frame->setWindowTitle(setup.frameTitle);
    return doc;
}

void InstallGraphWindows(CMainFrame& frame)
{
    SetStatsGraphWindowHook(&OpenStatsGraphWindow);
    frame.m_fnMakeGraphSheet = [&frame](QWidget* parent, Database* db, int) -> QWidget* {
        return new CGraphPropSheet(parent, db, &frame);
    };
    frame.SetMenu(147, GraphViewMenu());
    InstallCumulativeWindows(frame);
    const MenuItem sep = MenuItem::Separator();
    frame.SetMenu(315, {
        Popup("&File", {Cmd(57602, "&Close"), Cmd(57604, "Save &As..."), Cmd(57607, "&Print...\tCtrl+P"),
                        Cmd(57606, "P&rint Setup..."), sep, Cmd(57665, "E&xit")}),
        Popup("&Options", {Cmd(32819, "&Graph Options")}),
        Popup("&Window",
              {Cmd(57650, "&Cascade"), Cmd(57651, "Tile &Horizontal"), Cmd(57652, "Tile &Vertical"),
               Cmd(57649, "&Arrange Icons")}),
        Popup("&Help", {Cmd(32804, "&Online Help"), sep, Cmd(57664, "&About Vantrel...")}),
    });
}
