// The main view's commands that hand over to the season, fire, hourly and
// batch windows.

#include "shell/ui/CVantrelView.h"

#include "database/CBatchSet.h"
#include "database/CDOICauseSet.h"
#include "database/CPocketCardSet.h"
#include "database/CRunSaveViewSet.h"
#include "database/CRunsSet.h"
#include "database/CStatCauseSet.h"
#include "database/CTermsSet.h"
#include "database/CVTLDailyEventsSet.h"
#include "database/CVantrelSet.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlText.h"
#include "platform/draw/WaitCursor.h"
#include "shell/MainViewCommands.h"
#include "shell/MainViewReports.h"
#include "shell/WorkingSetForm.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/CommandIds.h"
#include "shell/ui/MainViewHooks.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>

#include <functional>

namespace {

// Enables the main window again however the command ends.
class MainWindowDisabled
{
public:
    // The frame is looked up at each use instead of being kept, so a main window that does not
    // exist is simply passed over.
    MainWindowDisabled()
    {
        if (QWidget* main = CMainFrame::Get())
            main->setEnabled(false);
    }
    ~MainWindowDisabled() { Enable(); }
    // May run twice, once when a report calls it early and again from the destructor; enabling an
    // enabled window changes nothing.
    void Enable()
    {
        if (QWidget* main = CMainFrame::Get())
            main->setEnabled(true);
    }
};

// Clears the view's save-on-deactivate flag for a batch dialog and sets it
// again afterwards.
class NoSaveOnDeactivate
{
public:
    explicit NoSaveOnDeactivate(int& flag) : m_flag(flag) { m_flag = 0; }
    // Sets 1 rather than the value found, so guards on the same flag must not be nested: the end
    // of the inner one would raise the flag while the outer is still at work.
    ~NoSaveOnDeactivate() { m_flag = 1; }

private:
    // A reference into the view, so the guard must not outlive it; as a local of a view method it
    // ends first.
    int& m_flag;
};

} // namespace

