/*
 * Builds the main window's menus, toolbar and shortcut keys, and runs the commands that act on the
 * window as a whole: closing windows, compacting a project, saving it under another name, opening
 * option sheets. The constructor ties command numbers to handlers and to update functions that
 * grey them; LoadFrame installs the menus, buttons and keys that carry such numbers. Most commands
 * find their project through the active window, while the sheets take the first project window in
 * the list. Compact and Save As share one path: note the project's path, close the windows, write
 * the file, open the result. Option sheets are held in QPointers beside the database they were
 * made for, so a closing project can take its own sheets with it.
 */
#include "shell/ui/CMainFrame.h"

#include "database/ProjectFiles.h"
#include "platform/file/WholeFile.h"
#include "platform/text/CFormat.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "platform/draw/WaitCursor.h"
#include "platform/ui/WinApp.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/CCompactDialog.h"
#include "shell/ui/CommandIds.h"
#include "shell/ui/MainViewHooks.h"
#include "shell/ui/StdMenus.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include <vector>

using Menu::Item;
using Menu::Popup;
using Menu::PrintItem;
using Menu::SaveAsItem;
using Menu::SaveItem;

namespace {

const MenuItem kSep = MenuItem::Separator();
// Carries the first of the recent-file command numbers. The main and project File menus both hold
// it; RecordsMenu does not.
const MenuItem kRecentFiles = Item(WinApp::kIdFileMruFirst, "");

// LoadFrame makes this the default menu, so it lists only what makes sense without a project: no
// Close, Save or Print.
MenuLayout MainMenu()
{
    return {
        Popup("&File",
              {Item(Cmd::FileNew, "&New\tCtrl+N"), Item(StdCmd::FileOpen, "&Open...\tCtrl+O"), kSep,
               Item(StdCmd::FilePrintSetup, "P&rint Setup..."), kSep, kRecentFiles, kSep,
               Item(StdCmd::AppExit, "E&xit Vantrel")}),
        StdHelpMenu(),
    };
}

// Save, Save As and Print go through their own item helpers instead of Item: the toolbar's Save As
// and Print buttons look for commands by role, not by number.
MenuLayout ProjectMenu()
{
    return {
        Popup("&File",
              {Item(Cmd::FileNew, "&New\tCtrl+N"), Item(StdCmd::FileOpen, "&Open...\tCtrl+O"),
               Item(StdCmd::FileClose, "&Close"), SaveItem(StdCmd::FileSave, "&Save\tCtrl+S"),
               SaveAsItem(Cmd::FileSaveProjectAs, "Save &As..."), kSep,
               PrintItem(StdCmd::FilePrint, "&Print...\tCtrl+P"),
               Item(StdCmd::FilePrintSetup, "P&rint Setup..."), kSep, kRecentFiles, kSep,
               Item(StdCmd::AppExit, "E&xit Vantrel")}),
        Popup("&Data", {Item(Cmd::DataImport, "&Import..."), Item(Cmd::DataStations, "&Stations"),
                        Item(Cmd::DataSIGs, "SI&GS"), Item(Cmd::DataAgencies, "&Agencies"),
                        Popup("User &Variables", {Item(Cmd::UserVarsManage, "&Manage"),
                                                  Item(Cmd::UserVarsImport, "&Import Data"),
                                                  Item(Cmd::UserVarsView, "&View Observations")}),
                        kSep, Item(Cmd::DataCompact, "&Compact")}),
        Popup("Weathe&r",
              {Item(Cmd::Climatology, "&Climatology"), Item(Cmd::EventLocator, "&Event Locator"),
               Item(Cmd::FireDangerProjections, "&Fire Danger Projections"),
               Popup("&Hourly Data Analysis",
                     {Item(Cmd::HourlyListings, "&Hourly Listings"),
                      Item(Cmd::DiurnalGraphs, "&Diurnal Analysis"),
                      Item(Cmd::HourlyExports, "&Glimfen/Tarnwick Exports"),
                      Item(Cmd::HourlyEventLocator, "Hourly &Event Locator"),
                      Popup("&Calculated SOW/WetFlag",
                            {Item(Cmd::SowThresholds, "SR_SOW &Thresholds"),
                             Item(Cmd::SowOptions, "&Options"),
                             Item(Cmd::SowRecalculate, "&Recalculate SR_SOW/SR_WetFlag")})}),
               Item(Cmd::PocketCard, "&Pocket Card"),
               Popup("&Season Reports", {Item(Cmd::ProbabilityAnalysis, "Probability &Analysis"),
                                         Item(Cmd::Persistence, "P&ersistence Probability"),
                                         Item(Cmd::SeverityList, "Severity &List"),
                                         Item(Cmd::SeveritySummary, "Severity &Summary"),
                                         Item(Cmd::DailyListing, "&Daily Listing"),
                                         Item(Cmd::PercentileWeather, "Percentile &Weather"),
                                         Item(Cmd::FireRiskExport, "Glimfen Fire Risk Export")}),
               Item(Cmd::Winds, "&Winds"),
               Popup("&Term", {Item(Cmd::TermGeneral, "&General"),
                               Item(Cmd::TermWorkingSet, "&Working Set")}),
               Popup("&View Observations",
                     {Item(Cmd::ViewDailyObs, "&Daily"), Item(Cmd::ViewAllObs, "&All"),
                      Item(Cmd::ViewNfdrs2016Inputs, "NFDRS2016 Weather Inputs")}),
               Item(Cmd::Calculator, "&Ketrion"),
               Item(Cmd::CustomYearlyInit, "Custom Yearly &Initialization")}),
        Popup("F&ires", {Item(Cmd::FireAssociations, "&Associations"),
                         Popup("&Summary", {Item(Cmd::FiresSummaryGeneral, "&General"),
                                            Item(Cmd::FiresSummaryWorkingSet, "&Working Set")}),
                         Item(Cmd::FireAnalysis, "&Fire Analysis"),
                         Item(Cmd::FireBusinessCandidates, "Fire &Business Candidates"),
                         Popup("&Nelson", {Item(Cmd::NelsonReport, "Nelson Dead Fuel Moisture &Report"),
                                           Item(Cmd::FullNelson, "&Full Nelson"),
                                           Item(Cmd::HalfNelson, "&Half Nelson"), kSep,
                                           Item(Cmd::FireAnalysisFullNelson, "Fires Analysis F&ull Nelson"),
                                           Item(Cmd::FireAnalysisHalfNelson, "Fires Analysis H&alf Nelson")})}),
        Popup("&Options",
              {Item(Cmd::GraphOptions, "&Graph Options"),
               Item(Cmd::ReportOptions, "&Report Options"),
               Popup("GS&I Options", {Item(Cmd::GsiCurrent, "&Current SIG/Station"),
                                      Item(Cmd::GsiDefaults, "&Defaults")}),
               Popup("&Statistical Cause Codes", {Item(Cmd::ZoltCauseCodes, "&ZOLT Codes"),
                                                  Item(Cmd::DoiCauseCodes, "&DOI Codes")}),
               Popup("Snow &Flag", {Item(Cmd::SnowFlagByFilter, "&Set By Filter"),
                                    Item(Cmd::SnowFlagHourlyFromDaily, "Set &Hourly from Daily")}),
               Item(Cmd::SetDailyObs, "Set &Daily Obs")}),
        Popup("&Batch",
              {Item(Cmd::BatchCreate, "&Create new batch"),
               Item(Cmd::BatchManage, "&Manage batch list"),
               Item(Cmd::BatchInteractive, "&Interactive"),
               Item(Cmd::BatchRestoreRun, "&Restore previous run settings..."),
               Item(Cmd::BatchRunMaintenance, "&Saved run maintenance..."),
               Item(Cmd::BatchEnableRunSaving, "&Enable Run Saving"),
               Popup("Batch/Run Options", {Item(Cmd::BatchGeneralOptions, "&General Batch Options"),
                                           Item(Cmd::BatchAutosaveOptions, "&Autosave Options")})}),
        StdWindowMenu(),
        StdHelpMenu(),
    };
}

// The fires and weather record windows.
MenuLayout RecordsMenu()
{
    // One layout serves both record windows: LoadFrame registers it twice, under two menu numbers.
    // The Data commands are plain numbers here, so whatever handles them must use the same values.
    return {
        Popup("&File", {Item(StdCmd::FileClose, "&Close"), kSep,
                        Item(StdCmd::AppExit, "E&xit Vantrel")}),
        Popup("&Data", {Item(32774, "&Export..."), Item(32971, "&Print..."),
                        Item(32972, "&Delete Records...")}),
        StdWindowMenu(WindowMenuItems::Tile),
        StdHelpMenu(),
    };
}

// The order is the preference: Save As is looked for first, and Save is the fallback for a window
// without it.
const std::vector<MenuRole> kSaveRoles = {MenuRole::SaveAs, MenuRole::Save};
const std::vector<MenuRole> kPrintRoles = {MenuRole::Print};

// What a grey button says when the window of the moment gives no reason
// (most commands belong to one kind of window).
const char* const kNeedProject = "Open a project, or activate its window.";
const char* const kNeedGraph =
    "Activate a statistics graph window, or make one with Weather > Climatology.";
// The cumulative window of the same run does not serve: named by its title.
const char* const kNeedFireReport = "Activate a Fires Probability Analysis window, or make one with "
                                    "Fires > Fire Analysis (Probability Analysis or Both).";

// Order here is the order on screen. The last text of a button is the reason shown while it is
// grey; About passes an empty one.
std::vector<ToolBarButton> MainToolBar()
{
    // Makes one button from plain literals. The icon is a bare name that becomes a resource path,
    // so "save-as" gives ":/icons/save-as.svg"; a new button needs a resource of that name. Roles
    // stay empty except for Save As and Print.
    const auto b = [](int id, const char* tip, const char* icon, const char* grey,
                      std::vector<MenuRole> roles = {}) {
        return ToolBarButton{id, QString::fromUtf8(tip),
                             QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon)),
                             QString::fromUtf8(grey), std::move(roles)};
    };
    // A default-made button is the gap between groups, copied wherever it is listed.
    const ToolBarButton sep;
    return {
        // Save As saves as, else saves, whatever the window calls it.
        b(StdCmd::FileSaveAs, "Save As", "save-as",
          "Activate a project, report or graph window to save it.", kSaveRoles),
        b(StdCmd::FilePrint, "Print", "print",
          "Activate a project, report or graph window to print it.", kPrintRoles),
        sep,
        b(Cmd::DataImport, "Data Import", "import", kNeedProject),
        b(Cmd::DataStations, "Weather Stations", "stations", kNeedProject),
        b(Cmd::DataSIGs, "Special Interest Groups", "sigs", kNeedProject),
        sep,
        b(Cmd::Climatology, "Climatology", "climatology", kNeedProject),
        b(Cmd::DailyListing, "Daily Listing", "daily-listing", kNeedProject),
        b(Cmd::PocketCard, "Pocket Card", "pocket-card", kNeedProject),
        b(Cmd::PercentileWeather, "Percentile Weather", "percentile-weather", kNeedProject),
        b(Cmd::EventLocator, "Event Locator", "event-locator", kNeedProject),
        b(Cmd::FireDangerProjections, "Fire Danger Projections", "projections", kNeedProject),
        b(Cmd::Calculator, "Ketrion", "calculator", kNeedProject),
        sep,
        b(Cmd::FiresSummaryWorkingSet, "Fires Summary Working Set", "fires-summary", kNeedProject),
        b(Cmd::FireAnalysis, "Fires Analysis", "fire-analysis", kNeedProject),
        sep,
        b(Cmd::GraphOptions, "Graph Options", "graph-options",
          "Activate a project window or a statistics graph window."),
        b(Cmd::Overlays, "Overlays", "overlays", kNeedGraph),
        sep,
        b(Cmd::AddToCandidates, "Add to Candidates List", "add-candidate", kNeedFireReport),
        b(Cmd::FireBusinessCandidates, "Fire Business Candidates", "candidates", kNeedProject),
        b(Cmd::DecisionPoints, "Decision Points", "decision-points", kNeedFireReport),
        sep,
        b(Cmd::ViewDailyObs, "View Daily Weather Observations", "view-daily", kNeedProject),
        b(Cmd::ViewAllObs, "View All Weather Observations", "view-all", kNeedProject),
        sep,
        b(StdCmd::AppAbout, "About", "about", "")};
}

