/*
 * Gives the application its kinds of document window. Each entry ties a numeric id and a
 * newline-separated description string to three factories, one each for the document, the frame
 * and the view. The factories are captureless lambdas made by the small templates below, so
 * registering hands over only the means to build a window, and objects appear when a factory is
 * called. A few entries come ready-made from functions of the parts that own those windows.
 * ProgramWiring runs the registration from its start callback.
 */
#include "app/DocTemplates.h"

#include "batch/ui/CBatchOutputFrame.h"
#include "climatology/ui/CClimDoc.h"
#include "climatology/ui/CClimateView.h"
#include "hourly/ui/DiurnalWindows.h"
#include "hourly/ui/EventLocatorWindows.h"
#include "hourly/ui/WindRoseWindows.h"
#include "fireanalysis/ui/CDPDoc.h"
#include "fireanalysis/ui/CDPFrame.h"
#include "fireanalysis/ui/CFireStatFrame.h"
#include "fireanalysis/ui/CRichFireDoc.h"
#include "fireanalysis/ui/CandidatesWindows.h"
#include "fireanalysis/ui/FireSummaryWindows.h"
#include "output/ui/CCumulativeFrame.h"
#include "output/ui/CGraphView.h"
#include "output/ui/CMergedFrame.h"
#include "output/ui/CPeriodDoc.h"
#include "output/ui/CRichDoc.h"
#include "output/ui/CRichFrame.h"
#include "output/ui/CRichTermDoc.h"
#include "output/ui/CRichView.h"
#include "output/ui/CSplitterFrame.h"
#include "platform/ui/DocTemplate.h"
#include "season/ui/CTermFrame.h"
#include "season/ui/PocketCardWindows.h"
#include "platform/ui/Document.h"
#include "platform/ui/WinApp.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/CVantrelView.h"
#include "stations/ui/CFiresView.h"
#include "stations/ui/CWeatherView.h"

namespace {

// Doc needs a default constructor and must derive from Document, because the new object goes
// straight into a unique_ptr to the base. The caller of the factory owns the result.
template <class Doc> DocTemplate::DocumentFactory MakeDoc()
{
    return [] { return std::unique_ptr<Document>(new Doc); };
}

// The frame comes back as a plain pointer, unlike the document, so nothing here deletes it;
// whoever calls the factory has to arrange its lifetime.
template <class Frame> DocTemplate::FrameFactory MakeFrame()
{
    return [] { return new Frame; };
}

// Works like MakeFrame: every call yields a fresh, default-constructed view, and no state is
// shared between two windows of the same kind.
template <class V> DocTemplate::ViewFactory MakeView()
{
    return [] { return new V; };
}

} // namespace