// Ties each command id to its handler and to the test that enables it. The helper lambdas live
// only during this call, but what they register lives on, so the registered lambdas copy fn and
// has and hold only the view's pointer.
void CVantrelView::ConnectReportCommands()
{
    // std::invoke() accepts both a member function pointer and a lambda taking the view, so the
    // two can be mixed below. A DbException thrown in a handler ends here with a message instead
    // of travelling on into the event loop; other exceptions are not caught.
    auto guarded = [this](auto fn) {
        return [this, fn] {
            try {
                std::invoke(fn, this);
            } catch (const DbException& e) {
                ReportDBException(e);
            }
        };
    };
    auto hooked = [&](int id, auto fn, auto has) {
        OnCommand(id, guarded(fn));
        // The hooks are looked up again at every update, so a hook installed after this call still
        // enables its command.
        CmdTarget::OnUpdate(id, [has](CmdUI& ui) { ui.Enable(has(GetMainViewHooks())); });
    };
    // The hourly commands also need hourly data of the working set.
    auto hourly = [&](int id, auto fn, auto has) {
        OnCommand(id, guarded(fn));
        CmdTarget::OnUpdate(id, [this, has](CmdUI& ui) {
            // A missing hook comes first and disables the command without a reason. With the hook
            // present, m_bHourlyDataAvailable decides: 0 disables the command and offers the
            // reason for the chosen entry, any other value enables it.
            if (!has(GetMainViewHooks()))
                ui.Enable(false);
            else
                ui.EnableOr(m_bHourlyDataAvailable != 0, HourlyUnavailableReason(ChosenEntry()));
        });
    };
    using H = const MainViewHooks&;

    hooked(Cmd::ProbabilityAnalysis, &CVantrelView::OnProbabilityAnalysis,
           [](H h) { return bool(h.runProbabilityAnalysis); });
    hooked(Cmd::Persistence, &CVantrelView::OnPersistence, [](H h) { return bool(h.runPersistenceDialog); });
    // OnSeverity() takes a mode that the guard cannot supply, so a lambda fixes it: 0 for the
    // list, 1 for the summary.
    hooked(Cmd::SeverityList, [](CVantrelView* v) { v->OnSeverity(0); },
           [](H h) { return bool(h.runSeverityDialog); });
    hooked(Cmd::SeveritySummary, [](CVantrelView* v) { v->OnSeverity(1); },
           [](H h) { return bool(h.runSeverityDialog); });
    hooked(Cmd::PercentileWeather, &CVantrelView::OnPercentileWeather,
           [](H h) { return h.runPercentileVarDialog && h.runPercentileReport; });
    hooked(Cmd::PocketCard, &CVantrelView::OnPocketCard,
           [](H h) { return h.runPocketCardDialog && h.showPocketCard && HasClimCompiler(); });
    hooked(Cmd::FiresSummaryWorkingSet, &CVantrelView::OnFiresSummaryWorkingSet,
           [](H h) { return h.runFireQuerySheet && h.runWorkingSetFireSummary; });
    hooked(Cmd::FiresSummaryGeneral, &CVantrelView::OnFiresSummaryGeneral,
           [](H h) { return h.runFireQuerySheet && h.runGeneralFireSummary; });
    hooked(Cmd::FireAnalysis, [](CVantrelView* v) { v->OnFireAnalysis(0, 0); },
           [](H h) { return bool(h.runFireAnalysis); });
    hooked(Cmd::ZoltCauseCodes, &CVantrelView::OnStatisticalCauseCodes,
           [](H h) { return bool(h.runStatCauseDialog); });
    hooked(Cmd::DoiCauseCodes, &CVantrelView::OnDOICauseCodes, [](H h) { return bool(h.runDoiCauseDialog); });
    hooked(Cmd::Winds, &CVantrelView::OnWinds, [](H h) { return bool(h.runWindsDialog); });
    hooked(Cmd::EventLocator, &CVantrelView::OnEventLocator, [](H h) { return bool(h.runEventLocator); });
    hooked(Cmd::TermGeneral, [](CVantrelView* v) { v->OnTerms(true); }, [](H h) { return bool(h.runTermsDialog); });
    hooked(Cmd::TermWorkingSet, [](CVantrelView* v) { v->OnTerms(false); },
           [](H h) { return bool(h.runTermsDialog); });
    hooked(Cmd::FireBusinessCandidates, &CVantrelView::OnFireBusinessCandidates,
           [](H h) { return bool(h.showCandidatesView); });

    hourly(Cmd::DiurnalGraphs, &CVantrelView::OnDiurnalGraphs, [](H h) { return bool(h.runDiurnalDialog); });
    hourly(Cmd::HourlyListings, &CVantrelView::OnHourlyListings,
           [](H h) { return h.runListingDialog && h.runHourlyListing; });
    hourly(Cmd::HourlyExports, &CVantrelView::OnHourlyExports, [](H h) { return bool(h.runTarnwickDialog); });
    hourly(Cmd::HourlyEventLocator, &CVantrelView::OnHourlyEventLocator,
           [](H h) { return bool(h.runHourlyEventLocator); });
    // The order matters: calling an empty std::function throws, so the readiness hook is tested
    // before it is called. The full and half commands share this test and differ only in the last
    // argument.
    hourly(Cmd::FireAnalysisFullNelson, [](CVantrelView* v) { v->OnFireAnalysis(1, 0); },
           [](H h) { return h.runFireAnalysis && h.fireAnalysisNelsonReady && h.fireAnalysisNelsonReady(); });
    hourly(Cmd::FireAnalysisHalfNelson, [](CVantrelView* v) { v->OnFireAnalysis(1, 1); },
           [](H h) { return h.runFireAnalysis && h.fireAnalysisNelsonReady && h.fireAnalysisNelsonReady(); });
    hourly(Cmd::FullNelson, [](CVantrelView* v) { v->OnNelson(MainViewHooks::NelsonRun::FullComparison); },
           [](H h) { return bool(h.runNelson); });
    hourly(Cmd::HalfNelson, [](CVantrelView* v) { v->OnNelson(MainViewHooks::NelsonRun::HalfComparison); },
           [](H h) { return bool(h.runNelson); });
    // The Nelson report is not among the hourly commands.
    hooked(Cmd::NelsonReport, [](CVantrelView* v) { v->OnNelson(MainViewHooks::NelsonRun::Report); },
           [](H h) { return bool(h.runNelson); });
    // Only an update handler is registered for this id, so it shows whether hourly data is there
    // but runs nothing.
    CmdTarget::OnUpdate(Cmd::HourlyNoHandler, [this](CmdUI& ui) {
        ui.EnableOr(m_bHourlyDataAvailable != 0, HourlyUnavailableReason(ChosenEntry()));
    });

    hooked(Cmd::BatchRestoreRun, &CVantrelView::OnBatchRestoreRun, [](H h) { return bool(h.runRunRestoreDialog); });
    hooked(Cmd::BatchCreate, &CVantrelView::OnBatchCreate, [](H h) { return bool(h.runBatchCreateDialog); });
    hooked(Cmd::BatchManage, &CVantrelView::OnBatchManage, [](H h) { return bool(h.runBatchManageDialog); });
    hooked(Cmd::BatchRunMaintenance, &CVantrelView::OnBatchSavedRunMaintenance,
           [](H h) { return bool(h.runSavedRunMaintenance); });
    hooked(Cmd::BatchInteractive, &CVantrelView::OnBatchInteractive, [](H h) { return bool(h.runQuickBatchDialog); });
}