// Goes by the exact class name the frame reports, so another kind of ChildFrame is no project
// window. A null or foreign window gives false, because qobject_cast then yields null;
// ActiveProjectPath relies on this when no window is active.
bool IsProjectWindow(const QMdiSubWindow* w)
{
    const auto* frame = qobject_cast<const ChildFrame*>(w);
    return frame && frame->GetRuntimeClassName() == QLatin1String("CChildFrame");
}

} // namespace

// Handlers and update functions are only stored here. The lambdas read the sheet makers and hooks
// when they run, so these may be filled in after construction.
CMainFrame::CMainFrame() : m_pStatusTextTimer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Vantrel"));
    // A hover tip whose leave went to a modal dialog or a new window stays
    // otherwise under whatever the user turns to next.
    m_tipsOnActivate =
        connect(GetMdiArea(), &QMdiArea::subWindowActivated, this, [this] { statusBar()->clearMessage(); });
    // The application object outlives this window, so both connections are kept in members for the
    // destructor to cut.
    m_tipsOnFocus = connect(qApp, &QApplication::focusChanged, this, [this] { statusBar()->clearMessage(); });
    // A text given to the pane stays until another message takes its place
    // or its few seconds are up; then the pane is idle.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& message) {
        // Clearing the status bar also sends this signal, with an empty text. Without the test,
        // each change of focus would wipe a text that SetStatusText had just put in the pane.
        if (!message.isEmpty()) {
            m_pStatusTextTimer->stop();
            GetMessagePane()->setText(IdleText());
        }
    });
    m_pStatusTextTimer->setObjectName(QStringLiteral("statusTextTimer"));
    // One shot per text: SetStatusText starts the timer again, so a second text soon after the
    // first gets its full time rather than the rest of the first one's.
    m_pStatusTextTimer->setSingleShot(true);
    connect(m_pStatusTextTimer, &QTimer::timeout, this, [this] { GetMessagePane()->setText(IdleText()); });
    OnCommand(Cmd::WindowCloseReports, [this] { OnWindowCloseReports(); });
    OnCommand(Cmd::WindowCloseAll, [this] { OnWindowCloseAll(); });
    OnCommand(Cmd::DataCompact, [this] { OnDataCompact(); });
    OnCommand(Cmd::FileSaveProjectAs, [this] { OnFileSaveAs(); });
    // Goes by the path, not the window: a project window whose document has no path yet leaves
    // both commands grey, since there is no file to copy or compact.
    const auto onProject = [this](CmdUI& ui) {
        ui.EnableOr(!ActiveProjectPath().isEmpty(), QStringLiteral("Open a project, or activate its window."));
    };
    OnUpdate(Cmd::DataCompact, onProject);
    OnUpdate(Cmd::FileSaveProjectAs, onProject);

    // Reached only when the active window has no Save As or Print of its
    // own (Ctrl+P, a menu that lists one without handling it): what the
    // toolbar's button runs.
    for (const int id : {StdCmd::FileSaveAs, StdCmd::FilePrint}) {
        // Copied into both lambdas by value, as this local is gone after each turn of the loop.
        const std::vector<MenuRole> roles = id == StdCmd::FilePrint ? kPrintRoles : kSaveRoles;
        OnCommand(id, [this, roles] { RunFirstOfRole(roles); });
        // A command number of 0 means that no role in the list has a command at the moment.
        OnUpdate(id, [this, roles](CmdUI& ui) { ui.Enable(FirstCommandOfRole(roles) != 0); });
    }

    OnCommand(Cmd::GraphOptions, [this] { OpenGraphOptions(); });
    OnCommand(Cmd::ReportOptions,
              [this] { OpenSheet(m_pReportSheet, m_pReportSheetDb, m_fnMakeReportSheet, 0); });
    OnCommand(Cmd::BatchGeneralOptions,
              [this] { OpenSheet(m_pBatchSheet, m_pBatchSheetDb, m_fnMakeBatchSheet, 0); });
    // Same sheet and same pointers as the general batch options, opened at page 1 instead of 0, so
    // the two commands never put up two batch sheets.
    OnCommand(Cmd::BatchAutosaveOptions,
              [this] { OpenSheet(m_pBatchSheet, m_pBatchSheetDb, m_fnMakeBatchSheet, 1); });
    // The inner lambda refers to the maker itself and not to a copy, so one set later is seen at
    // the next update. Pass only members here: a temporary would be gone by the time the update
    // runs. Without a maker the command is grey with no reason given, since no window the user
    // could activate would help.
    const auto sheetUpdate = [this](const SheetMaker& make) {
        return [this, &make](CmdUI& ui) {
            if (!make)
                ui.Enable(false);
            else
                ui.EnableOr(SheetCommandEnabled(),
                            QStringLiteral("Activate a project window or a statistics graph window."));
        };
    };
    OnUpdate(Cmd::GraphOptions, sheetUpdate(m_fnMakeGraphSheet));
    OnUpdate(Cmd::ReportOptions, sheetUpdate(m_fnMakeReportSheet));
    OnUpdate(Cmd::BatchGeneralOptions, sheetUpdate(m_fnMakeBatchSheet));
    // Needs only the maker, whatever window is in front; with no project open the sheet is made
    // with a null database.
    OnUpdate(Cmd::BatchAutosaveOptions,
             [this](CmdUI& ui) { ui.Enable(static_cast<bool>(m_fnMakeBatchSheet)); });

    // Weather flag utilities, on the project of the active window.
    using Runner = std::function<void(QWidget*, Database*)> MainViewHooks::*;
    // Ties one command to one hook, named by a pointer to member. The hook is looked up at each
    // call, so it may be set or replaced after this constructor has run.
    const auto flagCommand = [this](int id, Runner runner) {
        OnCommand(id, [this, runner] {
            Database* db = ActiveWindowDatabase();
            const auto& run = GetMainViewHooks().*runner;
            // Tested here as well as in the update function, so a run without a project or a hook
            // does nothing instead of calling an empty std::function, which would throw.
            if (db && run)
                run(this, db);
        });
        OnUpdate(id, [this, runner](CmdUI& ui) {
            // A missing hook greys the item without a reason; a missing project greys it with one,
            // because that the user can change.
            if (!(GetMainViewHooks().*runner))
                ui.Enable(false);
            else
                ui.EnableOr(ActiveWindowDatabase() != nullptr,
                            QStringLiteral("Open a project, or activate one of its windows."));
        });
    };
    flagCommand(Cmd::SnowFlagByFilter, &MainViewHooks::runSnowFlagDialog);
    flagCommand(Cmd::SnowFlagHourlyFromDaily, &MainViewHooks::runFillSnowFlagDialog);
    flagCommand(Cmd::SetDailyObs, &MainViewHooks::runDailyObsDialog);
}

