/*
 * Drives the batch output window: a tree of items on the left, a tab bar on the right and one
 * report pane below the tabs. The document holds the current item, variable, tab and analysis
 * engine; ShowTab reads them, throws the old pane away and puts in the view MakeTabView builds.
 * Views of graphs and fire results borrow the engine or result objects from the document and do
 * not own them. Commands that change an item's inputs compile it again, rebuild the analysis and
 * then select the item again, in that order. Save and print act on whatever view is in the pane.
 */
#include "batch/ui/CBatchOutputFrame.h"

#include "platform/ui/FileDialog.h"

#include "batch/QuickBatchOutput.h"
#include "batch/ui/CQuickBatchDialogs.h"
#include "climatology/CClimAnalysis.h"
#include "climatology/StatsGraphHandOff.h"
#include "database/CClimateSet.h"
#include "database/CFireOptionsSet.h"
#include "database/CSIGSet.h"
#include "database/CSIGStationSet.h"
#include "database/CVantrelSet.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/CFireSummary.h"
#include "fireanalysis/FireStatsOutputs.h"
#include "fireanalysis/ui/CFireStatFrame.h"
#include "fireanalysis/ui/CandidatesWindows.h"
#include "fireanalysis/ui/FireSummaryWindows.h"
#include "output/ImageSaving.h"
#include "output/ui/CCumulativeFrame.h"
#include "output/ui/CGraphSaveDialog.h"
#include "output/ui/CGraphView.h"
#include "output/ui/COverlayDialog.h"
#include "output/ui/CPercentileView.h"
#include "output/ui/CRichCtrlView.h"
#include "platform/file/ShownFile.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/DrawingScroller.h"
#include "platform/ui/ScrolledView.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/StdCommandIds.h"
#include "platform/ui/WinApp.h"
#include "database/CPocketCardSet.h"
#include "season/PocketCard.h"
#include "season/ui/CListingDialog.h"
#include "season/ui/CPocketCardDialog.h"
#include "season/ui/PocketCardWindows.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/AppPrinting.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CWorkingSetDialog.h"
#include "shell/ui/MainViewHooks.h"
#include "stations/ui/CEditStationDialog.h"
#include "stations/ui/CFireQuerySheet.h"
#include "stations/ui/CSIGSDialog.h"
#include "shell/ui/ReportTextFile.h"
#include "shell/ui/StdMenus.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

using Menu::Item;
using Menu::Popup;

namespace {

// The same ids serve the handlers set in the constructor, the toolbar and the menu, so a new
// command needs its id in each place where it should appear.
enum Command {
    kSave = 32929,
    kPrint = 32930,
    kClose = 32928,
    kEditSIGStation = 32951,
    kWorkingSet = 32911,
    kFireAssociations = 32925,
    kFiresOptions = 32926,
    kGraphOptions = 32922,
    kOverlays = 32923,
    kProperties = 32932,
    kAddToCandidates = 32943,
    kCandidates = 32945,
};

// The tabs whose pane is a report loaded from a file. OnFileSave needs this besides the view's
// type, because a CRichCtrlView also stands in as a blank or message pane on other tabs.
bool IsTextTab(int tab)
{
    return tab == 0 || tab == 2 || tab == 4 || tab == 5 || tab == 7 || tab == 9 || tab == 12;
}

// The holder as the working set dialog sees it.
class HolderWorkingSet : public WorkingSetHolder
{
public:
    // Keeps a reference to the holder and asks it anew on each call, so the holder must outlive
    // the adapter. OnWorkingSet keeps both for the length of the dialog.
    HolderWorkingSet(CQuickBatchHolder& holder, Database* db) : m_holder(holder), m_pDb(db) {}
    QString SigStation() const override { return m_holder.Raw().m_strID; }
    int FirstRawYear() const override { return m_holder.Raw().m_nFirstYear; }
    int RawYearCount() const override { return m_holder.Raw().m_nYears; }
    Database* GetDatabase() const override { return m_pDb; }
    CVantrelSet* WorkingSet() const override { return m_holder.WorkingSet(); }

private:
    CQuickBatchHolder& m_holder;
    Database* m_pDb;
};

// A statistics graph and its percentile graph as the engine prepares them
// for a graph window, taken before any window opens.
StatsGraphSetup PrepareGraphs(CClimAnalysis& engine, int varIndex, int optionType)
{
    // The engine hands its finished setup to a global window hook. For this one call the hook is
    // swapped for one that moves the setup into taken and returns null in place of a window
    // document.
    StatsGraphSetup taken;
    StatsGraphWindowHook previous = GetStatsGraphWindowHook();
    // Puts the previous hook back when the function is left, also by an exception. Otherwise the
    // hook would stay in place with a reference to taken, a local that no longer exists.
    struct Restore
    {
        StatsGraphWindowHook& hook;
        ~Restore() { SetStatsGraphWindowHook(std::move(hook)); }
    } restore{previous};
    SetStatsGraphWindowHook([&taken](CPeriodDoc*, CClimAnalysis*, StatsGraphSetup& setup) -> CPeriodDoc* {
        taken = std::move(setup);
        return nullptr;
    });
    engine.ShowStatsGraph(nullptr, varIndex, optionType, 0);
    return taken;
}

// Draws the graph of a graph pane; false for other panes.
bool DrawPane(View* pane, QPainter& dc, int width, int height)
{
    if (auto* v = qobject_cast<CGraphView*>(pane))
        v->DrawGraph(dc, 0, 0, width, height);
    else if (auto* v = qobject_cast<CPercentileView*>(pane))
        v->DrawGraph(dc, 0, 0, width, height);
    else if (auto* v = qobject_cast<CCumulativePcntView*>(pane))
        v->m_graph.DrawGraph(dc, 0, 0, width, height);
    else if (auto* v = qobject_cast<CCumulativeBarsView*>(pane))
        v->m_graph.DrawGraph(dc, 0, 0, width, height);
    else if (auto* v = qobject_cast<CFireStatGraphView*>(pane))
        v->m_graph.DrawGraph(dc, 0, 0, width, height);
    else
        return false;
    return true;
}

// Draws the pane afresh at the wanted size instead of scaling what is on screen. The fill comes
// first because a new QImage has undefined pixels.
QImage PaneImage(View* pane, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter dc(&image);
    DrawPane(pane, dc, width, height);
    return image;
}

} // namespace

