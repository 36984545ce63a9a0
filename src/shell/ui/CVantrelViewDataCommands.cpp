// The main view's commands that open the project's data windows: the
// climatology window, imports, SIGs, stations, agencies, observations, fire
// associations, GSI and custom inits, SOW settings, hourly exports, user
// variables, the daily listing and the projections.

#include "shell/ui/CVantrelView.h"

#include "database/CCustomInitSet.h"
#include "database/CFireAgencySet.h"
#include "database/CSIGSet.h"
#include "database/CSIGStationSet.h"
#include "database/CSowOptionsSet.h"
#include "database/CSowThresholdsSet.h"
#include "database/CVantrelSet.h"
#include "database/CWxSet.h"
#include "platform/db/CODBCRecordset.h"
#include "platform/db/SqlText.h"
#include "platform/draw/WaitCursor.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "shell/CVantrelApp.h"
#include "shell/MainViewCommands.h"
#include "shell/ReportCommand.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/MainViewHooks.h"

#include <QComboBox>
#include <QProcess>

// Opens the project's data windows and dialogs from the main view. Except for the separate program
// and the recalculation, a command first fetches its hook and gives up when that is empty, before
// anything is written. Most commands then store the form in the working-set row behind m_pSet, so
// that the window works from what is on the screen, and open a record set on the project database
// where the window needs one. After a dialog that can change the SIGs or stations, the list is
// refilled first and the selection reloaded second.
void CVantrelView::OnWeatherClimatology()
{
    const auto& makeDoc = GetMainViewHooks().makeClimatologyDoc;
    if (!makeDoc || !ValidateWorkingSet() || !OnFileSave())
        return;
    // A climatology window of this project comes to the top; other
    // projects' windows are left alone.
    DocTemplate* tmpl = WinApp::Get() ? WinApp::Get()->FindTemplate(QStringLiteral("ClimSet")) : nullptr;
    auto* main = CMainFrame::Get();
    // The QPointer turns null once the frame object is deleted; IsDestroyed() is asked as well
    // because the object can outlast its window. This shortcut needs no template, which is why
    // tmpl is tested only further down.
    if (main && m_pClimatologyFrame && !m_pClimatologyFrame->IsDestroyed()) {
        main->MDIActivate(m_pClimatologyFrame);
        return;
    }
    if (main && tmpl) {
        for (QMdiSubWindow* w : main->GetChildWindows()) {
            auto* frame = qobject_cast<ChildFrame*>(w);
            if (frame && frame->GetDocTemplate() == tmpl &&
                frame->GetProjectDatabase() == ProjectDatabase()) {
                main->MDIActivate(frame);
                return;
            }
        }
    }
    if (!tmpl)
        return;
    std::unique_ptr<Document> doc = makeDoc(m_pSet);
    if (!doc)
        return;
    // The template takes a plain pointer, so the unique_ptr has to let go here. From this line on,
    // the failure branch below must close the document itself.
    Document* raw = doc.release();
    tmpl->AddDocument(raw);
    if (ChildFrame* frame = tmpl->CreateNewFrame(raw)) {
        m_pClimatologyFrame = frame;
        tmpl->InitialUpdateFrame(frame, raw, true);
    } else {
        raw->OnCloseDocument();
    }
}

// Stores the form without the separate ValidateWorkingSet() call that the climatology window
// makes. The grid flag has to be up before OnSelchangeSIGStation() runs, because that call reloads
// the selection.
void CVantrelView::OnDataImport()
{
    const auto& run = GetMainViewHooks().runImportDialog;
    if (!run || !OnFileSave())
        return;
    run(this, ProjectDatabase());
    FillSIGStationList();
    m_bSkipGridStore = true;
    OnSelchangeSIGStation();
}

void CVantrelView::OnDataSIGs()
{
    const auto& run = GetMainViewHooks().runSIGDialog;
    if (!run || !OnFileSave())
        return;
    {
        // The inner block closes and destroys the SIG set before the list is filled again from the
        // same database.
        CSIGSet sigs(ProjectDatabase());
        sigs.Open();
        run(this, &sigs, m_pSet);
        sigs.Close();
    }
    FillSIGStationList();
    OnSelchangeSIGStation();
}

void CVantrelView::OnWeatherKetrion()
{
    // From the program folder, not from wherever the program was started; it
    // keeps its settings file in the project folder it is started in.
    const QString path = theApp.m_strProgramDir + QStringLiteral("/ketrion2");
    // The result tells only whether the program could be started. It then runs on its own, so
    // nothing here waits for it or refreshes the view afterwards.
    if (!QProcess::startDetached(path, {}, theApp.m_strDataDir))
        AppMessageBox(QStringLiteral("Error launching the Ketrion."), MsgButtons::Ok, MsgIcon::None,
                      this);
}

