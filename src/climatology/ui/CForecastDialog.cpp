/*
 * Runs the projections window: days of weather are typed or prefilled in the upper grid, rated
 * into the lower grid from the state a climatology compile ended with, and then graphed or
 * reported. TakeCompile adopts a compile together with the inputs it was made from, and
 * CheckInputs later compares the project with those inputs. Differences, and edits in the weather
 * grid, are named in m_staleInputs until Recalculate rates again, after a Recompile when the
 * project's inputs changed. The button slots that work on the data run through Guarded, so that a
 * database error is shown rather than thrown into Qt. Closing goes through OnCancel, which removes
 * the saved state files and schedules the window's deletion.
 */
#include "climatology/ui/CForecastDialog.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/CClimCompiler.h"
#include "climatology/CPeriodStats.h"
#include "climatology/ui/CForcastGraphsDialog.h"
#include "climatology/ui/CForecastGrids.h"
#include "climatology/ui/CForecastOptionsDialog.h"
#include "database/CClimateSet.h"
#include "database/CVantrelSet.h"
#include "output/ui/CPeriodDoc.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/grid/GridCell.h"
#include "platform/text/CFormat.h"
#include "platform/time/DateTimeSpan.h"
#include "platform/ui/MessageBox.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/MainViewHooks.h"
#include "stations/StationEdits.h"

#include <QAbstractItemModel>
#include <QCloseEvent>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// With auto-default off, Enter pressed while editing a date or a cell does not set off one of
// these buttons.
QPushButton* Button(QWidget* parent, const char* text, const char* id)
{
    auto* b = new QPushButton(QLatin1String(text), parent);
    b->setObjectName(QLatin1String(id));
    b->setAutoDefault(false);
    return b;
}

// Replaces the time of day by 14:00, the same hour PickerDate gives the days of the weather grid.
DateTime At14(const DateTime& date)
{
    return DateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 14, 0, 0);
}

// A cell holding no number, set or typed, is blank: not a 0.
bool IsBlankCell(const GridCell& cell)
{
    if (cell.hasNumber)
        return false;
    // Typed text counts as a number when it begins with one: CStrtod leaves end at the start only
    // if it could read nothing. So "abc" and "" are blank, while "0" and "12 x" are not.
    const QByteArray bytes = cell.text.trimmed().toLatin1();
    char* end = nullptr;
    CStrtod(bytes.constData(), &end);
    return end == bytes.constData();
}

// m_staleInputs finds names by their text, so adding and removing this one must use the same
// words.
QString InputRecords()
{
    return QStringLiteral("the input records");
}

// The projection's start year as the first overlay line of its own graphs,
// when their years hold it: set in their engine's options only, so no other
// graph shows it, and whatever overlays the user chose for graphs come second.
void OverlayStartYear(CClimAnalysis& engine, int year)
{
    bool within = false;
    if (engine.m_pStats && !engine.m_pVarIndexes.empty() && engine.m_pStats->Has(engine.m_pVarIndexes.front())) {
        // The years are taken from the first graphed variable's first period. A first year of 1990
        // with 30 years holds 1990 to 2019, so 2020 is outside and the overlay year is set to 0.
        const CPeriodStats& first = (*engine.m_pStats)[engine.m_pVarIndexes.front()].front();
        within = year >= first.m_nFirstYear && year < first.m_nFirstYear + first.m_nYears;
    }
    CPDOptions& o = engine.m_pdOptions;
    o.m_nOverlayYear[0] = within ? year : 0;
    o.m_nOverlayColor[0] = 0xFF00FF;
    o.m_nOverlayWidth[0] = 1;
    o.m_nOverlayStyle[0] = 0;
}

} // namespace