// ---------------------------------------------------------------- frame

const char* const CBatchOutputFrame::kTabNames[14] = {
    "Stats Table",   "Stats Graph",   "Stats Listing",          "Percentiles Graph",     "Daily Frequencies",
    "Data Count",    "Pocket Card",   "Daily Listing",          "Fires Summary",         "Fires Percentiles",
    "Fires Percentile Graph", "Cumulative Fires", "Fires Analysis Report", "Fires Analysis Graph"};

// Ties the command ids to their handlers, and some to an update handler that enables or disables
// them. This runs before there is a document, so the lambdas look at m_pDoc only when they are
// called.
CBatchOutputFrame::CBatchOutputFrame()
{
    OnCommand(kSave, [this] { OnFileSave(); });
    OnCommand(kPrint, [this] { OnFilePrint(); });
    OnCommand(kClose, [this] { OnClose(); });
    OnCommand(kEditSIGStation, [this] { OnEditSIGStation(); });
    OnCommand(kWorkingSet, [this] { OnWorkingSet(); });
    OnCommand(kFireAssociations, [this] { OnFireAssociations(); });
    OnCommand(kFiresOptions, [this] { OnFiresOptions(); });
    OnCommand(kGraphOptions, [this] { OnGraphOptions(); });
    OnCommand(kOverlays, [this] { OnOverlays(); });
    OnCommand(kProperties, [this] { OnProperties(); });
    // The tab now shown, or -1 without a document or data; -1 matches no tab, so the commands that
    // depend on a tab are then disabled.
    const auto shownTab = [this] { return m_pDoc && m_pDoc->Data() ? m_pDoc->Data()->m_nTab : -1; };
    const auto onStatsGraph = [shownTab](CmdUI& ui) {
        ui.EnableOr(shownTab() == 1, QStringLiteral("Show the Stats Graph tab."));
    };
    OnUpdate(kGraphOptions, onStatsGraph);
    OnUpdate(kOverlays, onStatsGraph);
    OnCommand(kAddToCandidates, [this] { OnAddToCandidates(); });
    OnUpdate(kAddToCandidates, [shownTab](CmdUI& ui) {
        const int tab = shownTab();
        ui.EnableOr(tab == 12 || tab == 13,
                    QStringLiteral("Show the Fires Analysis Report or Fires Analysis Graph tab."));
    });
    // The candidates window is reached through a hook that may be unset. The update handler below
    // disables the command in that case, and the test here covers a call that arrives anyway.
    OnCommand(kCandidates, [this] {
        if (const auto& show = GetMainViewHooks().showCandidatesView; show && m_pDoc)
            show(m_pDoc->m_pDatabase);
    });
    OnUpdate(kCandidates, [](CmdUI& ui) { ui.Enable(bool(GetMainViewHooks().showCandidatesView)); });
}