// Any child frame in front counts, not just a project window: a report gives the database its
// frame holds. Null when no window is active or the frame has none.
Database* CMainFrame::ActiveWindowDatabase() const
{
    ChildFrame* frame = MDIGetActive();
    return frame ? frame->GetProjectDatabase() : nullptr;
}

CMainFrame::~CMainFrame()
{
    // The windows closed below move the focus; the pane is on its way out.
    disconnect(m_tipsOnActivate);
    disconnect(m_tipsOnFocus);
    // Get reads this pointer, so it must not outlive the window. It is cleared only while it still
    // points here, in case another main window has taken the place.
    if (WinApp* app = WinApp::Get(); app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
}

// Null before the application object exists, after this window is gone, and when the main window
// is of another class; callers must test it.
CMainFrame* CMainFrame::Get()
{
    WinApp* app = WinApp::Get();
    return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

// Menus are registered under numbers, and the one without a project becomes the default. There is
// no failing path: the result is true each time.
bool CMainFrame::LoadFrame()
{
    SetMenu(kMenuMain, MainMenu());
    SetMenu(kMenuProject, ProjectMenu());
    SetMenu(110, RecordsMenu()); // weather observations
    SetMenu(385, RecordsMenu()); // fires
    SetDefaultMenu(kMenuMain);
    SetToolBar(MainToolBar());
    // Ctrl+N does what the New item says it does.
    AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_N), Cmd::FileNew);
    // The keys here and the key names after the tab in the menu texts are two separate lists;
    // change them together.
    AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_O), StdCmd::FileOpen);
    AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_S), StdCmd::FileSave);
    AddAccelerator(QKeySequence(Qt::CTRL | Qt::Key_P), StdCmd::FilePrint);
    resize(1024, 720);
    GetMessagePane()->setText(IdleText());
    return true;
}