// The plain pattern of these commands: the hook is tested first, so that without it nothing is
// stored, and CheckAndStore() must succeed before the window opens. The window reads the row in
// m_pSet, which then agrees with the form.
void CVantrelView::OnProbabilityAnalysis()
{
    const auto& run = GetMainViewHooks().runProbabilityAnalysis;
    if (run && CheckAndStore())
        run(this, m_pSet);
}

void CVantrelView::OnPersistence()
{
    const auto& run = GetMainViewHooks().runPersistenceDialog;
    if (run && CheckAndStore())
        run(this, m_pSet);
}

void CVantrelView::OnSeverity(int mode)
{
    const auto& run = GetMainViewHooks().runSeverityDialog;
    if (run && CheckAndStore())
        run(this, m_pSet, mode);
}

void CVantrelView::OnPercentileWeather()
{
    const MainViewHooks& hooks = GetMainViewHooks();
    if (!hooks.runPercentileVarDialog || !hooks.runPercentileReport || !CheckAndStore())
        return;
    // The refusal comes after the store, so the working set is saved even when a SIG is chosen and
    // no report follows.
    if (IsSIGText(m_pSet->m_SIGStation)) {
        Message(kPercentileForSIG);
        return;
    }
    const std::optional<int> varId = hooks.runPercentileVarDialog(this);
    if (!varId)
        return;
    // The main window is disabled only from here, after the refusals and the choice of variable.
    // The destructor enables it again on a normal return and on an exception.
    MainWindowDisabled disabled;
    SavePercentileWeatherRun(m_pSet, *varId);
    // The callback lets the report enable the main window before it returns. It refers to the
    // local guard, so the report must not keep it for later.
    hooks.runPercentileReport(this, m_pSet, *varId, [&disabled] { disabled.Enable(); });
}

void CVantrelView::OnPocketCard()
{
    const MainViewHooks& hooks = GetMainViewHooks();
    if (!hooks.runPocketCardDialog || !hooks.showPocketCard || !CheckAndStore())
        return;
    CPocketCardSet card(ProjectDatabase());
    // A station or SIG without a stored card starts from default values, so the dialog has a
    // filled card to show in either case.
    card.LoadOrDefault(m_pSet->m_SIGStation);
    const std::optional<MainViewHooks::PocketCardChoice> choice =
        hooks.runPocketCardDialog(this, m_pSet, &card);
    if (!choice)
        return;
    std::optional<PocketCardEngines> engines =
        CompilePocketCard(*m_pSet, choice->varIndex, choice->bYearToDate, QDate::currentDate().year());
    // An empty result means there is nothing to show. The engines are moved into the window, but
    // the card stays a local of this method, so the window must not keep its address.
    if (engines)
        hooks.showPocketCard(this, m_pSet, &card, choice->varIndex, std::move(engines->engine),
                             std::move(engines->yearToDate));
}

