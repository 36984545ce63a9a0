/*
 * Builds and runs the form in which a project's working set is edited: a station or SIG, years,
 * season, period length and a grid of station rows. The constructor places the controls and binds
 * the commands; OnInitialUpdate then takes the record set from the document, opens it and fills
 * the form. Choosing another entry stores the grid's edits before the new rows and data years are
 * loaded. Commands that hand over to other windows go through a shared table of hooks, and the
 * fire risk export first checks and stores the entries. While m_pSet is null, saving and loading
 * do nothing.
 */
#include "shell/ui/CVantrelView.h"

#include "database/CVantrelSet.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/Document.h"
#include "platform/ui/MessageBox.h"
#include "platform/draw/WaitCursor.h"
#include "shell/CVantrelApp.h"
#include "shell/FriskExportOptions.h"
#include "database/common/DateWeatherHelpers.h"
#include "shell/ui/BuddySpin.h"
#include "shell/ui/CProjectDoc.h"
#include "shell/ui/MainViewHooks.h"
#include "shell/ui/CommandIds.h"
#include "shell/MainViewCommands.h"
#include "shell/ReportCommand.h"
#include "shell/WorkingSetForm.h"

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_WEATHER_CLIMATOLOGY = 32771;
constexpr int ID_DATA_SIGS = 32772;
constexpr int ID_DATA_IMPORT = 32773;
constexpr int ID_WEATHER_KETRION = 32854;

// The shown text is also data: OnFileSave hands it to StoreWorkingSet, and FormFromRow finds the
// stored month again by its beginning. Translated names would no longer match stored ones.
// ReadCheck passes the position instead, with January as 0.
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
// The order matters to FindPrefix, which takes the first match: a stored "1" must meet "1" before
// "10" and "15", and "2" must come before "28 (Monthly)". A stored "28" finds the last item, index
// 11.
const char* const kPeriods[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "15",
                                "28 (Monthly)"};

// Dialog units of the form's font to pixels.
class Dlu
{
public:
    explicit Dlu(const QWidget& w)
    {
        const QFontMetrics fm(w.font());
        // The average width of the 52 letters stands for 4 horizontal units and the font height
        // for 8 vertical ones. With 8 and 16 pixels, a box of 125 by 14 units becomes 250 by 28
        // pixels, so the layout grows with the font.
        m_x = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
        m_y = fm.height();
    }
    QRect operator()(int x, int y, int w, int h) const
    {
        return QRect(X(x), Y(y), X(w), Y(h));
    }
    int X(int v) const { return qRound(v * m_x / 4.0); }
    int Y(int v) const { return qRound(v * m_y / 8.0); }

private:
    double m_x, m_y;
};

// Hands the widget back with its own type, so one expression can create, place and keep it. The
// parent given at creation owns it.
template <class W> W* Place(W* w, const QRect& r)
{
    w->setGeometry(r);
    return w;
}

// The first item that begins with text; -1 for an empty text or none.
int FindPrefix(const QComboBox* combo, const QString& text)
{
    // Every item begins with an empty text, so without this test an empty field would select the
    // first item instead of none.
    if (text.isEmpty())
        return -1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(text))
            return i;
    return -1;
}

} // namespace

MainViewHooks& GetMainViewHooks()
{
    // One table for the whole program, made on the first call, so it can be filled whatever the
    // order of start-up. Callers get a reference and see hooks added later.
    static MainViewHooks hooks;
    return hooks;
}