// The text is captured by value because the caller's string may be gone when the queued call runs,
// and having this window as context drops the call if the window is destroyed first. A text that
// is not empty also stops the pane's timer and puts the idle text back, through the messageChanged
// handler.
void CMainFrame::ShowDoneText(const QString& text)
{
    // Shown once the command has ended: its end clears the pane's tips.
    QMetaObject::invokeMethod(
        this, [this, text] { statusBar()->showMessage(text, kDoneTextMs); }, Qt::QueuedConnection);
}

// Writes into the pane instead of calling showMessage, so the clearing of hover tips on a change
// of focus or window leaves it alone. It goes when the timer runs out or a real message comes.
void CMainFrame::SetStatusText(const QString& text)
{
    m_strStatusText = text;
    GetMessagePane()->setText(text);
    m_pStatusTextTimer->start(kDoneTextMs);
}

// Chooses by exact class name, so a new kind of frame is closed here unless its name is added to
// the two that stay. A "CSplitterFrame", for example, goes.
void CMainFrame::OnWindowCloseReports()
{
    for (QMdiSubWindow* w : GetChildWindows()) {
        auto* frame = qobject_cast<ChildFrame*>(w);
        if (!frame)
            continue;
        const QString name = frame->GetRuntimeClassName();
        // Project windows and the climatology options window (a plain frame) stay.
        if (name == QLatin1String("CChildFrame") || name == QLatin1String("ChildFrame"))
            continue;
        frame->DestroyWindow();
    }
}