// Each call hands the whole list over again, so it belongs in start-up code that runs once per
// application object.
void RegisterDocTemplates(WinApp& app)
{
    // The string is read by position, in the manner of MFC template strings, so an empty part
    // still needs its newline. This one splits into seven parts: an empty one, "Vantr", "Vantr",
    // the file filter, ".vtdb", "Vantrel.Document" and "Vantr Document".
    app.AddDocTemplate(std::make_unique<DocTemplate>(
        129,
        QStringLiteral("\nVantr\nVantr\nVantrel Projects (*.vtdb)\n.vtdb\nVantrel.Document\n"
                       "Vantr Document"),
        MakeDoc<CProjectDoc>(), MakeFrame<CChildFrame>(), MakeView<CVantrelView>()));
    // Splits into an empty part, "TextFile", two empty parts and ".txt", which keeps the extension
    // in the fifth place, where the project template has ".vtdb". Dropping one of the bare
    // newlines would shift it.
    app.AddDocTemplate(std::make_unique<DocTemplate>(
        130, QStringLiteral("\nTextFile\n\n\n.txt"), MakeDoc<CRichDoc>(), MakeFrame<CRichFrame>(),
        MakeView<CRichView>()));
    // The climatology options window has the framework's plain frame.
    app.AddDocTemplate(std::make_unique<DocTemplate>(141, QStringLiteral("\nClimSet\n\n\n"),
                                                     MakeDoc<CClimDoc>(), MakeFrame<ChildFrame>(),
                                                     MakeView<CClimateView>()));
    // This template and the next share the document class CPeriodDoc and differ in frame and view,
    // so a change to that class affects both windows.
    app.AddDocTemplate(std::make_unique<DocTemplate>(147, QStringLiteral("\nGraphView\n\n\n"),
                                                     MakeDoc<CPeriodDoc>(), MakeFrame<CSplitterFrame>(),
                                                     MakeView<CGraphView>()));
    app.AddDocTemplate(std::make_unique<DocTemplate>(315, QStringLiteral("\nMergedView\n\n\n"),
                                                     MakeDoc<CPeriodDoc>(), MakeFrame<CMergedFrame>(),
                                                     MakeView<CMergedView>()));
    app.AddDocTemplate(MakePocketCardTemplate());
    app.AddDocTemplate(std::make_unique<DocTemplate>(204, QStringLiteral("\nFireSummary\n\n\n"),
                                                     MakeDoc<CFireSumDoc>(), MakeFrame<CFireSumWnd>(),
                                                     MakeView<CFireSumView>()));
    // CRichView also serves templates 130 and 376. What sets the three apart is the document and
    // frame around it, so a change to the view reaches all of them.
    app.AddDocTemplate(std::make_unique<DocTemplate>(208, QStringLiteral("\nFireStats\n\n\n"),
                                                     MakeDoc<CRichFireDoc>(), MakeFrame<CFireStatFrame>(),
                                                     MakeView<CRichView>()));
    app.AddDocTemplate(std::make_unique<DocTemplate>(102, QStringLiteral("\nDPView\n\n\n"), MakeDoc<CDPDoc>(),
                                                     MakeFrame<CDPFrame>(), MakeView<CDPReportView>()));
    app.AddDocTemplate(MakeDiurnalTemplate());
    // The class names cross here: CFireStatDoc goes with the cumulative window, while template
    // 208, "FireStats", pairs CFireStatFrame with CRichFireDoc.
    app.AddDocTemplate(std::make_unique<DocTemplate>(209, QStringLiteral("\nCumulative\n\n\n"),
                                                     MakeDoc<CFireStatDoc>(), MakeFrame<CCumulativeFrame>(),
                                                     MakeView<CCumulativeBarsView>()));
    app.AddDocTemplate(std::make_unique<DocTemplate>(
        329, QStringLiteral("\nBatchOutputView\n\n\n"), MakeDoc<CQuickBatch>(), MakeFrame<CBatchOutputFrame>(),
        MakeView<CBatchOutputTreeView>()));
    app.AddDocTemplate(MakeWindRoseTemplate());
    app.AddDocTemplate(std::make_unique<DocTemplate>(376, QStringLiteral("\nTerm\n\n\n"),
                                                     MakeDoc<CRichTermDoc>(),
                                                     MakeFrame<CTermFrame>(), MakeView<CRichView>()));
    app.AddDocTemplate(MakeEventLocatorTemplate());
    app.AddDocTemplate(std::make_unique<DocTemplate>(
        110, QStringLiteral("\nWeatherView\n\n\n"), MakeDoc<CWeatherDoc>(),
        MakeFrame<CWeatherFrame>(), MakeView<CWeatherView>()));
    app.AddDocTemplate(std::make_unique<DocTemplate>(
        385, QStringLiteral("\nFiresView\n\n\n"), MakeDoc<CFiresDoc>(), MakeFrame<CFiresFrame>(),
        MakeView<CFiresView>()));
    app.AddDocTemplate(std::make_unique<DocTemplate>(395, QStringLiteral("\nCandidatesView\n\n\n"),
                                                     MakeDoc<CCandidatesDoc>(), MakeFrame<CCandidatesFrame>(),
                                                     MakeView<CCandidatesView>()));
    // The templates built above leave the constructor's last argument at its default; this one
    // passes false explicitly, so keep the argument when copying or reordering entries.
    app.AddDocTemplate(std::make_unique<DocTemplate>(
        111, QStringLiteral("\nNFDRS2016WxView\n\n\n"), MakeDoc<CNFDRS2016WxDoc>(),
        MakeFrame<CNFDRS2016WxFrame>(), MakeView<CNFDRS2016WxView>(), false));
}