// The scope is worked out once, at opening, so the projection keeps its station or SIG even if the
// working set is changed later. A null working set gives an empty scope.
CForecastDialog::CForecastDialog(QWidget* view, CVantrelSet* workingSet, std::unique_ptr<CClimAnalysis> engine,
                                 std::function<void()> onClosed)
    : QDialog(view), m_pView(view), m_pSet(workingSet), m_pEngine(std::move(engine)),
      m_onClosed(std::move(onClosed)), m_scope(workingSet ? ForecastScopeOf(*workingSet) : ForecastScope())
{
    setObjectName(QStringLiteral("256"));
    setProperty("helpPage", QStringLiteral("projections.html")); // the page F1 opens
    setWindowTitle(QStringLiteral("Fire Danger Projections"));
    setModal(false);

    m_pStartDate = new QDateEdit(this);
    m_pStartDate->setObjectName(QStringLiteral("1426"));
    m_pStartDate->setCalendarPopup(true);
    m_pOptions = Button(this, "Options >>>", "1336");
    m_pAddDay = Button(this, "Add Day", "1332");
    m_pRemoveDay = Button(this, "Remove Last Day", "1335");
    m_pCalculate = Button(this, "Calculate", "1337");
    m_pReports = Button(this, "Reports && Graphs", "1334");
    // Stays off until a Calculate has rated at least one day.
    m_pReports->setEnabled(false);
    m_pClose = Button(this, "Close", "2");
    m_pWxGrid = new FxWxCUG(this);
    m_pWxGrid->setObjectName(QStringLiteral("1039"));
    m_pVarGrid = new FxVarCUG(this);
    m_pVarGrid->setObjectName(QStringLiteral("1041"));

    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("Start Date:"), this));
    dateRow->addWidget(m_pStartDate);
    dateRow->addStretch();
    dateRow->addWidget(m_pOptions);
    auto* dayRow = new QHBoxLayout;
    dayRow->addWidget(new QLabel(QStringLiteral("Input Records:"), this));
    dayRow->addStretch();
    dayRow->addWidget(m_pAddDay);
    dayRow->addWidget(m_pRemoveDay);
    auto* calcRow = new QHBoxLayout;
    calcRow->addWidget(new QLabel(QStringLiteral("Calculated Output:"), this));
    m_pNoOutputs = new QLabel(
        QStringLiteral("No output columns are chosen: choose them under \"Options >>>\"."), this);
    m_pNoOutputs->setObjectName(QStringLiteral("NoOutputs"));
    m_pNoOutputs->setStyleSheet(QStringLiteral("color: #a00000;"));
    m_pUnrated = new QLabel(this);
    m_pUnrated->setObjectName(QStringLiteral("Unrated"));
    m_pUnrated->setStyleSheet(QStringLiteral("color: #a00000;"));
    m_pUnrated->setWordWrap(true);
    m_pUnrated->hide();
    m_pStale = new QLabel(this);
    m_pStale->setObjectName(QStringLiteral("Stale"));
    m_pStale->setStyleSheet(QStringLiteral("color: #a00000;"));
    m_pStale->setWordWrap(true);
    m_pStale->hide();
    calcRow->addSpacing(12);
    calcRow->addWidget(m_pNoOutputs);
    calcRow->addStretch();
    calcRow->addWidget(m_pCalculate);
    auto* endRow = new QHBoxLayout;
    endRow->addStretch();
    endRow->addWidget(m_pReports);
    endRow->addWidget(m_pClose);
    auto* top = new QVBoxLayout(this);
    top->addLayout(dateRow);
    top->addLayout(dayRow);
    top->addWidget(m_pWxGrid, 1);
    top->addWidget(m_pUnrated);
    top->addLayout(calcRow);
    top->addWidget(m_pStale);
    top->addWidget(m_pVarGrid, 1);
    top->addLayout(endRow);
    resize(980, 620);

    connect(m_pAddDay, &QPushButton::clicked, this, [this] { Guarded(&CForecastDialog::OnAddDay); });
    connect(m_pRemoveDay, &QPushButton::clicked, this, [this] { Guarded(&CForecastDialog::OnRemoveLastDay); });
    connect(m_pOptions, &QPushButton::clicked, this, [this] { Guarded(&CForecastDialog::OnOptions); });
    connect(m_pCalculate, &QPushButton::clicked, this, [this] { Guarded(&CForecastDialog::OnCalculate); });
    connect(m_pReports, &QPushButton::clicked, this,
            [this] { Guarded(&CForecastDialog::OnReportsAndGraphs); });
    connect(m_pClose, &QPushButton::clicked, this, &CForecastDialog::OnCancel);
    // Typing a day's weather in (or blanking it) changes what is rated.
    connect(m_pWxGrid->model(), &QAbstractItemModel::dataChanged, this, [this] {
        UpdateUnratedNote();
        FollowInputRecords();
    });

    // Runs once the widgets exist, since it fills them, and before the listener is added: if it
    // throws, the destructor does not run and a registered listener would be left pointing at a
    // dead window.
    OnInitDialog();
    // A station edited elsewhere is heard of at once.
    m_nStationListener = AddStationWrittenListener([this](Database* db, const QString&) {
        // Writes to another open database say nothing about this projection's inputs.
        if (m_pEngine && db == m_pEngine->m_pDatabase)
            Guarded(&CForecastDialog::CheckInputs);
    });
}