// Project windows are left out of the loop and go with their documents at the end, after the
// windows that may still read from them. Unlike OnWindowCloseReports, this closes plain
// "ChildFrame" windows too.
void CMainFrame::OnWindowCloseAll()
{
    for (QMdiSubWindow* w : GetChildWindows()) {
        auto* frame = qobject_cast<ChildFrame*>(w);
        if (frame && !IsProjectWindow(frame))
            frame->DestroyWindow();
    }
    if (WinApp* app = WinApp::Get())
        app->CloseAllDocuments();
}

// To be called while db is still the project's connection: frames, sheets and documents are
// matched by its address alone. Frames showing its data are destroyed, then its option sheets, and
// documents that remain lose the link to it.
void CMainFrame::CloseWindowsUsing(Database* db)
{
    // A frame without a project returns null as its database, so a null db would match and close
    // all such frames other than project windows.
    if (!db)
        return;
    for (QMdiSubWindow* w : GetChildWindows()) {
        auto* frame = qobject_cast<ChildFrame*>(w);
        if (frame && !IsProjectWindow(frame) && frame->GetProjectDatabase() == db)
            frame->DestroyWindow();
    }
    // Deleting the sheet empties the QPointer, which is why the second test looks again: after the
    // delete it clears the database too. The same test tidies up after a sheet the user closed
    // earlier. A sheet of another project keeps both its values.
    const auto closeSheet = [db](QPointer<QWidget>& sheet, Database*& sheetDb) {
        if (sheet && sheetDb == db)
            delete sheet.data();
        if (!sheet)
            sheetDb = nullptr;
    };
    closeSheet(m_pGraphSheet, m_pGraphSheetDb);
    closeSheet(m_pReportSheet, m_pReportSheetDb);
    closeSheet(m_pBatchSheet, m_pBatchSheetDb);
    // Reports left open belong to no project from here on: a project opened
    // later may get the same connection's address.
    for (QMdiSubWindow* w : GetChildWindows())
        if (auto* frame = qobject_cast<ChildFrame*>(w))
            if (Document* doc = frame->GetActiveDocument(); doc && doc->GetOwnerProject() == db)
                doc->SetOwnerProject(nullptr);
}