void CVantrelView::OnFiresSummaryWorkingSet()
{
    const MainViewHooks& hooks = GetMainViewHooks();
    if (!hooks.runFireQuerySheet || !hooks.runWorkingSetFireSummary || !CheckAndStore())
        return;
    // The run is saved before the sheet: a cancelled sheet keeps it.
    SaveReportRun(QStringLiteral("Fires Summary"), m_pSet);
    // Two forms of the key are kept. If the row holds "ABC" with two trailing spaces, the query
    // sheet gets that text as stored, while the caption and the summary get "ABC".
    const QString untrimmed = m_pSet->m_SIGStation;
    QString key = untrimmed;
    // Removes spaces at the end only. A key of nothing but spaces becomes empty, and the loop
    // stops because an empty string does not end with a space.
    while (key.endsWith(QLatin1Char(' ')))
        key.chop(1);
    if (!hooks.runFireQuerySheet(this, FireSummaryCaption(key), ProjectDatabase(), untrimmed, nullptr, nullptr,
                                 m_pSet))
        return;
    // An empty text means there is nothing to report, and no box is shown.
    const QString message = FireSummaryMessage(hooks.runWorkingSetFireSummary(this, ProjectDatabase(), m_pSet, key));
    if (!message.isEmpty())
        Message(message);
}

// Works without CheckAndStore(): the sheet is opened for the default key, not the chosen station,
// so edits on the form are not stored first.
void CVantrelView::OnFiresSummaryGeneral()
{
    const MainViewHooks& hooks = GetMainViewHooks();
    if (!hooks.runFireQuerySheet || !hooks.runGeneralFireSummary || !m_pSet)
        return;
    // The range offered to the sheet runs from 1900 to the current year. The sheet can change both
    // values through the pointers, so the year filter is built only after it returns. If it leaves
    // them alone, the filter covers 1900 up to this year.
    int startYear = 1900;
    int endYear = QDate::currentDate().year();
    SaveReportRun(QStringLiteral("Fires Summary"), m_pSet);
    if (!hooks.runFireQuerySheet(this, QStringLiteral("Select Fires and Years for General Summary"),
                                 ProjectDatabase(), g_strDefaultSigStation, &startYear, &endYear, m_pSet))
        return;
    const QString message = FireSummaryMessage(
        hooks.runGeneralFireSummary(this, ProjectDatabase(), FireSummaryYearFilter(startYear, endYear)));
    if (!message.isEmpty())
        Message(message);
}

// The menu commands pass 0 and 0 for the plain analysis, 1 and 0 for the full Nelson one, and 1
// and 1 for the half one.
void CVantrelView::OnFireAnalysis(int nelson, int half)
{
    const auto& run = GetMainViewHooks().runFireAnalysis;
    if (run && CheckAndStore())
        run(this, m_pSet, nelson, half);
}

void CVantrelView::OnStatisticalCauseCodes()
{
    const auto& run = GetMainViewHooks().runStatCauseDialog;
    if (!run || !CheckAndStore())
        return;
    CStatCauseSet causes(ProjectDatabase());
    causes.Open();
    run(this, &causes, ProjectDatabase(), m_pSet);
    causes.Close();
}

void CVantrelView::OnDOICauseCodes()
{
    const auto& run = GetMainViewHooks().runDoiCauseDialog;
    if (!run || !CheckAndStore())
        return;
    CDOICauseSet causes(ProjectDatabase());
    // Sorting by both columns keeps the specific causes of one general cause together.
    causes.m_strSort = QStringLiteral("[GeneralCause],[SpecificCause]");
    causes.Open();
    run(this, &causes, ProjectDatabase(), m_pSet);
    causes.Close();
}