// The listener captured this window, so it must be gone before the window is.
CForecastDialog::~CForecastDialog()
{
    RemoveStationWrittenListener(m_nStationListener);
}

// Runs a slot and shows a DbException instead of letting it pass through Qt's event loop. Whatever
// the slot had done before the throw stays done, so slots must order their steps with that in
// mind.
void CForecastDialog::Guarded(void (CForecastDialog::*slot)())
{
    try {
        (this->*slot)();
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

void CForecastDialog::OnInitDialog()
{
    m_pWxGrid->Setup();
    m_pVarGrid->Setup();
    // The mark is read before the inputs: a write falling between the two then shows as a new mark
    // at the next CheckInputs instead of being missed.
    m_strReadMark = ProjectWriteMark(m_pEngine->m_pDatabase);
    TakeCompile(ReadForecastInputs(m_pEngine->m_pDatabase, m_scope));
    // The default date depends on the last data day, which TakeCompile has just set.
    m_pStartDate->setDate(DefaultStartDate());
    m_dtStart = PickerDate();

    m_options.Load(m_pEngine->m_pDatabase);
    ShowOutputColumns();
}

// The first projected day follows the last day with data: data ending on 31 August gives 1
// September. Without a valid last day it is today.
QDate CForecastDialog::DefaultStartDate() const
{
    const DateTime start = m_dtLastData.GetStatus() == DateTime::valid ? m_dtLastData + DateTimeSpan(1, 0, 0, 0)
                                                                       : DateTime::GetCurrentTime();
    return QDate(start.GetYear(), start.GetMonth(), start.GetDay());
}

// Makes m_pEngine's compile the base of the window. The inputs passed in must have been read
// before that compile, or a change made during it would be taken as already included.
void CForecastDialog::TakeCompile(std::vector<ForecastInput> inputs)
{
    Database* db = m_pEngine->m_pDatabase;
    // The compile's working set is the projection's own from here on: what
    // its reports list is of its station or SIG.
    if (m_pSet && m_pEngine->m_pWorkingSet == m_pSet)
        GiveEngineWorkingSet(*m_pEngine, ForecastWorkingSet(*m_pSet, m_scope));
    m_pEngine->GetLastDataDate(&m_dtLastData);
    const ForecastStation station = ReadForecastStation(db, m_scope.sigStation);
    m_bUse88 = station.use88 != 0;
    m_pWxGrid->ShowSeasonalColumns(m_bUse88);

    // Every station whose state a compile of this window saved goes at close.
    for (const QString& id : ForecastStationIDs(db, m_scope.sigStation))
        if (std::find(m_stateStations.begin(), m_stateStations.end(), id) == m_stateStations.end())
            m_stateStations.push_back(id);
    // These become the baseline CheckInputs compares with, so the changed flag can be dropped.
    m_inputs = std::move(inputs);
    m_bInputsChanged = false;

    // Each Calculate is handed this end state of the compile as its starting point for the
    // Canadian codes.
    m_canadianState.m_nLastJulian = m_pEngine->m_canadianEnd.m_nLastJulian;
    m_canadianState.m_nLastYear = m_pEngine->m_canadianEnd.m_nLastYear;
    m_canadianState.m_dFFMC = m_pEngine->m_canadianEnd.m_dFFMC;
    m_canadianState.m_dDMC = m_pEngine->m_canadianEnd.m_dDMC;
    m_canadianState.m_dDC = m_pEngine->m_canadianEnd.m_dDC;
}

DateTime CForecastDialog::PickerDate() const
{
    const QDate d = m_pStartDate->date();
    return DateTime(d.year(), d.month(), d.day(), 14, 0, 0);
}

QString CForecastDialog::DateText(const DateTime& date) const
{
    return QLocale().toString(QDate(date.GetYear(), date.GetMonth(), date.GetDay()), QLocale::ShortFormat);
}

void CForecastDialog::ShowOutputColumns()
{
    const std::vector<int>& ids = m_options.m_outputVarIDs;
    bool anyShown = false;
    // Column 0 is the date and is left alone; only the output columns follow the chosen VarIDs.
    for (int c = 1; c < FxVarCUG::kCols; ++c) {
        const bool shown = std::find(ids.begin(), ids.end(), ForecastOutputVarID(c)) != ids.end();
        m_pVarGrid->SetColumnShown(c, shown);
        anyShown = anyShown || shown;
    }
    m_pVarGrid->LayOutColumns();
    m_pNoOutputs->setVisible(!anyShown);
}

// Value c goes to grid column c + 1, behind the date. Blank values are skipped, not cleared, so
// the row should be a newly appended one.
void CForecastDialog::SetWxRow(long row, const ForecastWxRow& values)
{
    // A value the record does not have stays a blank cell.
    for (int c = 0; c < kFxWxValues; ++c)
        if (!values.blank[size_t(c)])
            m_pWxGrid->QuickSetNumber(c + 1, row, values.values[size_t(c)]);
}

// Reads the weather from the grid itself, typed cells included. Each value comes with a blank
// flag, and readers must look at the flag because the number alone cannot tell an empty cell from
// a real 0.
std::vector<ForecastWxRow> CForecastDialog::WeatherRows() const
{
    std::vector<ForecastWxRow> rows(size_t(m_pWxGrid->GetNumberRows()));
    for (size_t r = 0; r < rows.size(); ++r) {
        GridCell cell;
        m_pWxGrid->GetCell(0, long(r), cell);
        rows[r].date = cell.date;
        for (int c = 0; c < kFxWxValues; ++c) {
            m_pWxGrid->GetCell(c + 1, long(r), cell);
            rows[r].values[size_t(c)] = cell.GetNumber();
            rows[r].blank[size_t(c)] = IsBlankCell(cell);
        }
    }
    return rows;
}

// A day counts as rated when at least one output cell holds a number, which matches Recalculate
// leaving the cells of an unrated day empty.
std::vector<ForecastOutRow> CForecastDialog::OutputRows() const
{
    std::vector<ForecastOutRow> rows(size_t(m_pVarGrid->GetNumberRows()));
    for (size_t r = 0; r < rows.size(); ++r) {
        GridCell cell;
        m_pVarGrid->GetCell(0, long(r), cell);
        rows[r].date = cell.date;
        rows[r].rated = false;
        for (int c = 0; c < kFxOutputs; ++c) {
            m_pVarGrid->GetCell(c + 1, long(r), cell);
            rows[r].values[size_t(c)] = cell.GetNumber();
            rows[r].rated = rows[r].rated || !IsBlankCell(cell);
        }
    }
    return rows;
}

void CForecastDialog::OnAddDay()
{
    // The count before appending is also the new day's offset: with 10 June picked and three rows
    // present, the new row is 13 June.
    const long n = m_pWxGrid->GetNumberRows();
    const DateTime picked = PickerDate();
    if (n == 0)
        m_dtStart = picked;
    ForecastWxRow day;
    day.date = picked + DateTimeSpan(n, 0, 0, 0);
    const long row = m_pWxGrid->AppendRow();
    m_pWxGrid->QuickSetDate(0, row, day.date, DateText(day.date));
    QString blankReason;
    // Type 0 copies the last data day into the first row and the previous row into later ones;
    // type 2 fills from percentiles; any other type leaves the day blank for typing.
    switch (m_options.AddType) {
    case 0:
        if (n == 0) {
            if (FillFromLastDataDay(*m_pEngine, m_dtLastData, day))
                SetWxRow(row, day);
            else
                blankReason = QStringLiteral("no weather compiled for the last data day");
        } else {
            // A blank stays blank: copied as 0 it would be rated as 0.
            for (int c = 1; c <= kFxWxValues; ++c) {
                GridCell cell;
                m_pWxGrid->GetCell(c, n - 1, cell);
                if (!IsBlankCell(cell))
                    m_pWxGrid->QuickSetNumber(c, row, cell.GetNumber());
            }
        }
        break;
    case 2: {
        const PercentileFill fill = FillFromPercentiles(*m_pEngine, m_options, day);
        if (fill == PercentileFill::Filled)
            SetWxRow(row, day);
        else
            blankReason = NoHistoryReason(fill);
        break;
    }
    default:
        break;
    }
    // m_blankReasons runs parallel to the grid rows. Sizing it to n first puts the new entry at
    // index n, the new row, even when the entry is empty. The note below reads both, so it comes
    // after.
    m_blankReasons.resize(size_t(n));
    m_blankReasons.push_back(blankReason);
    m_pWxGrid->RedrawAll();
    UpdateUnratedNote();
    FollowInputRecords();
}

// With no output rows there is nothing to be out of date. Each name is listed once, however often
// its input changes.
void CForecastDialog::MarkOutputsStale(const QString& what)
{
    if (m_pVarGrid->GetNumberRows() == 0)
        return;
    if (!m_staleInputs.contains(what))
        m_staleInputs << what;
    ShowStaleNote();
}

// Compares the grid with m_ratedWeather, the rows the last calculation was given, and so can
// withdraw the remark as well as make it. Other stale inputs keep their place in the note.
void CForecastDialog::FollowInputRecords()
{
    if (m_pVarGrid->GetNumberRows() == 0)
        return;
    // Days back as they were calculated (an edit refused, a value typed
    // again) are no change.
    if (!RatedAlike(WeatherRows(), m_ratedWeather)) {
        MarkOutputsStale(InputRecords());
    } else if (m_staleInputs.removeAll(InputRecords()) > 0) {
        ShowStaleNote();
    }
}

void CForecastDialog::ShowStaleNote()
{
    if (m_staleInputs.isEmpty()) {
        m_pStale->hide();
        return;
    }
    // Names are joined by commas and the last comma becomes "and": three names read "a, b and c".
    QString names = m_staleInputs.join(QStringLiteral(", "));
    if (m_staleInputs.size() > 1)
        names.replace(names.lastIndexOf(QStringLiteral(", ")), 2, QStringLiteral(" and "));
    m_pStale->setText(QStringLiteral("The calculated output is older than its inputs: %1 changed since the last "
                                     "Calculate. Press Calculate to rate from them as they stand (Reports & "
                                     "Graphs calculates first).")
                          .arg(names));
    m_pStale->show();
}

// Looks for changes to the projection's inputs since its compile. The write mark is the quick
// test; the inputs are read and compared only when it has moved. Nothing is recompiled here, the
// change is only noted.
void CForecastDialog::CheckInputs()
{
    if (m_bClosing || !m_pEngine)
        return;
    // Nothing written to the project since the last look: nothing changed.
    Database* db = m_pEngine->m_pDatabase;
    const QString mark = ProjectWriteMark(db);
    if (mark == m_strReadMark)
        return;
    m_strReadMark = mark;
    const QStringList changed = ChangedForecastInputs(m_inputs, ReadForecastInputs(db, m_scope));
    if (changed.isEmpty())
        return;
    // Set even when no output is shown yet, so the first Calculate also recompiles. It stays set
    // until TakeCompile adopts a new compile.
    m_bInputsChanged = true;
    for (const QString& name : changed)
        MarkOutputsStale(name);
}

// Replaces the engine by one compiled from the project as it is now. On false the old engine stays
// in place and m_bInputsChanged stays set, so the next Calculate tries again.
bool CForecastDialog::Recompile()
{
    if (!m_pSet)
        return false;
    // Read before the compile: a change made meanwhile is seen at the next look.
    const QString mark = ProjectWriteMark(m_pEngine->m_pDatabase);
    std::vector<ForecastInput> inputs = ReadForecastInputs(m_pEngine->m_pDatabase, m_scope);
    // No state of the last compile is read should this one save none.
    DeleteForecastStateFiles(theApp.m_strDataDir, m_stateStations);
    std::unique_ptr<CVantrelSet> set = ForecastWorkingSet(*m_pSet, m_scope);
    std::unique_ptr<CClimAnalysis> engine = CompileForecast(*set);
    if (!engine)
        return false;
    GiveEngineWorkingSet(*engine, std::move(set));
    // Worked out before TakeCompile moves the last data day. If the picker still shows this date,
    // the user did not choose another, and the start may follow the data.
    const QDate followed = DefaultStartDate();
    m_pEngine = std::move(engine);
    m_strReadMark = mark;
    TakeCompile(std::move(inputs));
    // The days go on from the last data day as it stands now.
    if (m_pStartDate->date() == followed && DefaultStartDate() != followed) {
        m_pStartDate->setDate(DefaultStartDate());
        m_dtStart = PickerDate();
        // The rows keep their weather and only get new dates: if the start moves from 10 to 12
        // June, three rows become 12, 13 and 14 June.
        for (long row = 0; row < m_pWxGrid->GetNumberRows(); ++row) {
            const DateTime date = m_dtStart + DateTimeSpan(row, 0, 0, 0);
            m_pWxGrid->QuickSetDate(0, row, date, DateText(date));
        }
        m_pWxGrid->RedrawAll();
    }
    return true;
}

// Activation changes come on losing the focus as well as on gaining it; only gaining it calls for
// a look at the inputs.
void CForecastDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Back in this window: a station may have been edited meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_pEngine)
        Guarded(&CForecastDialog::CheckInputs);
}