// Accepts only a CQuickBatch document and returns false for another kind. It links document and
// frame both ways before any view is made, then builds the splitters, the status panes and the
// toolbar.
bool CBatchOutputFrame::OnCreateClient(Document* doc, DocTemplate*)
{
    m_pDoc = qobject_cast<CQuickBatch*>(doc);
    if (!m_pDoc)
        return false;
    m_pDoc->m_pFrame = this;
    m_pTree = new CBatchOutputTreeView;
    m_pTabs = new CBatchOutputTabView;
    QSplitter* outer = SetSplitterViews({m_pTree, m_pTabs}, doc, Qt::Horizontal);
    m_pInner = new QSplitter(Qt::Vertical);
    // Adding the tab view here moves it out of the outer splitter, where SetSplitterViews had
    // placed it. The outer one then holds the tree and the inner splitter, with the tabs above the
    // report.
    m_pInner->addWidget(m_pTabs);
    // An empty view holds the place until ShowTab replaces it. It is added to the document by
    // hand, as it was not among the views given to SetSplitterViews.
    m_pReport = new CRichCtrlView;
    doc->AddView(m_pReport);
    m_pInner->addWidget(m_pReport);
    m_pInner->setStretchFactor(1, 1);
    outer->addWidget(m_pInner);
    outer->setSizes({260, 740});
    outer->setStretchFactor(1, 1);

    QWidget* client = MakeReadOutClient(outer, m_panes, &m_pStatusBar);
    auto* toolBar = new QToolBar;
    toolBar->setIconSize(QSize(16, 16));
    struct Button
    {
        int id;
        const char* icon;
        const char* tip;
    };
    // An id of 0 marks a separator.
    const Button buttons[] = {
        {kSave, "save-as", "Save"},
        {kPrint, "print", "Print"},
        {0, nullptr, nullptr},
        {kWorkingSet, "working-set", "Working Set"},
        {kGraphOptions, "graph-options", "Graph Options"},
        {kOverlays, "overlays", "Overlays"},
        {kFireAssociations, "fire-associations", "Fire Associations"},
        {kFiresOptions, "fires-options", "Fires Options"},
        {0, nullptr, nullptr},
        {kAddToCandidates, "add-candidate", "Add to Candidates List"},
        {kCandidates, "candidates", "Fire Business Candidates"},
    };
    for (const Button& b : buttons) {
        if (!b.id) {
            toolBar->addSeparator();
            continue;
        }
        QAction* action = toolBar->addAction(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(b.icon))),
                                             QString::fromLatin1(b.tip));
        action->setData(b.id);
        // Copied because b refers to a local array that is gone by the time the button is clicked.
        const int id = b.id;
        connect(action, &QAction::triggered, this, [this, id] { OnCmdMsg(id, nullptr); });
    }
    // Asks each button's command for its state through the same routing as a click. A button is
    // enabled only if a handler answers and leaves the command enabled. Separators carry no data,
    // which reads as 0, and are skipped.
    const auto updateButtons = [this, toolBar] {
        for (QAction* action : toolBar->actions()) {
            if (action->data().toInt() == 0)
                continue;
            CmdUI ui(action->data().toInt());
            action->setEnabled(OnCmdMsg(ui.m_nID, &ui) && ui.m_bEnabled);
        }
    };
    // The toolbar is the context object, so the connection ends with it and the lambda does not
    // run on a deleted toolbar.
    connect(m_pTabs->Tabs(), &QTabBar::currentChanged, toolBar, updateButtons);
    updateButtons();
    // The toolbar goes in at index 0, above the splitters. The cast is not checked, so the client
    // widget must have a QVBoxLayout.
    static_cast<QVBoxLayout*>(client->layout())->insertWidget(0, toolBar);
    setWidget(client);
    resize(1100, 680);
    return true;
}

// Writes to panes 2 and 4 without a check, so OnCreateClient must have filled m_panes first.
// PaneText, in contrast, answers an empty string for a missing pane or an index outside 0 to 4.
void CBatchOutputFrame::SetReadOut(const QString& x, const QString& y)
{
    m_panes[2]->setText(x);
    m_panes[4]->setText(y);
}

QString CBatchOutputFrame::PaneText(int pane) const
{
    return pane >= 0 && pane < 5 && m_panes[pane] ? m_panes[pane]->text() : QString();
}