// Goes by the owner recorded in the document, where CloseWindowsUsing asks the frame for its
// database. Windows without a document stay, and so do project windows and sheets.
void CMainFrame::CloseReportsOf(Database* db)
{
    // Documents cut loose by CloseWindowsUsing have a null owner; a null db would match them and
    // close reports meant to stay open.
    if (!db)
        return;
    for (QMdiSubWindow* w : GetChildWindows()) {
        auto* frame = qobject_cast<ChildFrame*>(w);
        Document* doc = frame ? frame->GetActiveDocument() : nullptr;
        if (doc && !IsProjectWindow(frame) && doc->GetOwnerProject() == db)
            frame->DestroyWindow();
    }
}

// Sheets go first, while the windows and projects they were made for still exist, then the
// reports, and the base class closes the rest. Deleting a null pointer does nothing, so sheets
// that were never opened need no test.
void CMainFrame::OnClose()
{
    delete m_pGraphSheet.data();
    delete m_pBatchSheet.data();
    delete m_pReportSheet.data();
    OnWindowCloseReports();
    MainFrame::OnClose();
}

void CMainFrame::OpenGraphOptions()
{
    OpenSheet(m_pGraphSheet, m_pGraphSheetDb, m_fnMakeGraphSheet, 0);
}

// True for a project window, a plain child frame or a splitter frame in front; false for other
// kinds and for no window.
bool CMainFrame::SheetCommandEnabled() const
{
    ChildFrame* frame = MDIGetActive();
    if (!frame)
        return false;
    const QString name = frame->GetRuntimeClassName();
    return name == QLatin1String("CChildFrame") || name == QLatin1String("ChildFrame") ||
           name == QLatin1String("CSplitterFrame");
}