// Rows and blank reasons are matched by position, so call this after both have been brought to the
// same length.
void CForecastDialog::UpdateUnratedNote()
{
    const QString note =
        UnratedDaysNote(WeatherRows(), m_blankReasons, m_bUse88, [this](const DateTime& d) { return DateText(d); });
    m_pUnrated->setText(note);
    m_pUnrated->setVisible(!note.isEmpty());
}

void CForecastDialog::OnRemoveLastDay()
{
    const long n = m_pWxGrid->GetNumberRows();
    if (n > 0)
        m_pWxGrid->DeleteRow(n - 1);
    // Without the lower bound of 0, a press on an empty grid would turn -1 into an enormous size.
    m_blankReasons.resize(size_t(std::max(0L, n - 1)));
    // Going from two days to one switches the button off, going from three to two does not; the
    // next Calculate sets it again.
    if (n - 1 <= 1)
        m_pReports->setEnabled(false);
    m_pWxGrid->RedrawAll();
    UpdateUnratedNote();
    FollowInputRecords();
}

void CForecastDialog::OnOptions()
{
    // The options dialog works on a copy, so Cancel leaves the current options untouched.
    CForecastOptions copy = m_options;
    CForecastOptionsDialog dlg(this, &copy, m_pEngine->m_pDatabase);
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_options = copy;
    ShowOutputColumns();
    // Saved last: should the database refuse, the new choices are already in force in this window.
    m_options.Save(m_pEngine->m_pDatabase);
}