// Runs one command's work and reports a database error instead of letting it reach the event loop.
// A throw skips the rest of the work, so later steps such as a rebuild do not run. Other
// exceptions pass through, and a return inside the work leaves only the lambda.
template <class F> void CBatchOutputFrame::Guarded(F work)
{
    try {
        work();
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

// An empty path gives an empty view with no file behind it, which OnFileSave then declines to
// save.
View* CBatchOutputFrame::TextView(const QString& path)
{
    auto* view = new CRichCtrlView;
    if (!path.isEmpty())
        view->LoadTextFile(path);
    return view;
}

// Builds the view for one tab but does not attach it; ShowTab adds it to the document and the
// splitter. Data() must not be null here. Database errors are left to ShowTab, and without an
// engine or a current item the result is a blank view.
View* CBatchOutputFrame::MakeTabView(int tab)
{
    CQuickBatchData& data = *m_pDoc->Data();
    CClimAnalysis* engine = data.m_pAnalysis.get();
    const int var = data.m_nVariable;
    if (!engine || !data.m_pCurrent)
        return new CRichCtrlView;
    CClimateSet* options = engine->m_pClimateOptions;
    // Moves the engine's own options recordset to the row of the shown variable. VarID counts from
    // 1 and m_nVariable from 0, so variable 8 is looked up as VarID 9. The filter stays set
    // afterwards.
    const auto toVariableRow = [&] {
        if (!options)
            return;
        options->m_strFilter = CFormat("[VarID] = %d", var + 1);
        options->Requery();
    };
    switch (tab) {
    case 0:
    case 2:
    case 4:
    case 5:
    case 7: {
        toVariableRow();
        QString path;
        if (tab == 0) {
            // The stored percentile is a whole-number scale and the report takes a fraction: 97
            // becomes 0.97. Without an options row 0.9 is used.
            const double cp = options && !options->IsEOF() ? options->m_CriticalPercentile / 100.0 : 0.9;
            // Variable 8 has report forms of its own: totals instead of means here, and
            // PrecipFrequencyReport on tab 4.
            path = var == 8 ? engine->SummaryStatsTotalsReport(var, 0, cp)
                            : engine->SummaryStatsMeansReport(var, 0, cp);
        } else if (tab == 2) {
            path = engine->FireDayClimoStats(var, 0);
        } else if (tab == 4) {
            path = var == 8 ? engine->PrecipFrequencyReport(var, 0) : engine->FrequencyReport(var, 0);
        } else if (tab == 5) {
            path = engine->DataCountReport(var, 0);
        } else {
            // The shown variable is listed last when the listing lacks it;
            // a look stores nothing.
            path = engine->DailyListingReport(theApp.m_listingDefaults, 0, 0, var);
        }
        return TextView(path);
    }
    case 1:
    case 3: {
        toVariableRow();
        const int optionType = options && !options->IsEOF() ? int(options->m_OptionType) : 0;
        // One call yields both graphs, and the tab decides which of them is moved into a view.
        StatsGraphSetup setup = PrepareGraphs(*engine, var, optionType);
        // The item's id, and a station's name after it.
        const QString station = data.m_pCurrent->WorkingSet() ? data.m_pCurrent->WorkingSet()->m_SIGStation : QString();
        // A name that already starts with "SIG - " is used as it stands; a station such as
        // "012345" with the name "Ridge" becomes "012345-Ridge". Trailing spaces are cut off
        // below.
        QString title = station.startsWith(QLatin1String("SIG - ")) ? station : station + "-" + data.m_pCurrent->Raw().m_strName;
        while (title.endsWith(QLatin1Char(' ')))
            title.chop(1);
        engine->m_pdOptions.m_strTitle = title;
        setup.graph.m_strTitle = title;
        setup.percentile.m_strTitle = title;
        if (tab == 1) {
            auto* view = new CGraphView;
            view->m_graph = std::move(setup.graph);
            // Borrowed from the document's data, so the view must not be used once that engine has
            // been replaced.
            view->m_pAnalysis = engine;
            return view;
        }
        auto* view = new CPercentileView;
        view->m_graph = std::move(setup.percentile);
        return view;
    }
    case 9:
    case 10:
    case 11:
    case 12:
    case 13: {
        // The fires analysis runs only when one of these five tabs first needs it; the document
        // keeps the result and the other tabs share it. If there is still none after the run, the
        // user gets a message and a blank pane.
        if (!m_pDoc->m_pFireStats)
            m_pDoc->RunFiresAnalysis();
        CFireStats* stats = m_pDoc->m_pFireStats.get();
        if (!stats) {
            GetPrompt().Message(QStringLiteral("No Fires, deal with it..."));
            return new CRichCtrlView;
        }
        if (tab == 9)
            return TextView(stats->WritePercentilesReport());
        if (tab == 12) {
            QString path;
            // path is an output argument here: the call fills it in with the report to load.
            stats->WriteAnalysisHeader(path, false, false);
            return TextView(path);
        }
        if (tab == 10) {
            auto* view = new CCumulativePcntView;
            // The views of tabs 10, 11 and 13 point to the statistics the document owns and make
            // no copy of their own.
            view->SetStats(stats);
            return view;
        }
        if (tab == 11) {
            auto* view = new CCumulativeBarsView;
            view->SetStats(stats);
            return view;
        }
        auto* view = new CFireStatGraphView;
        view->m_graph.m_pStats = stats;
        return view;
    }
    case 6: {
        CPocketCardSet card(m_pDoc->m_pDatabase);
        // An item without a card shows the standard one; a look stores nothing.
        card.LoadOrDefault(data.m_pCurrent->Raw().m_strID, false);
        // The view receives the engine and not the card, so the card's settings must go into the
        // engine before the card is closed.
        PreparePocketCard(*engine, card, var);
        card.Close();
        auto* view = new CPocketCardView;
        view->m_pEngine = engine;
        return view;
    }
    case 8: {
        // As with the fire statistics, the summary is built on first need and then kept by the
        // document.
        if (!m_pDoc->m_pFireSummary)
            m_pDoc->RunFireSummary();
        if (!m_pDoc->m_pFireSummary) {
            // Say why the pane is empty instead of leaving it blank.
            auto* view = new CRichCtrlView;
            const QString site = data.m_pCurrent->WorkingSet() ? data.m_pCurrent->WorkingSet()->m_SIGStation.trimmed()
                                                               : QString();
            view->m_strText = NoFireSummaryText(site);
            view->GetEditCtrl()->setPlainText(view->m_strText);
            return view;
        }
        auto* view = new CFireSumView;
        view->m_graph.m_pSummary = m_pDoc->m_pFireSummary.get();
        return view;
    }
    default:
        return new CRichCtrlView;
    }
}

// Replaces the report pane with a new view for the tab, even if that tab is already showing, so
// callers also use it to redraw after a change of options. It does nothing until the document has
// data and OnCreateClient has built the splitter.
int CBatchOutputFrame::ShowTab(int tab)
{
    if (!m_pDoc || !m_pDoc->Data() || !m_pInner)
        return 0;
    WaitCursor wait;
    if (m_pTabs && m_pTabs->Tabs()->currentIndex() != tab) {
        // Blocks currentChanged while the bar is brought into line, so that a switch made from
        // here does not set off the tab bar's own handling again.
        const QSignalBlocker block(m_pTabs->Tabs());
        m_pTabs->Tabs()->setCurrentIndex(tab);
    }
    // The pane goes whole: a drawn view's scroller with it.
    delete DrawingScroller::PaneOf(m_pReport);
    // Cleared before the new view is built: MakeTabView can show a message or throw, and the
    // context menu, save and print handlers read this pointer and must not find the deleted view.
    m_pReport = nullptr;
    View* view = nullptr;
    try {
        view = MakeTabView(tab);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    // After a database error an empty view takes the place, so the splitter keeps its second pane
    // and the steps below have a view to work on.
    if (!view)
        view = new CRichCtrlView;
    m_pDoc->AddView(view);
    m_pInner->addWidget(view);
    if (auto* drawn = qobject_cast<ScrolledView*>(view))
        DrawingScroller::InSplitter(m_pInner, drawn);
    // QSplitter keeps the stretch in the widget's own size policy, so it has to be set again for
    // each new pane.
    m_pInner->setStretchFactor(1, 1);
    m_pReport = view;
    // Called last, once the view belongs to the document and sits in the splitter, as its first
    // update may rely on both.
    view->OnInitialUpdate();
    view->show();
    view->update();
    return 0;
}

// Offers the menu only for a click inside the report pane; clicks on the tree, tabs or toolbar get
// none. The position is compared in the pane's own coordinates.
void CBatchOutputFrame::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_pReport || !m_pReport->rect().contains(m_pReport->mapFromGlobal(event->globalPos())))
        return;
    QMenu menu;
    menu.addAction(QStringLiteral("Properties"), this, [this] { OnProperties(); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("Save As..."), this, [this] { OnFileSave(); });
    menu.addAction(QStringLiteral("Print"), this, [this] { OnFilePrint(); });
    menu.exec(event->globalPos());
}

// Saves by the kind of view in the pane. A text report is copied byte for byte from the file it
// was loaded from; graphs and the pocket card save as images or through their own code. A view
// that fits no branch, such as the fires summary, saves nothing.
void CBatchOutputFrame::OnFileSave()
{
    const int tab = m_pDoc && m_pDoc->Data() ? m_pDoc->Data()->m_nTab : -1;
    if (auto* text = qobject_cast<CRichCtrlView*>(m_pReport); text && IsTextTab(tab)) {
        // No file stands behind the view, so there is nothing to copy.
        if (text->m_strFile.isEmpty())
            return;
        const QString target = AskReportTextPath(this);
        if (target.isEmpty())
            return;
        QFile in(text->m_strFile);
        if (!in.open(QIODevice::ReadOnly)) {
            GetPrompt().Message(QStringLiteral("Error opening input file"));
            return;
        }
        // The chosen file is replaced whole or left as it was.
        if (!WriteShownFile(target, in.readAll())) {
            GetPrompt().Message(QStringLiteral("Error opening target file"));
            return;
        }
        // The folder is remembered only after the file has been written, so a cancelled or failed
        // save leaves the last one in place.
        theApp.SetLastFolder(target);
        return;
    }
    if (auto* graph = qobject_cast<CGraphView*>(m_pReport))
        return graph->SaveAsImage();
    if (auto* graph = qobject_cast<CPercentileView*>(m_pReport))
        return graph->SaveAsImage();
    if (auto* card = qobject_cast<CPocketCardView*>(m_pReport))
        return card->OnFileSaveAs();
    // These three views have no save of their own, so the picture is drawn through PaneImage,
    // starting from 640 by 480.
    View* pane = m_pReport;
    if (qobject_cast<CCumulativePcntView*>(pane) || qobject_cast<CCumulativeBarsView*>(pane)
        || qobject_cast<CFireStatGraphView*>(pane))
        SaveGraphImageOfSize(this, 640, 480, [pane](int w, int h) { return PaneImage(pane, w, h); });
}

// Text views and the pocket card print themselves. The remaining graphs are drawn once over the
// full size of the page by DrawPane, the routine that also makes the saved images.
void CBatchOutputFrame::OnFilePrint()
{
    if (auto* text = qobject_cast<CRichCtrlView*>(m_pReport)) {
        text->PrintText();
        return;
    }
    if (auto* card = qobject_cast<CPocketCardView*>(m_pReport))
        return card->OnFilePrint();
    // Nothing to print on the fires summary tab.
    if (!m_pReport || qobject_cast<CFireSumView*>(m_pReport))
        return;
    // Set before the job starts, so that the device already has its landscape size when the
    // callback reads width and height.
    SetLandscapePrinting();
    RunPrintJob(GetAppPrinter(), this, theApp.m_strDataDir, [this](QPagedPaintDevice& device) {
        QPainter dc;
        // If the painter cannot start on the device, 0 is returned and nothing is drawn; a drawn
        // page returns 1.
        if (!dc.begin(&device))
            return 0;
        DrawPane(m_pReport, dc, device.width(), device.height());
        dc.end();
        return 1;
    });
}

// Carries a change of fire settings through to the window: compile the fires, rebuild the analysis
// on them, then select the same item and variable again. It checks no pointers, so callers must
// have a current item, and it runs inside their Guarded, which reports database errors.
void CBatchOutputFrame::RecompileFires()
{
    CQuickBatchData& data = *m_pDoc->Data();
    WaitCursor wait;
    data.m_pCurrent->CompileFires();
    m_pDoc->RebuildAnalysis(data.m_pCurrent);
    m_pDoc->Select(data.m_pCurrent, data.m_nVariable);
}

// Lets the user edit the working set, then compiles the station again and rebuilds the analysis.
// Cancelling the dialog leaves everything as it was.
void CBatchOutputFrame::OnWorkingSet()
{
    CQuickBatchData* data = m_pDoc ? m_pDoc->Data() : nullptr;
    CQuickBatchHolder* holder = data ? data->m_pCurrent : nullptr;
    if (!holder || !holder->WorkingSet())
        return;
    Guarded([&] {
        HolderWorkingSet adapter(*holder, m_pDoc->m_pDatabase);
        CWorkingSetDialog dialog(this, &adapter);
        if (dialog.exec() != QDialog::Accepted)
            return;
        CVantrelSet* ws = holder->WorkingSet();
        // The period chosen in the dialog is copied out before CompileStation, because neither the
        // row's values nor the ws pointer are relied on after it. If the user picked 1990 to 2010,
        // those years are written back below whatever the compile left in the row.
        const auto startYear = ws->m_StartYear, endYear = ws->m_EndYear;
        const QString startMonth = ws->m_StartMonth, endMonth = ws->m_EndMonth;
        const auto startDay = ws->m_StartDay, endDay = ws->m_EndDay;
        const QString period = ws->m_PeriodLength;
        const int result = RunWithProgress(QStringLiteral("Please Wait.."), [holder](ProgressSink& sink) {
            sink.SetText(QStringLiteral("Initializing.."));
            sink.SetProgress(0);
            return holder->CompileStation(&sink);
        });
        // The period goes back only after a finished compile, and into a freshly fetched row. The
        // fields must be set between Edit and Update to be stored.
        if (result == kProgressDone && holder->WorkingSet()) {
            CVantrelSet* row = holder->WorkingSet();
            row->Edit();
            row->m_StartYear = startYear;
            row->m_EndYear = endYear;
            row->m_StartMonth = startMonth;
            row->m_EndMonth = endMonth;
            row->m_StartDay = startDay;
            row->m_EndDay = endDay;
            row->m_PeriodLength = period;
            row->Update();
        }
        // Done whatever the result of the compile, so the window shows the item as it now stands.
        m_pDoc->RebuildAnalysis(holder);
        m_pDoc->Select(holder, data->m_nVariable);
    });
}

// The id is trimmed for the title only; the sheet gets it as stored. The fires are compiled again
// only if the sheet is accepted.
void CBatchOutputFrame::OnFireAssociations()
{
    CQuickBatchData* data = m_pDoc ? m_pDoc->Data() : nullptr;
    CQuickBatchHolder* holder = data ? data->m_pCurrent : nullptr;
    if (!holder)
        return;
    Guarded([&] {
        const QString id = holder->Raw().m_strID.trimmed();
        CFireQuerySheet sheet(QStringLiteral("Set Fire Associations for %1").arg(id), this, m_pDoc->m_pDatabase,
                              holder->Raw().m_strID, nullptr, nullptr, holder->WorkingSet());
        if (sheet.exec() == QDialog::Accepted)
            RecompileFires();
    });
}

void CBatchOutputFrame::OnFiresOptions()
{
    CQuickBatchData* data = m_pDoc ? m_pDoc->Data() : nullptr;
    CQuickBatchHolder* holder = data ? data->m_pCurrent : nullptr;
    if (!holder || !holder->WorkingSet())
        return;
    Guarded([&] {
        const QString key = holder->WorkingSet()->m_SIGStation;
        // Makes sure the item has an options row before the set is opened, so that the dialog has
        // a record to edit. If none is found even so, the command ends quietly.
        EnsureQuickFireOptionsRow(*m_pDoc->m_pDatabase, key);
        CFireOptionsSet options(m_pDoc->m_pDatabase);
        // SqlQuote is needed because the key is free text and may hold a quote mark.
        options.m_strFilter = QStringLiteral("[SIG/Station] = %1").arg(SqlQuote(key));
        options.Open();
        if (options.IsEOF())
            return;
        CQuickFireOptionsDlg dialog(this, &options);
        if (dialog.exec() == QDialog::Accepted)
            RecompileFires();
    });
}

// These options affect only how graphs are drawn, so showing the tab again is enough and nothing
// is compiled.
void CBatchOutputFrame::OnGraphOptions()
{
    if (!m_pDoc || !m_pDoc->Data())
        return;
    Guarded([&] {
        CQuickBatchGraphSheet sheet(this, m_pDoc->m_pDatabase);
        if (sheet.exec() == QDialog::Accepted)
            ShowTab(m_pDoc->Data()->m_nTab);
    });
}

// Works only on the stats graph tab. The dialog is modeless and there is one at most: a second
// call brings the open one to the front. It deletes itself on closing, after which findChild no
// longer finds it and the next call makes a new one.
void CBatchOutputFrame::OnOverlays()
{
    CQuickBatchData* data = m_pDoc ? m_pDoc->Data() : nullptr;
    if (!data || !data->m_pAnalysis || data->m_nTab != 1)
        return;
    if (auto* open = findChild<COverlayDialog*>()) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* dialog = new COverlayDialog(this, m_pDoc, data->m_pAnalysis.get(), data->m_nVariable);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

// Opens the station editor or the SIG editor, depending on the current item, and compiles the item
// again if the edit is accepted. If the record is not in its table, nothing opens.
void CBatchOutputFrame::OnEditSIGStation()
{
    CQuickBatchData* data = m_pDoc ? m_pDoc->Data() : nullptr;
    CQuickBatchHolder* holder = data ? data->m_pCurrent : nullptr;
    if (!holder)
        return;
    Guarded([&] {
        const QString id = holder->Raw().m_strID;
        bool accepted = false;
        if (!holder->IsSIG()) {
            CSIGStationSet stations(m_pDoc->m_pDatabase);
            // A station is looked up by the first six characters of its id. For a SIG the first
            // six are the prefix: "SIG - North" gives "North" through mid(6).
            stations.m_strFilter = QStringLiteral("[StationID] = %1").arg(SqlQuote(id.left(6)));
            stations.Open();
            if (stations.IsEOF())
                return;
            CEditStationDialog dialog(this, &stations, false);
            accepted = dialog.exec() == QDialog::Accepted;
        } else {
            CSIGSet sigs(m_pDoc->m_pDatabase);
            sigs.m_strFilter = QStringLiteral("[SIG] = %1").arg(SqlQuote(id.mid(6)));
            sigs.Open();
            if (sigs.IsEOF())
                return;
            CSIGEditDialog dialog(&sigs, this, false);
            accepted = dialog.exec() == QDialog::Accepted;
        }
        // The recordsets and dialogs belong to the two branches above and are gone by now, so the
        // compile does not run while the edited record is still open.
        if (!accepted)
            return;
        WaitCursor wait;
        holder->CompileStation();
        m_pDoc->RebuildAnalysis(holder);
        m_pDoc->Select(holder, data->m_nVariable);
    });
}

// Repeats the tab test of the update handler, so a call that gets past a disabled item does
// nothing. It also needs the statistics that MakeTabView creates when one of the fires tabs is
// shown.
void CBatchOutputFrame::OnAddToCandidates()
{
    CQuickBatchData* data = m_pDoc ? m_pDoc->Data() : nullptr;
    if (!data || !data->m_pCurrent || (data->m_nTab != 12 && data->m_nTab != 13) || !m_pDoc->m_pFireStats)
        return;
    Guarded([&] {
        AddFireAnalysisCandidate(*m_pDoc->m_pFireStats, data->m_pCurrent->WorkingSet());
        // Comes after the row has been added; a database error in the line before skips it.
        CandidateAdded(m_pDoc->m_pDatabase);
    });
}

// Opens the settings that shape the shown tab: the working set for tabs 0 and 2 to 5, graph
// options for 1, the pocket card for 6, the listing for 7 and fires options from 8 up. Tabs 6 and
// 7 only need to be shown again after a change, while the other handlers do their own refresh.
void CBatchOutputFrame::OnProperties()
{
    CQuickBatchData* data = m_pDoc ? m_pDoc->Data() : nullptr;
    if (!data)
        return;
    const int tab = data->m_nTab;
    if (tab == 0 || tab == 2 || tab == 3 || tab == 4 || tab == 5)
        OnWorkingSet();
    else if (tab == 1)
        OnGraphOptions();
    else if (tab == 6) {
        if (!data->m_pCurrent)
            return;
        Guarded([&] {
            CPocketCardSet card(m_pDoc->m_pDatabase);
            // Leaves the second argument at its default, whereas MakeTabView passes false because
            // it only looks at the card.
            card.LoadOrDefault(data->m_pCurrent->Raw().m_strID);
            CPocketCardDialog dialog(this, data->m_pCurrent->WorkingSet(), &card);
            const bool accepted = dialog.exec() == QDialog::Accepted;
            // Closed before ShowTab, which opens a card set of its own for the same item.
            card.Close();
            if (accepted)
                ShowTab(tab);
        });
    } else if (tab == 7) {
        if (!data->m_pCurrent)
            return;
        CListingDialog dialog(this, data->m_pCurrent->WorkingSet(), 1);
        if (dialog.exec() == QDialog::Accepted)
            ShowTab(tab);
    } else if (tab >= 8)
        OnFiresOptions();
}

// ---------------------------------------------------------------- install

namespace {

} // namespace

// Registers the window's menu under 329. Each item carries an id from Command, and the frame's
// constructor supplies the handler, so an item added here needs an OnCommand there to do anything.
void InstallBatchOutputWindows(CMainFrame& mainFrame)
{
    CMainFrame* frame = &mainFrame;
    const MenuItem sep = MenuItem::Separator();
    frame->SetMenu(329, {
        Popup("&File", {Menu::SaveItem(kSave, "&Save"), Menu::PrintItem(kPrint, "&Print"), sep, Item(kClose, "&Close")}),
        Popup("&Data", {Item(kEditSIGStation, "&Edit SIG/Station"), Item(kWorkingSet, "&Working Set"), sep,
                        Item(kFireAssociations, "Fire &Associations"), Item(kFiresOptions, "Fires &Options"), sep,
                        Item(kGraphOptions, "&Graph Options"), Item(kOverlays, "O&verlays"), sep,
                        Item(kAddToCandidates, "Add to &Candidates List")}),
        StdWindowMenu(),
        StdHelpMenu(),
    });
}