// Gives the first project window in the list, which need not be the active one. Both results are
// always set: with no project they are the main window and null, and a project window without a
// view still gives its database, with the main window as parent.
void CMainFrame::FindProject(QWidget*& parent, Database*& db) const
{
    parent = const_cast<CMainFrame*>(this);
    db = nullptr;
    for (QMdiSubWindow* w : GetChildWindows()) {
        if (!IsProjectWindow(w))
            continue;
        // Needs no check of its own: IsProjectWindow is true only for a ChildFrame.
        auto* frame = static_cast<ChildFrame*>(w);
        if (View* view = frame->GetActiveView())
            parent = view;
        db = frame->GetProjectDatabase();
        return;
    }
}

// The caller passes the pointer and database members of one kind of sheet, and they must belong
// together, as CloseWindowsUsing reads them as a pair.
void CMainFrame::OpenSheet(QPointer<QWidget>& sheet, Database*& sheetDb, const SheetMaker& make,
                           int page)
{
    // One sheet of a kind at a time: an open one is brought forward and the maker is not called.
    if (sheet) {
        sheet->raise();
        sheet->activateWindow();
        return;
    }
    if (!make)
        return;
    QWidget* parent = nullptr;
    Database* db = nullptr;
    FindProject(parent, db);
    QWidget* made = make(parent, db, page);
    // A maker may decline. The members are then left as they were, and the next command tries
    // again.
    if (!made)
        return;
    // Closing the sheet deletes it, which empties the QPointer; that is how the next command knows
    // to make a new one.
    made->setAttribute(Qt::WA_DeleteOnClose);
    sheet = made;
    sheetDb = db;
    made->show();
}

// Empty when the window in front is no project window, has no document, or its document has no
// path. Callers take an empty path as nothing to work on.
QString CMainFrame::ActiveProjectPath() const
{
    ChildFrame* frame = MDIGetActive();
    if (!IsProjectWindow(frame))
        return QString();
    Document* doc = frame->GetActiveDocument();
    return doc ? doc->GetPathName() : QString();
}

// Does nothing when there is no application object or no template of that name; the caller is not
// told.
void CMainFrame::OpenProject(const QString& path)
{
    if (WinApp* app = WinApp::Get())
        if (DocTemplate* project = app->FindTemplate(QStringLiteral("Vantr")))
            project->OpenDocumentFile(path);
}