void CVantrelView::OnWinds()
{
    const auto& run = GetMainViewHooks().runWindsDialog;
    if (!run || !CheckAndStore())
        return;
    // Created after CheckAndStore(), so that its messages appear under the normal cursor; it then
    // lasts until the hook returns.
    WaitCursor wait;
    run(this, m_pSet);
}

void CVantrelView::OnEventLocator()
{
    const auto& run = GetMainViewHooks().runEventLocator;
    if (!run || !CheckAndStore())
        return;
    WaitCursor wait;
    CVTLDailyEventsSet criteria(ProjectDatabase());
    // Only the criteria rows kept for the stored SIG or station are opened, and the sort puts them
    // in the order of their row numbers.
    criteria.m_strFilter = QStringLiteral("[SIG_Station] = ") + SqlQuote(m_pSet->m_SIGStation);
    criteria.m_strSort = QStringLiteral("[Row]");
    criteria.Open();
    run(this, m_pSet, &criteria);
    criteria.Close();
}

void CVantrelView::OnHourlyEventLocator()
{
    const auto& run = GetMainViewHooks().runHourlyEventLocator;
    if (!run || !CheckAndStore())
        return;
    WaitCursor wait;
    run(this, m_pSet);
}

void CVantrelView::OnDiurnalGraphs()
{
    const auto& run = GetMainViewHooks().runDiurnalDialog;
    if (!run || !CheckAndStore())
        return;
    WaitCursor wait;
    run(this, m_pSet);
}

// Uses the dialog of OnDailyListing() with 0 instead of 1. No compile follows here; the command
// ends when the dialog does.
void CVantrelView::OnHourlyListings()
{
    const auto& run = GetMainViewHooks().runListingDialog;
    if (run && CheckAndStore())
        run(this, m_pSet, 0);
}

void CVantrelView::OnNelson(MainViewHooks::NelsonRun what)
{
    const auto& run = GetMainViewHooks().runNelson;
    if (run && CheckAndStore())
        run(this, m_pSet, what);
}

// The general form opens all terms and passes an empty key with 1. The working-set form filters on
// the stored key and passes that key with 0. The working set is checked and stored in both cases.
void CVantrelView::OnTerms(bool bGeneral)
{
    const auto& run = GetMainViewHooks().runTermsDialog;
    if (!run || !CheckAndStore())
        return;
    CTermsSet terms(ProjectDatabase());
    if (!bGeneral)
        terms.m_strFilter = QStringLiteral("[SIG_Station] = ") + SqlQuote(m_pSet->m_SIGStation);
    terms.Open();
    run(this, &terms, bGeneral ? QString() : m_pSet->m_SIGStation, bGeneral ? 1 : 0, m_pSet);
    terms.Close();
}

// Needs only an open project database; the form is neither checked nor stored.
void CVantrelView::OnFireBusinessCandidates()
{
    const auto& show = GetMainViewHooks().showCandidatesView;
    if (show && ProjectDatabase())
        show(ProjectDatabase());
}

void CVantrelView::OnBatchRestoreRun()
{
    const auto& run = GetMainViewHooks().runRunRestoreDialog;
    if (!run || !ValidateWorkingSet())
        return;
    // Raised before the dialog opens, because the dialog takes the activation from the view, and a
    // store at that moment would write the form's old values over the row. It still holds while
    // ShowStoredRow() refills the form.
    NoSaveOnDeactivate noSave(m_bSaveOnDeactivate);
    CRunSaveViewSet runs(ProjectDatabase());
    runs.Open(Recordset::dynaset, kRunsViewSql);
    if (runs.IsEOF()) {
        Message(kNoMatchingRecords);
        return;
    }
    // The form is refreshed only when the hook reports true; after a cancelled restore the row and
    // the form stay as they were.
    if (run(this, &runs, m_pSet))
        ShowStoredRow();
    runs.Close();
}