// The result is not needed here, as Recalculate shows a failed rating itself; Guarded takes slots
// without a return value.
void CForecastDialog::OnCalculate()
{
    Recalculate();
}

// Rates every day of the weather grid anew. False means there is no fresh output to work with, and
// OnReportsAndGraphs then stops.
bool CForecastDialog::Recalculate()
{
    // The rating state is of the weather and records as they stand.
    CheckInputs();
    // Comes before anything is cleared, so a recompile that fails leaves the earlier output and
    // its stale note on show.
    if (m_bInputsChanged && !Recompile())
        return false;
    WaitCursor wait;
    // The old rows go before the rating starts, so a failure leaves an empty grid and not figures
    // from other weather.
    m_pVarGrid->SetNumberRows(0);
    m_staleInputs.clear();
    m_pStale->hide();
    std::vector<ForecastOutRow> outputs;
    QString error;
    // Kept as a member because FollowInputRecords later measures edits against exactly these rows.
    m_ratedWeather = WeatherRows();
    if (!CalculateForecast(m_pEngine->m_pDatabase, theApp.m_strDataDir, m_scope.sigStation, m_canadianState,
                           m_ratedWeather, outputs, error)) {
        m_pReports->setEnabled(false);
        m_pVarGrid->RedrawAll();
        AppMessageBox(error, MsgButtons::Ok, MsgIcon::Stop, this);
        return false;
    }
    bool anyRated = false;
    for (const ForecastOutRow& out : outputs) {
        const long row = m_pVarGrid->AppendRow();
        m_pVarGrid->QuickSetDate(0, row, out.date, DateText(out.date));
        // A day not rated keeps blank cells.
        if (!out.rated)
            continue;
        anyRated = true;
        for (int c = 0; c < kFxOutputs; ++c)
            m_pVarGrid->QuickSetNumber(c + 1, row, out.values[size_t(c)]);
    }
    m_pVarGrid->RedrawAll();
    UpdateUnratedNote();
    // Nothing rated, nothing to report or graph.
    m_pReports->setEnabled(anyRated);
    return true;
}