void CMainFrame::OnDataCompact()
{
    CCompactDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Read before the windows close: afterwards no project window is active and the path would
    // come back empty.
    const QString path = ActiveProjectPath();
    if (path.isEmpty())
        return;
    WaitCursor wait;
    OnWindowCloseAll();
    // The compacted copy replaces the project only once it is whole.
    QString error;
    // Starts at the worst outcome, so a failure that leaves it untouched is reported as a project
    // that was not compacted.
    WholeFileOutcome outcome = WholeFileOutcome::NotInPlace;
    if (!CompactProject(path, &error, &outcome))
        // A copy in place but not made durable is the compacted project.
        AppMessageBox(outcome == WholeFileOutcome::NotDurable
                          ? error
                          : CFormat("Error: The database could not be compacted:\n%s\n\n%s",
                                    QDir::toNativeSeparators(path).toUtf8().constData(),
                                    error.toUtf8().constData()),
                      MsgButtons::Ok, MsgIcon::Exclamation, this);
    // Reached after success and failure alike. The windows are already closed, and the path holds
    // either the compacted project or the one from before.
    OpenProject(path);
}

// Everything that can refuse the target is asked first, since from OnWindowCloseAll on the user's
// windows are gone. The project that opens at the end is the copy when it is in place, else the
// old one.
void CMainFrame::OnFileSaveAs()
{
    const QString path = ActiveProjectPath();
    if (path.isEmpty())
        return;
    FileDialogRequest request;
    request.strFolder = theApp.m_strLastDir;
    request.bSave = true;
    request.strDefExt = QStringLiteral("vtdb");
    request.strFilter = QStringLiteral("Vantrel Files (*.vtdb)|*.vtdb||");
    request.bOverwritePrompt = true;
    request.pParent = this;
    request.strHelpPage = QStringLiteral("menu-file.html#save-as"); // the page F1 opens
    const QString target = GetFileName(request);
    // An empty name means no file was chosen; nothing has been closed or changed by then.
    if (!target.isEmpty()) {
        const QFileInfo from(path);
        const QFileInfo to(target);
        QString reason;
        // Canonical paths see through links and "..", so "/data/x/../a.vtdb" is found to be
        // "/data/a.vtdb". The exists test comes first because Qt gives an empty canonical path for
        // a missing file, and two missing files would compare equal.
        if (to.exists() && to.canonicalFilePath() == from.canonicalFilePath()) {
            AppMessageBox(CFormat("Error: The project cannot be saved over itself:\n%s\n"
                                            "Choose another file name.",
                                            QDir::toNativeSeparators(target).toUtf8().constData()),
                          MsgButtons::Ok, MsgIcon::Exclamation, this);
        } else if (!JournalNameFits(target, &reason)) {
            // Said before any window closes.
            AppMessageBox(CFormat("Error: The project could not be saved as\n%s\n\n%s",
                                  QDir::toNativeSeparators(target).toUtf8().constData(),
                                  reason.toUtf8().constData()),
                          MsgButtons::Ok, MsgIcon::Exclamation, this);
        } else {
            WaitCursor wait;
            // Closes the source project before it is copied; path was read earlier and stays valid
            // for both the copy and the way back.
            OnWindowCloseAll();
            QString error;
            WholeFileOutcome outcome = WholeFileOutcome::NotInPlace;
            const bool bSaved = CopyProjectTo(path, target, &error, &outcome);
            // Two results count as saved. With bSaved true the copy opens without a word; with
            // false and NotDurable the message comes first and the copy still opens. Any other
            // outcome goes to the else branch.
            if (bSaved || outcome == WholeFileOutcome::NotDurable) {
                // In place but not made durable is saved: the copy opens.
                if (!bSaved)
                    AppMessageBox(error, MsgButtons::Ok, MsgIcon::Exclamation, this);
                OpenProject(target);
                // Set after the project has opened, so the target's folder is the last one
                // recorded and the next dialog starts there.
                theApp.SetLastFolder(target);
            } else {
                // The chosen file is as it was; the project opens again.
                AppMessageBox(
                    CFormat("Error: The project could not be saved as\n%s\n\n%s",
                                      QDir::toNativeSeparators(target).toUtf8().constData(),
                                      error.toUtf8().constData()),
                    MsgButtons::Ok, MsgIcon::Exclamation, this);
                // Opening it again is no save: the next dialog opens where this one did.
                const QString lastDir = theApp.m_strLastDir;
                OpenProject(path);
                theApp.m_strLastDir = lastDir;
            }
        }
    }
}