CVantrelView::CVantrelView(QWidget* parent) : View(parent)
{
    setObjectName(QStringLiteral("101"));
    // A database error ends a command with its message.
    auto guardedCall = [this](auto fn) {
        // std::invoke accepts a member function or a lambda taking the view, so both kinds of
        // handler share this wrapper. The catch also keeps the exception from travelling through
        // Qt's event dispatch, which does not support that.
        return [this, fn] {
            try {
                std::invoke(fn, this);
            } catch (const DbException& e) {
                ReportDBException(e);
            }
        };
    };
    const Dlu d(*this);
    auto label = [&](const char* text, const QRect& r) {
        Place(new QLabel(QString::fromLatin1(text), this), r);
    };
    auto group = [&](const char* text, const QRect& r) {
        auto* g = Place(new QGroupBox(QString::fromLatin1(text), this), r);
        // Sent to the bottom so that the controls inside its rectangle stay on top and reachable.
        // Each later group goes beneath the earlier ones, which is why the first, outer frame ends
        // up above the others.
        g->lower();
        return g;
    };
    // The frame around the form's groups lies over them: it lets the mouse
    // through, so the Data Years group shows its tip.
    group("Active Working Set Definition", d(7, 43, 421, 108))->setAttribute(Qt::WA_TransparentForMouseEvents);
    group("SIG/Station", d(20, 53, 131, 26));
    group("Annual Filter (Time of Year)", d(163, 51, 143, 60));
    group("Analysis Period Length (Days)", d(19, 121, 131, 24));
    m_pDataYears = group("Data Years", d(19, 79, 132, 31));

    label("Database Name:", d(7, 7, 58, 8));
    m_pDatabaseName = Place(new QLineEdit(this), d(67, 5, 361, 12));
    m_pDatabaseName->setReadOnly(true);
    label("Description:", d(7, 25, 50, 8));
    m_pDescription = Place(new QLineEdit(this), d(66, 23, 361, 12));

    m_pSIGStation = Place(new QComboBox(this), d(23, 62, 125, 14));
    m_pStartYear = Place(new QLineEdit(this), d(24, 91, 39, 13));
    m_pStartYearSpin = Place(new BuddySpin(m_pStartYear, this), d(63, 91, 11, 13));
    label("thru", d(77, 94, 16, 8));
    m_pEndYear = Place(new QLineEdit(this), d(95, 91, 40, 13));
    m_pEndYearSpin = Place(new BuddySpin(m_pEndYear, this), d(135, 91, 11, 13));

    label("Month", d(199, 59, 24, 8));
    label("Day", d(262, 59, 20, 8));
    m_pStartMonth = Place(new QComboBox(this), d(168, 69, 72, 14));
    m_pStartDay = Place(new QLineEdit(this), d(257, 70, 30, 13));
    m_pStartDaySpin = Place(new BuddySpin(m_pStartDay, this), d(287, 70, 9, 13));
    label("thru", d(241, 83, 16, 8));
    m_pEndMonth = Place(new QComboBox(this), d(168, 93, 72, 14));
    m_pEndDay = Place(new QLineEdit(this), d(257, 93, 30, 13));
    m_pEndDaySpin = Place(new BuddySpin(m_pEndDay, this), d(287, 93, 9, 13));
    for (const char* m : kMonths) {
        m_pStartMonth->addItem(QString::fromLatin1(m));
        m_pEndMonth->addItem(QString::fromLatin1(m));
    }
    for (QLineEdit* box : {m_pStartYear, m_pEndYear, m_pStartDay, m_pEndDay})
        TypeWholeNumber(box);

    m_pPeriod = Place(new QComboBox(this), d(27, 130, 59, 14));
    for (const char* p : kPeriods)
        m_pPeriod->addItem(QString::fromLatin1(p));
    m_pFireAssociations = Place(new QPushButton(QStringLiteral("Fire Associations"), this),
                                d(165, 127, 74, 14));
    // Read once, so this hook must be in place before the view is built. The menu command for the
    // same window asks the hook again at each update.
    m_pFireAssociations->setEnabled(bool(GetMainViewHooks().runFireAssociations));
    connect(m_pFireAssociations, &QPushButton::clicked, this, guardedCall(&CVantrelView::OnFireAssociations));
    m_pForceRecompute =
        Place(new QCheckBox(QStringLiteral("Force NFDRS4 Recompute"), this), d(284, 121, 115, 10));
    m_pUseDailyExtremes =
        Place(new QCheckBox(QStringLiteral("Use Daily Extremes"), this), d(284, 136, 90, 10));
    label("SIG/Station Metadata:", d(7, 153, 101, 8));
    m_pGridPlaceholder = Place(new QLabel(QStringLiteral("Grid"), this), d(7, 163, 421, 68));

    setMinimumSize(d.X(435), d.Y(239));
    resize(d.X(435), d.Y(239));

    // The two switches are the program's, not the project's.
    connect(m_pForceRecompute, &QCheckBox::toggled, this,
            [](bool on) { theApp.m_bForceNFDRS4Recompute = on ? 1 : 0; });
    connect(m_pUseDailyExtremes, &QCheckBox::toggled, this,
            [](bool on) { theApp.m_bUseDailyExtremes = on ? 1 : 0; });
    // activated comes only from a choice by the user. Filling the list or setting its index in
    // code does not start a store and reload.
    connect(m_pSIGStation, &QComboBox::activated, this, [this] {
        try {
            OnSelchangeSIGStation();
        } catch (const DbException& e) {
            ReportDBException(e);
        }
    });

    auto guarded = guardedCall;
    // Needs no wrapper because OnFileSave catches database errors itself. Its result, dropped
    // here, matters to CheckAndStore.
    OnCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
    OnCommand(ID_WEATHER_CLIMATOLOGY, guarded(&CVantrelView::OnWeatherClimatology));
    CmdTarget::OnUpdate(ID_WEATHER_CLIMATOLOGY,
             [](CmdUI& ui) { ui.Enable(bool(GetMainViewHooks().makeClimatologyDoc)); });
    OnCommand(ID_DATA_IMPORT, guarded(&CVantrelView::OnDataImport));
    CmdTarget::OnUpdate(ID_DATA_IMPORT, [](CmdUI& ui) { ui.Enable(bool(GetMainViewHooks().runImportDialog)); });
    OnCommand(ID_DATA_SIGS, guarded(&CVantrelView::OnDataSIGs));
    CmdTarget::OnUpdate(ID_DATA_SIGS, [](CmdUI& ui) { ui.Enable(bool(GetMainViewHooks().runSIGDialog)); });
    OnCommand(ID_WEATHER_KETRION, [this] { OnWeatherKetrion(); });

    // Commands handing over to other windows: enabled once their window is in.
    auto hooked = [&](int id, auto fn, auto has) {
        // Binds the handler and its enabling test together. The test runs on the live hook table
        // at each update, so a command becomes available as soon as its window is registered.
        OnCommand(id, guarded(fn));
        CmdTarget::OnUpdate(id, [has](CmdUI& ui) { ui.Enable(has(GetMainViewHooks())); });
    };
    hooked(Cmd::DailyListing, &CVantrelView::OnDailyListing, [](const MainViewHooks& h) {
        return h.runListingDialog && h.showDailyListing && HasClimCompiler();
    });
    hooked(Cmd::FireRiskExport, &CVantrelView::OnFireRiskExport,
           [](const MainViewHooks& h) { return h.runFriskExportDialog && h.runFireRiskExport; });
    hooked(Cmd::DataStations, &CVantrelView::OnStations,
           [](const MainViewHooks& h) { return bool(h.runStationsDialog); });
    hooked(Cmd::DataAgencies, &CVantrelView::OnAgencies,
           [](const MainViewHooks& h) { return bool(h.runAgenciesDialog); });
    hooked(Cmd::ViewAllObs, [](CVantrelView* v) { v->OnViewObservations(0); },
           [](const MainViewHooks& h) { return bool(h.showObservations); });
    hooked(Cmd::ViewDailyObs, [](CVantrelView* v) { v->OnViewObservations(1); },
           [](const MainViewHooks& h) { return bool(h.showObservations); });
    hooked(Cmd::ViewNfdrs2016Inputs, [](CVantrelView* v) { v->OnViewObservations(2); },
           [](const MainViewHooks& h) { return bool(h.showNfdrs2016Inputs); });
    hooked(Cmd::FireAssociations, &CVantrelView::OnFireAssociations,
           [](const MainViewHooks& h) { return bool(h.runFireAssociations); });
    hooked(Cmd::GsiCurrent, [](CVantrelView* v) { v->OnGsiOptions(false); },
           [](const MainViewHooks& h) { return bool(h.runGsiOptions); });
    hooked(Cmd::GsiDefaults, [](CVantrelView* v) { v->OnGsiOptions(true); },
           [](const MainViewHooks& h) { return bool(h.runGsiOptions); });
    hooked(Cmd::CustomYearlyInit, &CVantrelView::OnCustomYearlyInit,
           [](const MainViewHooks& h) { return bool(h.runCustomInitsDialog); });
    hooked(Cmd::UserVarsView, &CVantrelView::OnViewUserVariables,
           [](const MainViewHooks& h) { return bool(h.runUserVarBrowser); });
    hooked(Cmd::FireDangerProjections, &CVantrelView::OnFireDangerProjections,
           [](const MainViewHooks& h) { return h.openProjections && HasClimCompiler(); });
    // The SOW dialogs need hourly data as well.
    OnCommand(Cmd::SowThresholds, guarded(&CVantrelView::OnSowThresholds));
    CmdTarget::OnUpdate(Cmd::SowThresholds, [this](CmdUI& ui) {
        // The hourly test follows only when the dialog exists, so missing hourly data is not given
        // as the reason when the window itself is absent. Both states can change while the view
        // lives, so they are read at each update.
        ui.Enable(static_cast<bool>(GetMainViewHooks().runSowThresholdsDialog));
        if (ui.m_bEnabled)
            ui.EnableOr(m_bHourlyDataAvailable != 0, HourlyUnavailableReason(ChosenEntry()));
    });
    OnCommand(Cmd::SowOptions, guarded(&CVantrelView::OnSowOptions));
    CmdTarget::OnUpdate(Cmd::SowOptions, [this](CmdUI& ui) {
        ui.Enable(static_cast<bool>(GetMainViewHooks().runSowOptionsDialog));
        if (ui.m_bEnabled)
            ui.EnableOr(m_bHourlyDataAvailable != 0, HourlyUnavailableReason(ChosenEntry()));
    });
    OnCommand(Cmd::SowRecalculate, guarded(&CVantrelView::OnRecalculateSrSow));
    // Offered whatever hooks are set and whether or not the entry has hourly data, unlike the two
    // SOW dialogs above.
    CmdTarget::OnUpdate(Cmd::SowRecalculate, [](CmdUI& ui) { ui.Enable(true); });

    ConnectReportCommands();

    // textEdited is raised by typing but not by setText, so the years and days filled in by the
    // code are not checked and raise no messages.
    connect(m_pStartYear, &QLineEdit::textEdited, this, [this] { OnChangeYear(true); });
    connect(m_pEndYear, &QLineEdit::textEdited, this, [this] { OnChangeYear(false); });
    connect(m_pStartDay, &QLineEdit::textEdited, this, [this] { OnChangeDay(true); });
    connect(m_pEndDay, &QLineEdit::textEdited, this, [this] { OnChangeDay(false); });
    connect(m_pPeriod, &QComboBox::activated, this, [this] { m_bWorkingSetChanged = true; });
}