void CForecastDialog::OnReportsAndGraphs()
{
    // Reports and graphs are of the inputs as they stand.
    CheckInputs();
    // The stale names cover both edited weather and changed project inputs, and Recalculate deals
    // with either.
    if (!m_staleInputs.isEmpty() && !Recalculate())
        return;
    std::vector<std::pair<QString, int>> available;
    // A hidden column has no width, so only shown outputs are offered. Row -1 is the heading row.
    for (int c = 1; c < FxVarCUG::kCols; ++c)
        if (m_pVarGrid->GetColWidth(c) > 0)
            available.emplace_back(m_pVarGrid->QuickGetText(c, -1), ForecastOutputVarID(c));
    CForcastGraphsDialog choose(this, available);
    if (choose.exec() != QDialog::Accepted)
        return;

    if (!choose.m_varIndexes.empty() && m_pSet) {
        Database* db = m_pEngine->m_pDatabase;
        // The graphs get an engine of their own, since their document will own it and may outlive
        // this window; m_pEngine stays with the projection.
        auto engine = std::make_unique<CClimAnalysis>(db);
        // Compiled and titled as the projection's, whatever the working set
        // names now or is given while the graphs open.
        std::unique_ptr<CVantrelSet> set = ForecastWorkingSet(*m_pSet, m_scope);
        // A result other than 1 ends the whole command, including the report and the closing asked
        // for.
        if (engine->CompileWithProgress(choose.m_varIndexes, set.get()) != 1)
            return;
        GiveEngineWorkingSet(*engine, std::move(set));

        CClimateSet climate(db);
        climate.Open();
        // The plain pointer goes on being used after the unique_ptr has given the engine up below.
        CClimAnalysis* e = engine.get();
        e->m_pClimateOptions = &climate;
        CPeriodDoc* doc = nullptr;
        // Each call gets the document of the one before, so the graphs share one. The options set
        // is filtered per variable: index 4 asks for VarID 5.
        for (int var : choose.m_varIndexes) {
            climate.m_strFilter = CFormat("[VarID] = %d", var + 1);
            climate.Requery();
            doc = e->ShowStatsGraph(doc, var, int(climate.m_OptionType), e->m_pdOptions.m_nCompiledPeriods);
            // The first window's document owns the engine from here on.
            if (doc && engine)
                (void)engine.release();
        }
        // The options set is local to this block, while the engine may live on with the document,
        // so the pointer is taken back.
        e->m_pClimateOptions = nullptr;
        climate.Close();
        if (doc) {
            // Projection and overlay are put into the engine once its graphs exist, so the views
            // have to be told to draw again.
            FillProjection(*e, choose.m_varIndexes);
            OverlayStartYear(*e, m_pStartDate->date().year());
            doc->UpdateAllViews(nullptr);
        }
    }
    if (choose.m_bGenerateReport)
        WriteReport();
    // Queued, so that the window is closed from the event loop and not in the middle of this slot.
    if (choose.m_bCloseWindow)
        QMetaObject::invokeMethod(this, &CForecastDialog::OnCancel, Qt::QueuedConnection);
}