// The form is checked but not stored. Both sets are opened before the guard, and both stay open
// while the dialog works with them.
void CVantrelView::OnBatchCreate()
{
    const auto& run = GetMainViewHooks().runBatchCreateDialog;
    if (!run || !ValidateWorkingSet())
        return;
    CRunSaveViewSet joined(ProjectDatabase());
    joined.Open(Recordset::dynaset, kRunsViewSql);
    CRunsSet runs(ProjectDatabase());
    runs.Open();
    NoSaveOnDeactivate noSave(m_bSaveOnDeactivate);
    // With no saved runs there is nothing to put in a batch, so the message takes the place of the
    // dialog.
    if (joined.IsEOF())
        Message(NoRunsText(kNoRunsForBatch, ProjectDatabase()));
    else
        run(this, m_pSet, &joined, &runs);
}

void CVantrelView::OnBatchManage()
{
    const auto& run = GetMainViewHooks().runBatchManageDialog;
    if (!run || !ValidateWorkingSet())
        return;
    CBatchSet batches(ProjectDatabase());
    batches.m_strSort = QStringLiteral("[batchID]");
    batches.Open(Recordset::dynaset, QStringLiteral("SELECT * FROM vtlBatch"));
    NoSaveOnDeactivate noSave(m_bSaveOnDeactivate);
    if (batches.IsEOF()) {
        Message(kNoBatches);
        return;
    }
    run(this, &batches, m_pSet);
    // A batch leaves the last run's working set in the row: show it, so the
    // form does not write its old values back.
    ShowStoredRow();
}

void CVantrelView::ShowStoredRow()
{
    // Going to the position the set already has fetches the row again, which brings in values that
    // the dialog or batch wrote to the database. Positions count from 1, so a value of 0 or less
    // means there is no current row to fetch.
    const long row = m_pSet->GetAbsolutePosition();
    if (row > 0)
        m_pSet->SetAbsolutePosition(row);
    // The flag covers all three refill steps and is lowered after them. The form comes first, then
    // the list, and the selection last, because it needs both.
    m_bSkipGridStore = true;
    FormFromRow();
    FillSIGStationList();
    OnSelchangeSIGStation();
    m_bSkipGridStore = false;
    // Loading the selection picks years inside the data years; the row's
    // own years are what was restored.
    if (!m_pSet->IsFieldNull(&m_pSet->m_StartYear))
        m_pStartYear->setText(QString::number(m_pSet->m_StartYear));
    // A null year leaves the text that the selection put there. If the row holds 1998 and the data
    // begin in 2005, the selection may show 2005, and these lines put 1998 back.
    if (!m_pSet->IsFieldNull(&m_pSet->m_EndYear))
        m_pEndYear->setText(QString::number(m_pSet->m_EndYear));
}

void CVantrelView::OnBatchSavedRunMaintenance()
{
    const auto& run = GetMainViewHooks().runSavedRunMaintenance;
    auto* doc = qobject_cast<CProjectDoc*>(GetDocument());
    if (!run || !doc || !ValidateWorkingSet())
        return;
    NoSaveOnDeactivate noSave(m_bSaveOnDeactivate);
    // The project's setting goes to the database first, so the dialog starts from the current
    // value; a missing stored value counts as 0.
    WriteRunSaveOn(ProjectDatabase(), doc->Project().m_bRunSaveOn);
    if (!run(this, ProjectDatabase(), m_pSet, ReadRunSaveOn(ProjectDatabase()).value_or(0)))
        return;
    // Only an accepted dialog gets this far. The setting is read back from the database, and if
    // none is found the project keeps the one it has.
    if (const std::optional<int> on = ReadRunSaveOn(ProjectDatabase()))
        doc->Project().m_bRunSaveOn = *on;
}

// Unlike the other batch commands this one stores the form first, so the batch starts from the
// values on the screen, and it leaves the save-on-deactivate flag alone.
void CVantrelView::OnBatchInteractive()
{
    const auto& run = GetMainViewHooks().runQuickBatchDialog;
    if (run && CheckAndStore())
        run(this, ProjectDatabase(), m_pSet);
}