void CVantrelView::OnDailyListing()
{
    const MainViewHooks& hooks = GetMainViewHooks();
    if (!hooks.runListingDialog || !hooks.showDailyListing || !CheckAndStore())
        return;
    // The 1 asks for the daily form of the dialog; OnHourlyListings() passes 0 to the same hook.
    // The variables and the export choice are read after it closes, so that choices it stored are
    // seen.
    if (!hooks.runListingDialog(this, m_pSet, 1))
        return;
    const std::vector<int> vars = DailyListingVariables(ProjectDatabase());
    if (vars.empty())
        return;
    std::unique_ptr<ClimCompiler> compiler = MakeClimCompiler(ProjectDatabase());
    if (!compiler)
        return;
    compiler->SetCompileFireDays(false);
    const bool bExport = DailyListingExport(ProjectDatabase());
    // The period length is "1" for the compile only, in memory.
    if (CompileWorkingSet(*compiler, vars, *m_pSet, QStringLiteral("1"), false))
        hooks.showDailyListing(this, *compiler, m_pSet, bExport);
}

// Keeps at most one projections window. With a window open and the working set unchanged, that
// window is only brought forward; with m_bWorkingSetChanged set, it is closed and a new one is
// compiled.
void CVantrelView::OnFireDangerProjections()
{
    const auto& open = GetMainViewHooks().openProjections;
    if (!open || !CheckAndStore())
        return;
    if (m_pProjectionsWnd && m_bWorkingSetChanged) {
        m_pProjectionsWnd->close();
        // A QPointer clears itself only when the object is deleted, which close() need not do at
        // once. Without this line the next test could bring the closing window back.
        m_pProjectionsWnd = nullptr;
    }
    if (m_pProjectionsWnd) {
        m_pProjectionsWnd->showNormal();
        m_pProjectionsWnd->raise();
        m_pProjectionsWnd->activateWindow();
        m_bWorkingSetChanged = false;
        return;
    }
    // Reached only when a new window is needed, so raising the open one records no further run.
    // The run is recorded before the compile and stays recorded if that fails.
    SaveReportRun(QStringLiteral("Fire Danger Projections"), m_pSet);
    std::unique_ptr<ClimCompiler> compiler = MakeClimCompiler(ProjectDatabase());
    if (!compiler)
        return;
    compiler->SetCompileFireDays(false);
    // One-day periods, stored for the compile and put back after it.
    if (!CompileWorkingSet(*compiler, kProjectionVariables, *m_pSet, QStringLiteral("1"), true))
        return;
    // The compiler is destroyed when this method returns, so the window must not hold on to the
    // reference. The callback forgets the window, and the next command then builds a new one.
    m_pProjectionsWnd = open(this, *compiler, m_pSet, [this] { m_pProjectionsWnd = nullptr; });
    m_bWorkingSetChanged = false;
}

void CVantrelView::OnStations()
{
    const auto& run = GetMainViewHooks().runStationsDialog;
    if (!run || !OnFileSave())
        return;
    {
        CSIGStationSet stations(ProjectDatabase());
        stations.m_strSort = QStringLiteral("[StationID]");
        stations.Open();
        // The cast gives both branches the type QWidget*; the frame and the view are unrelated
        // classes, and the conditional would not compile without it.
        run(CMainFrame::Get() ? static_cast<QWidget*>(CMainFrame::Get()) : this, &stations, m_pSet);
        stations.Close();
    }
    FillSIGStationList();
    m_bSkipGridStore = true;
    OnSelchangeSIGStation();
}

void CVantrelView::OnAgencies()
{
    const auto& run = GetMainViewHooks().runAgenciesDialog;
    if (!run || !m_pSet)
        return;
    // The next number is worked out from the database and passed along, because the filtered set
    // below does not show the numbers of the permanent agencies.
    const long next = NextAgencyId(ProjectDatabase());
    CFireAgencySet custom(ProjectDatabase());
    custom.m_strSort = QStringLiteral("[AgencyID]");
    custom.m_strFilter = QStringLiteral("[Permanent] = 0");
    custom.Open();
    run(this, ProjectDatabase(), &custom, next);
    custom.Close();
}

void CVantrelView::OnViewObservations(int mode)
{
    // Modes 0 and 1 share a viewer and differ only in the filter. Mode 2 uses the other viewer
    // with the same filter arguments as mode 0, since only mode 1 passes true below.
    const auto& show = mode == 2 ? GetMainViewHooks().showNfdrs2016Inputs : GetMainViewHooks().showObservations;
    if (!show || !CheckAndStore())
        return;
    const std::optional<QString> filter = ObservationFilter(*m_pSet, mode == 1);
    if (!filter) {
        Message(kNoStationsInSIG);
        return;
    }
    auto wx = std::make_unique<CWxSet>(ProjectDatabase());
    wx->m_strSort = QStringLiteral("[ObsDate]");
    wx->m_strFilter = *filter;
    wx->Open();
    if (wx->IsEOF()) {
        Message(kNoMatchingRecords);
        return;
    }
    // The open record set now belongs to the viewer, which is why it is made on the heap and not
    // closed here as in the other commands.
    show(std::move(wx));
}