// Copies the calculated days into a graph engine's forecast. Dates and values share one index over
// the rated days alone: five days with one unrated give four entries in each.
void CForecastDialog::FillProjection(CClimAnalysis& engine, const std::vector<int>& varIndexes) const
{
    // Only rated days are projected values.
    std::vector<ForecastOutRow> rows = OutputRows();
    std::erase_if(rows, [](const ForecastOutRow& r) { return !r.rated; });
    CForecast& f = engine.m_forecast;
    f.m_nDays = int(rows.size());
    f.m_pDates.clear();
    for (const ForecastOutRow& r : rows)
        f.m_pDates.push_back(At14(r.date));
    for (int var : varIndexes) {
        // An output with no grid column keeps the zeros assigned below.
        const int col = ForecastOutputColumn(var + 1);
        std::vector<double>& values = f.m_pDayValues[size_t(var)];
        values.assign(rows.size(), 0.0);
        for (size_t j = 0; j < rows.size() && col > 0; ++j)
            values[j] = rows[j].values[size_t(col - 1)];
    }
    engine.m_pdOptions.m_nProjLineColor = m_options.LineColor;
    engine.m_pdOptions.m_nProjLineWidth = m_options.LineWidth;
    engine.m_pdOptions.m_nProjLineStyle = m_options.LineStyle;
    // Every day, so the graph can say which were not rated.
    f.m_weather = WeatherRows();
    f.m_blankReasons = m_blankReasons;
    f.m_bUse88 = m_bUse88;
    // Last, because it works from the engine whose days and values have just been set.
    f.BuildPeriodValues(engine);
}