CVantrelView::~CVantrelView()
{
    // An open projections window closes as the user would close it.
    if (m_pProjectionsWnd)
        m_pProjectionsWnd->close();
}

// Null until OnInitialUpdate has found the record set; the database belongs to that set and is
// only lent here.
Database* CVantrelView::ProjectDatabase() const
{
    return m_pSet ? m_pSet->m_pDatabase : nullptr;
}

// Index -1 means nothing is chosen and gives an empty string.
QString CVantrelView::ChosenEntry() const
{
    return m_pSIGStation->currentIndex() >= 0 ? m_pSIGStation->currentText() : QString();
}

void CVantrelView::OnInitialUpdate()
{
    auto* doc = qobject_cast<CProjectDoc*>(GetDocument());
    if (!doc || !doc->Project().m_pMainSet)
        return;
    // A borrowed pointer: the document's project keeps ownership, so the set must outlive the
    // view's use of it.
    m_pSet = doc->Project().m_pMainSet.get();
    const QFileInfo file(m_pSet->m_pDatabase->GetDatabaseName());
    // Only the last suffix is cut: /data/north.fork.vtdb is shown as /data/north.fork, with the
    // separators of the platform.
    m_strDatabaseName = QDir::toNativeSeparators(file.absolutePath() + QLatin1Char('/') +
                                                 file.completeBaseName());
    try {
        // The set belongs to the document and may already be open, in which case its current row
        // is used as it stands.
        if (!m_pSet->IsOpen()) {
            WaitCursor wait;
            m_pSet->Open();
        }
        FormFromRow();
        m_stationGrid.AttachGrid(m_pGridPlaceholder);
        m_stationGrid.m_pDatabase = ProjectDatabase();
        m_stationGrid.SetOwner(this);
        // FormFromRow has just filled these boxes. They are emptied again so that ShowDataYears
        // gives the year pickers no typed text, only the stored years. With no entry selected they
        // stay empty.
        m_pStartYear->clear();
        m_pEndYear->clear();
        // A wide range to begin with; ShowDataYears narrows both spins to the years found for the
        // entry.
        m_pStartYearSpin->SetRange(1900, 2099);
        m_pEndYearSpin->SetRange(1900, 2099);
        m_pStartDaySpin->SetRange(1, 31);
        m_pEndDaySpin->SetRange(1, 31);
        // The list must be filled and its selection set first, because loading starts from the
        // chosen entry.
        FillSIGStationList();
        LoadInitialSelection();
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    doc->SetTitle(doc->GetTitle() + QStringLiteral(" - Working Set"));
    // The frame fits the form once it is placed and shown.
    QTimer::singleShot(0, this, [this] {
        // Keeps the frame's border and title and swaps the inner size for the form's: a frame of
        // 500 by 400 around 480 by 360, with a minimum of 700 by 480, becomes 720 by 520. Naming
        // the view as context drops the call if the view is gone by then.
        if (ChildFrame* frame = GetParentFrame(); frame && frame->widget())
            frame->resize(frame->size() - frame->widget()->size() + minimumSize());
    });
    // Taken after the grid has replaced its placeholder. These sizes are the floor in resizeEvent,
    // which leaves the grid alone while either is zero.
    m_nGridWidth = m_stationGrid.width();
    m_nGridHeight = m_stationGrid.height();
    // Filling the form is not an edit, so the flag is cleared last.
    m_bWorkingSetChanged = false;
}

void CVantrelView::FormFromRow()
{
    m_pDatabaseName->setText(m_strDatabaseName);
    // The field is taken by reference because IsFieldNull knows a field by its address; a copy
    // would not be recognised. A null field shows an empty box, not a number.
    auto number = [&](QLineEdit* edit, long& field) {
        edit->setText(m_pSet->IsFieldNull(&field) ? QString() : QString::number(field));
    };
    number(m_pStartYear, m_pSet->m_StartYear);
    number(m_pEndYear, m_pSet->m_EndYear);
    number(m_pStartDay, m_pSet->m_StartDay);
    number(m_pEndDay, m_pSet->m_EndDay);
    m_pDescription->setText(m_pSet->m_Description);
    m_pStartMonth->setCurrentIndex(FindPrefix(m_pStartMonth, m_pSet->m_StartMonth));
    m_pEndMonth->setCurrentIndex(FindPrefix(m_pEndMonth, m_pSet->m_EndMonth));
    m_pPeriod->setCurrentIndex(FindPrefix(m_pPeriod, m_pSet->m_PeriodLength));
    m_pForceRecompute->setChecked(theApp.m_bForceNFDRS4Recompute != 0);
    m_pUseDailyExtremes->setChecked(theApp.m_bUseDailyExtremes != 0);
}

bool CVantrelView::OnFileSave()
{
    if (!m_pSet)
        return false;
    try {
        // The grid goes first, so station edits are kept even when the working set has no row or
        // its entries are refused below.
        StoreStationGrid();
        // A project whose working set has no row has nothing to store into.
        if (m_pSet->IsEOF() || m_pSet->IsBOF())
            return false;
        WorkingSetEntries f;
        f.description = m_pDescription->text();
        f.startYear = m_pStartYear->text();
        f.endYear = m_pEndYear->text();
        f.startDay = m_pStartDay->text();
        f.endDay = m_pEndDay->text();
        f.startMonth = m_pStartMonth->currentText();
        f.endMonth = m_pEndMonth->currentText();
        f.periodLength = m_pPeriod->currentText();
        f.entry = ChosenEntry();
        bool changed = false;
        // An empty answer means the row was accepted. A refusal is shown and returns false, so a
        // command that needs stored values stops there.
        const QString refused = StoreWorkingSet(*m_pSet, f, &changed);
        if (!refused.isEmpty()) {
            AppMessageBox(refused, MsgButtons::Ok, MsgIcon::Exclamation, this);
            return false;
        }
        if (changed)
            m_bWorkingSetChanged = true;
        return true;
    } catch (const DbException& e) {
        ReportDBException(e);
        return false;
    }
}

void CVantrelView::OnActivateView(bool bActivate, View* pActivateView, View* pDeactiveView)
{
    // The result is not used: a refused entry shows its message, but the change of window goes on.
    if (!bActivate && m_bSaveOnDeactivate)
        OnFileSave();
    // The folder of whichever project window is now active, whatever the
    // order in which the two windows hear of it.
    CProjectDoc* doc = qobject_cast<CProjectDoc*>(GetDocument());
    // Both the view being left and the one being entered may run this, so each takes the folder
    // from the activated view and the order makes no difference. When that is no view of this
    // class, this view's own document is used.
    if (auto* active = qobject_cast<CVantrelView*>(pActivateView))
        doc = qobject_cast<CProjectDoc*>(active->GetDocument());
    if (doc && !doc->Project().m_strDbDir.isEmpty())
        theApp.m_strDataDir = doc->Project().m_strDbDir;
    View::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CVantrelView::OnSelchangeSIGStation()
{
    // The grid still holds the former entry's rows, and LoadSelection replaces them, so unsaved
    // edits must be written now. The skip flag holds for one change only.
    if (!m_bSkipGridStore)
        StoreStationGrid();
    m_bSkipGridStore = false;
    LoadSelection();
}

void CVantrelView::LoadInitialSelection() { LoadSelection(); }

void CVantrelView::LoadSelection()
{
    if (!m_pSet)
        return;
    if (m_pSIGStation->currentIndex() >= 0) {
        WaitCursor wait;
        // The flag still describes the former entry. Cleared before loading, it cannot leave the
        // SOW commands enabled for the new one if the database throws.
        m_bHourlyDataAvailable = 0;
        m_stationGrid.SetRows(LoadStationRows(ProjectDatabase(), ChosenEntry()));
    }
    m_stationGrid.ShowModelColumns();
    m_stationGrid.RedrawAll();
    EnableModelSwitches();
    ShowDataYears(ShownFuelModels());
}

void CVantrelView::StoreStationGrid()
{
    if (!m_pSet || m_stationGrid.GetNumberRows() == 0)
        return;
    WaitCursor wait;
    // Only the rows are passed, not the chosen entry: during a change of selection the combo box
    // already names the new entry while the grid holds the old rows.
    if (StoreStationRows(ProjectDatabase(), m_stationGrid.GetRows()))
        m_bWorkingSetChanged = true;
}

void CVantrelView::EnableModelSwitches()
{
    m_stationGrid.ApplyModelSwitches(m_pForceRecompute, m_pUseDailyExtremes);
    // The grid may have cleared the program's switches.
    m_pForceRecompute->setChecked(theApp.m_bForceNFDRS4Recompute != 0);
    // setChecked raises toggled when the state changes, and its handler writes the switch back;
    // since the value comes from theApp, that leaves it unchanged.
    m_pUseDailyExtremes->setChecked(theApp.m_bUseDailyExtremes != 0);
}

void CVantrelView::FillSIGStationList()
{
    if (!m_pSet)
        return;
    const SIGStationList list = BuildSIGStationList(ProjectDatabase(), m_pSet->m_SIGStation);
    m_pSIGStation->clear();
    for (const SIGStationItem& item : list.items)
        m_pSIGStation->addItem(item.text, item.data);
    // Adding to an empty combo box selects its first item by itself, so the index is set after
    // filling, also when it is -1. This raises no activated signal; the caller has to load the
    // entry.
    m_pSIGStation->setCurrentIndex(list.selected);
}

void CVantrelView::ShowDataYears(const ShownFuelModels& shown)
{
    if (m_pSIGStation->currentIndex() < 0 || !m_pSet)
        return;
    WaitCursor wait;
    m_bHourlyDataAvailable = 0;
    const QString entry = ChosenEntry();
    DataYears years;
    // Caught here rather than by the caller, so that after a database error the caption, ranges
    // and years are still set, from a default DataYears.
    try {
        years = FindDataYears(ProjectDatabase(), entry, shown);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    // A SIG entry leaves the flag at 0 even when hourly data was found; only a single station can
    // turn it on.
    if (!IsSIGEntry(entry) && years.hourlyAvailable)
        m_bHourlyDataAvailable = 1;
    m_pDataYears->setTitle(years.Caption());
    m_pDataYears->setToolTip(years.Tip());
    m_pStartYearSpin->SetRange(years.first, years.last);
    m_pEndYearSpin->SetRange(years.first, years.last);
    // Typed text, the stored year and its null state go in together, so the choice between them
    // and the data years is made in one place. The end year is handled alike.
    m_pStartYear->setText(QString::number(PickStartYear(
        m_pStartYear->text(), m_pSet->m_StartYear, m_pSet->IsFieldNull(&m_pSet->m_StartYear),
        years)));
    m_pEndYear->setText(QString::number(PickEndYear(
        m_pEndYear->text(), m_pSet->m_EndYear, m_pSet->IsFieldNull(&m_pSet->m_EndYear), years)));
}

WorkingSetCheck CVantrelView::ReadCheck() const
{
    WorkingSetCheck f;
    f.entryIndex = m_pSIGStation->currentIndex();
    f.startYear = m_pStartYear->text();
    f.endYear = m_pEndYear->text();
    // The end spin serves for both years because the two spins are always given the same range.
    // The combo indices beside it are -1 when nothing is chosen.
    m_pEndYearSpin->GetRange(f.yearLower, f.yearUpper);
    f.periodIndex = m_pPeriod->currentIndex();
    f.startMonthIndex = m_pStartMonth->currentIndex();
    f.endMonthIndex = m_pEndMonth->currentIndex();
    f.startDay = m_pStartDay->text();
    f.endDay = m_pEndDay->text();
    for (long row = 0; row < m_stationGrid.GetNumberRows(); ++row) {
        // Columns count from 0, and column 3 is left out. The order of the five texts must match
        // the station fields of WorkingSetCheck.
        f.stations.push_back({m_stationGrid.QuickGetText(0, row), m_stationGrid.QuickGetText(1, row),
                              m_stationGrid.QuickGetText(2, row), m_stationGrid.QuickGetText(4, row),
                              m_stationGrid.QuickGetText(5, row)});
    }
    return f;
}

bool CVantrelView::ValidateWorkingSet()
{
    // The leading :: picks the free function; the plain name would find this member, which takes
    // no arguments. An empty message means the entries are valid.
    const QString message = ::ValidateWorkingSet(ReadCheck());
    if (message.isEmpty())
        return true;
    AppMessageBox(message, MsgButtons::Ok, MsgIcon::None, this);
    return false;
}

void CVantrelView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    if (m_nGridWidth == 0 || m_nGridHeight == 0)
        return;
    // The grid fills the view below the form, never smaller than it began.
    const int top = m_stationGrid.y();
    // With a starting width of 700, a view 800 wide gives max(793, 707) - 7 = 786, leaving 7
    // pixels free on the right; a view 600 wide keeps the grid at 700. The height works alike,
    // counted from top.
    const int w = std::max(width() - 7, m_nGridWidth + 7) - 7;
    const int h = std::max(height() - 7, top + m_nGridHeight) - top;
    m_stationGrid.setGeometry(7, top, w, h);
}

bool CVantrelView::CheckAndStore()
{
    // Nothing is stored from here unless the check passes. OnFileSave alone, as on deactivation,
    // does not run this check.
    return ValidateWorkingSet() && OnFileSave();
}

void CVantrelView::Message(const QString& text)
{
    AppMessageBox(text, MsgButtons::Ok, MsgIcon::None, this);
}

void CVantrelView::OnFireRiskExport()
{
    const MainViewHooks& hooks = GetMainViewHooks();
    // CheckAndStore stands last, so a missing hook ends the command before any message or write.
    // Its success also proves m_pSet is not null, as OnFileSave fails without it.
    if (!hooks.runFriskExportDialog || !hooks.runFireRiskExport || !CheckAndStore())
        return;
    FriskExportOptions options;
    // Read from the record set just stored, not from the boxes, so the export starts from the same
    // values the project holds. Month names are turned into numbers.
    options.startYear = int(m_pSet->m_StartYear);
    options.endYear = int(m_pSet->m_EndYear);
    options.startMonth = MonthNameToNumber(m_pSet->m_StartMonth);
    options.startDay = int(m_pSet->m_StartDay);
    options.endMonth = MonthNameToNumber(m_pSet->m_EndMonth);
    options.endDay = int(m_pSet->m_EndDay);
    if (!hooks.runFriskExportDialog(this, m_pSet, options))
        return;
    hooks.runFireRiskExport(*m_pSet, options);
}

void CVantrelView::OnChangeYear(bool bStart)
{
    if (!m_pSet)
        return;
    int lower = 0, upper = 0;
    (bStart ? m_pStartYearSpin : m_pEndYearSpin)->GetRange(lower, upper);
    // Runs at each keystroke, so unfinished numbers arrive too: typing 1998 passes 1, 19, 199 and
    // 1998. The limits are read from the spin each time because they change with the entry.
    const QString message =
        YearCheckMessage((bStart ? m_pStartYear : m_pEndYear)->text(), bStart, lower, upper);
    if (!message.isEmpty())
        Message(message);
}

void CVantrelView::OnChangeDay(bool bStart)
{
    if (!m_pSet)
        return;
    // The month is not passed, so the day is judged by itself here; ReadCheck hands day and month
    // over together for the full check.
    const QString message = DayCheckMessage((bStart ? m_pStartDay : m_pEndDay)->text(), bStart);
    if (!message.isEmpty())
        Message(message);
}