void CVantrelView::OnFireAssociations()
{
    const auto& run = GetMainViewHooks().runFireAssociations;
    if (!run || !CheckAndStore())
        return;
    // The index is -1 when the combo box has no chosen entry.
    if (m_pSIGStation->currentIndex() < 0) {
        Message(kNoSelection);
        return;
    }
    run(this, FireAssociationsCaption(m_pSet->m_SIGStation), ProjectDatabase(), m_pSet->m_SIGStation,
        m_pSet);
}

void CVantrelView::OnGsiOptions(bool bDefaults)
{
    const auto& run = GetMainViewHooks().runGsiOptions;
    if (!run || !m_pSet)
        return;
    // The defaults go under a fixed key, so this branch needs no stored working set; the other one
    // uses the key just stored.
    if (bDefaults) {
        run(this, ProjectDatabase(), QStringLiteral("######"));
        return;
    }
    if (CheckAndStore())
        run(this, ProjectDatabase(), m_pSet->m_SIGStation);
}

void CVantrelView::OnCustomYearlyInit()
{
    const auto& run = GetMainViewHooks().runCustomInitsDialog;
    if (!run || !CheckAndStore())
        return;
    const QString key = m_pSet->m_SIGStation;
    if (!CanHaveCustomInits(key)) {
        Message(kNoCustomInitsForSIG);
        return;
    }
    CCustomInitSet inits(ProjectDatabase());
    inits.m_strFilter = QStringLiteral("[SIG_Station] = ") + SqlQuote(key);
    inits.m_strSort = QStringLiteral("[Year]");
    inits.Open();
    run(this, &inits, m_pSet, QStringLiteral("Custom Inits for Station: %1").arg(key));
    inits.Close();
}

void CVantrelView::OnSowThresholds()
{
    const auto& run = GetMainViewHooks().runSowThresholdsDialog;
    if (!run || !CheckAndStore())
        return;
    CSowThresholdsSet thresholds(ProjectDatabase());
    OpenSowThresholds(thresholds, m_pSet->m_SIGStation);
    run(this, &thresholds);
    thresholds.Close();
}

void CVantrelView::OnSowOptions()
{
    const auto& run = GetMainViewHooks().runSowOptionsDialog;
    if (!run || !CheckAndStore())
        return;
    CSowOptionsSet options(ProjectDatabase());
    options.m_strFilter = QStringLiteral("[SIG_Station] = ") + SqlQuote(m_pSet->m_SIGStation);
    options.Open();
    // The first use for a SIG or station finds no row, so one with both usages 0 is added.
    // Requery() then runs the filter again, so that the dialog starts on the new row.
    if (options.IsEOF()) {
        options.AddNew();
        options.m_SIG_Station = m_pSet->m_SIGStation;
        options.m_SOW_Usage = 0;
        options.m_WetFlag_Usage = 0;
        options.Update();
        options.Requery();
    }
    run(this, &options);
    options.Close();
}

void CVantrelView::OnHourlyExports()
{
    const auto& run = GetMainViewHooks().runTarnwickDialog;
    if (!run || !CheckAndStore())
        return;
    run(this, m_pSet, ProjectDatabase());
}

void CVantrelView::OnRecalculateSrSow()
{
    if (!CheckAndStore())
        return;
    // Declared outside the block so that the wait cursor is gone before the message box appears.
    std::optional<long> updated;
    {
        WaitCursor wait;
        updated = RecalculateSrSowWetFlag(ProjectDatabase(), m_pSet->m_SIGStation);
    }
    Message(SrSowMessage(updated));
}

void CVantrelView::OnViewUserVariables()
{
    const auto& run = GetMainViewHooks().runUserVarBrowser;
    if (!run || !m_pSet)
        return;
    // Tested before the store, so a project without these tables gets the message and its working
    // set is left unwritten.
    if (!UserVariableTablesExist(ProjectDatabase())) {
        Message(kNoUserVariables);
        return;
    }
    if (!CheckAndStore())
        return;
    const std::optional<QString> condition = UserValuesCondition(*m_pSet);
    if (!condition) {
        Message(kNoStationsInSIG);
        return;
    }
    CODBCRecordset values(ProjectDatabase());
    values.m_strSort = QStringLiteral("[ObsDate]");
    values.Open(QStringLiteral("SELECT * FROM vtlUserVals WHERE ") + *condition);
    // Both branches run on to the Close() below; an early return after the message would skip it.
    if (values.IsEOF())
        Message(kNoMatchingRecords);
    else
        run(this, &values);
    values.Close();
}