// Hands over all days, unrated ones included, with the blank reasons in the same row order. The
// station is read afresh, and the shown columns are grid column numbers, not VarIDs.
void CForecastDialog::WriteReport()
{
    ForecastReportInput input;
    input.sigStation = m_scope.sigStation;
    input.station = ReadForecastStation(m_pEngine->m_pDatabase, m_scope.sigStation);
    input.weather = WeatherRows();
    input.outputs = OutputRows();
    input.blankReasons = m_blankReasons;
    for (int c = 1; c < FxVarCUG::kCols; ++c)
        if (m_pVarGrid->GetColWidth(c) > 0)
            input.shownColumns.push_back(c);
    WriteForecastReport(*m_pEngine, std::move(input));
}

void CForecastDialog::OnCancel()
{
    // The window lives on until the event loop deletes it, so a second close can still arrive; it
    // must not delete files or call m_onClosed again. CheckInputs also stays quiet once the flag
    // is set.
    if (m_bClosing)
        return;
    m_bClosing = true;
    // Only this projection's files: the project's other state files belong
    // to whoever compiled them (the project's close removes the rest).
    DeleteForecastStateFiles(theApp.m_strDataDir, m_stateStations);
    if (m_onClosed)
        m_onClosed();
    hide();
    // Deletion is put off because this often runs inside a signal from the window's own Close
    // button.
    deleteLater();
}

// Closing from the title bar takes the same path as the Close button, so the state files are
// removed and the owner is told either way.
void CForecastDialog::closeEvent(QCloseEvent* event)
{
    OnCancel();
    event->accept();
}

// Sets the main view's hook for opening projections; until this has run, the hook does not lead to
// this window. The hook gives null for a compiler of another type.
void InstallForecastWindows()
{
    GetMainViewHooks().openProjections = [](QWidget* view, ClimCompiler& compiled, CVantrelSet* workingSet,
                                            std::function<void()> onClosed) -> QWidget* {
        auto* compiler = dynamic_cast<CClimCompiler*>(&compiled);
        if (!compiler)
            return nullptr;
        // The compiler gives its engine up to the window. The returned pointer is not the caller's
        // to delete: the window deletes itself, and onClosed is the sign to stop using it.
        auto* dlg = new CForecastDialog(view, workingSet, compiler->ReleaseEngine(), std::move(onClosed));
        dlg->show();
        return dlg;
    };
}
