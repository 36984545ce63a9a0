/*
 * Lets the user choose climatology outputs in a grid, mirrors the choices in a sorted list and
 * starts the run. FillGrid loads both from the outputs recordset in its sort order, and MoveToRow
 * and SaveGrid rely on that match between grid rows and records. Typed numbers are checked and
 * stored as the cells take them, while ticks wait in the grid until OnRun calls SaveGrid. OnRun
 * then stores the working set, collects the chosen variables and passes them to a CClimAnalysis
 * engine.
 */
#include "climatology/ui/CClimateView.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/ui/CClimDoc.h"
#include "climatology/ui/ClimateCUG.h"
#include "database/CClimateSet.h"
#include "database/CRunSave.h"
#include "database/CVantrelSet.h"
#include "database/ValueFilter.h"
#include "database/common/DateWeatherHelpers.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/Prompt.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/StdCommandIds.h"
#include "shell/AppHelpers.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/CMainFrame.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

// Used when the set is opened and again at each refill. SaveGrid, OnClearAll and OnRun walk the
// same filtered set, so they leave rows of other types alone.
const QString kVisibleTypes =
    QStringLiteral("[OptionType] = 0 Or [OptionType] = 1 Or [OptionType] = 3 Or [OptionType] = 4");

// Cuts fractions toward zero, so 1.9 becomes 1. NaN and infinity become 0 first, because
// converting them to an integer is undefined.
long CellNumber(const ClimateCUG& grid, int col, long row)
{
    GridCell cell;
    grid.GetCell(col, row, cell);
    const double v = cell.GetNumber();
    return std::isfinite(v) ? static_cast<long>(std::trunc(v)) : 0;
}

// The endings must match those FillGrid builds, since OnCheck finds the list entry to remove by
// its whole text. Column 6 takes the default.
const char* ColumnSuffix(int col)
{
    switch (col) {
    case 1:
        return " - Summary Statistics Table";
    case 2:
        return " - Summary Statistics Graph";
    case 5:
        return " - Daily Frequencies Table";
    default:
        return " - Analysis Period Data Count Table";
    }
}

// A working-set day past its month's end (February 29 and 30, the 31st of
// a 30-day month) held to the month's last day.
void ClampDay(const QString& monthName, long& day)
{
    // Every month has these days. No year is passed in, so February is held to 28 in leap years
    // too.
    if (day <= 28)
        return;
    const int month = MonthNameToNumber(monthName);
    if (month == 2)
        day = 28;
    else if ((month == 4 || month == 6 || month == 9 || month == 11) && day == 31)
        day = 30;
}

// A critical percentile as the table keeps it: a whole percent, 0 to 100.
bool IsWholePercent(double value)
{
    // 97.5 fails because its whole part is 97, and NaN fails because it equals nothing, itself
    // included.
    return value == std::trunc(value) && value >= 0 && value <= 100;
}

// The number a number cell holds, as the grid read it when it was typed;
// nothing for an empty cell.
std::optional<double> HeldNumber(const ClimateCUG& grid, int col, long row)
{
    GridCell cell;
    grid.GetCell(col, row, cell);
    // Keeps an empty cell apart from a typed 0, which CellNumber's plain number cannot do; the
    // filter column needs that difference.
    if (cell.hasNumber && std::isfinite(cell.number))
        return cell.number;
    return std::nullopt;
}

// What a number cell shows, as typed.
QString Shown(const ClimateCUG& grid, int col, long row)
{
    GridCell cell;
    grid.GetCell(col, row, cell);
    return cell.DisplayText().trimmed();
}

// The set's row of a grid row: the grid is filled from the set in its order.
bool MoveToRow(CClimateSet& s, long row)
{
    // Row 2 takes two steps from the first record. False means the set ended before the row was
    // reached, and then there is no record to edit.
    s.MoveFirst();
    for (long i = 0; i < row && !s.IsEOF(); ++i)
        s.MoveNext();
    return !s.IsEOF();
}

} // namespace

CClimateView::CClimateView(QWidget* parent) : View(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 10);
    layout->addWidget(new QLabel(QStringLiteral("Available Outputs:"), this));
    m_pGrid = new ClimateCUG(this);
    m_pGrid->setMinimumHeight(240);
    layout->addWidget(m_pGrid, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_pClearAll = new QPushButton(QStringLiteral("Clear All"), this);
    m_pRun = new QPushButton(QStringLiteral("Run"), this);
    for (QPushButton* b : {m_pClearAll, m_pRun}) {
        b->setMinimumWidth(90);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(QStringLiteral("Selected Outputs:"), this));
    m_pList = new QListWidget(this);
    // The list orders itself by text, so its order does not follow the grid's, and entries have to
    // be found by text and not by row.
    m_pList->setSortingEnabled(true);
    m_pList->setSelectionMode(QAbstractItemView::NoSelection);
    m_pList->setMinimumHeight(110);
    layout->addWidget(m_pList, 1);

    m_pGrid->onCheck = [this](long row, int col, bool checked) { OnCheck(row, col, checked); };
    m_pGrid->onHeadingButton = [this] { OnCycleSortOrder(); };
    connect(m_pClearAll, &QPushButton::clicked, this, [this] { OnClearAll(); });
    connect(m_pRun, &QPushButton::clicked, this, [this] { OnRun(); });
    m_pGrid->onTyped = [this](long row, int col) { OnTyped(row, col); };

    OnCommand(32991, [this] { OnCycleSortOrder(); });
    CmdTarget::OnUpdate(32991, [](CmdUI& ui) { ui.Enable(); });
    // Typed values are stored as the cells take them, an edit still open
    // by Save; the report choices are stored at Run.
    OnCommand(StdCmd::FileSave, [this] { m_pGrid->CommitOpenEdit(); });
    // Save As has an empty handler and is shown disabled, as the grid's data lives in the
    // project's database.
    OnCommand(StdCmd::FileSaveAs, [] {});
    CmdTarget::OnUpdate(StdCmd::FileSaveAs, [](CmdUI& ui) { ui.Enable(false); });
    ShowSortOrder();
}

CClimateView::~CClimateView()
{
    // An edit the closing grid ends has nowhere to go.
    m_pGrid->onTyped = nullptr;
    // Errors from closing are swallowed here because an exception leaving a destructor would end
    // the program.
    if (m_pClimateSet && m_pClimateSet->IsOpen()) {
        try {
            m_pClimateSet->Close();
        } catch (const DbException&) {
        }
    }
}

QSize CClimateView::sizeHint() const
{
    return QSize(820, 560);
}

// Ends an open edit when the view is hidden, so that a number still being typed is not left behind
// in the cell.
void CClimateView::hideEvent(QHideEvent* event)
{
    m_pGrid->CommitOpenEdit();
    View::hideEvent(event);
}

void CClimateView::ShowSortOrder()
{
    if (CMainFrame* main = CMainFrame::Get())
        main->SetStatusText(GetSortOrderText(theApp.m_nVarSortOrder));
}

void CClimateView::OnInitialUpdate()
{
    WaitCursor wait;
    auto* doc = qobject_cast<CClimDoc*>(GetDocument());
    m_pSet = doc ? doc->m_pSet : nullptr;
    // Leaves m_pClimateSet null; the handlers that use the set test for this before touching it.
    if (!m_pSet || !m_pSet->m_pDatabase)
        return;
    m_pGrid->Setup();
    try {
        m_pClimateSet = std::make_unique<CClimateSet>(m_pSet->m_pDatabase);
        m_pClimateSet->m_strSort = VariableSort(theApp.m_nVarSortOrder);
        m_pClimateSet->m_strFilter = kVisibleTypes;
        m_pClimateSet->Open();
    } catch (const DbException& e) {
        ReportDBException(e);
        // Dropping the set that failed to open makes FillGrid stop after clearing, so the window
        // shows an empty grid.
        m_pClimateSet.reset();
    }
    if (m_pSet->IsOpen()) {
        QString name = m_pSet->m_pDatabase->GetDatabaseName();
        // Finds the last separator of either kind. In "data/north.mdb" it is at 4, so the name
        // starts at 5; with no separator the result is -1 and the whole name is kept.
        const int cut = std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')));
        name = name.mid(cut + 1).left(255);
        doc->SetTitle(name + QStringLiteral(" Climatology Options"));
    }
    FillGrid();
    // Grows the frame to hold at least the view's preferred size plus a margin, 836 by 600,
    // without going below the frame's own hint.
    if (ChildFrame* frame = GetParentFrame())
        frame->resize(frame->sizeHint().expandedTo(sizeHint() + QSize(16, 40)));
    ShowSortOrder();
}

// Rebuilds the grid, the list and m_rowVarIds together from the stored records. The three are
// emptied first, so a missing set leaves them all empty.
void CClimateView::FillGrid()
{
    m_pList->clear();
    m_pGrid->SetNumberRows(0);
    m_rowVarIds.clear();
    if (!m_pClimateSet)
        return;
    try {
        m_pClimateSet->m_strFilter = kVisibleTypes;
        // Running the query again brings in the order that ApplySort has put into m_strSort.
        m_pClimateSet->Requery();
        for (; !m_pClimateSet->IsEOF(); m_pClimateSet->MoveNext()) {
            const CClimateSet& s = *m_pClimateSet;
            const long row = m_pGrid->AppendRow();
            // Added right after the grid row, so that the vector's index equals the row number
            // CellFault looks up.
            m_rowVarIds.push_back(int(s.m_VarID));
            m_pGrid->QuickSetText(0, row, s.m_VariableName);
            m_pGrid->QuickSetNumber(1, row, s.m_StatsTable ? 1 : 0);
            m_pGrid->QuickSetNumber(2, row, s.m_StatsGraph ? 1 : 0);
            m_pGrid->QuickSetNumber(3, row, s.m_CriticalPercentile);
            m_pGrid->QuickSetNumber(4, row, s.m_CriticalPercentile2);
            m_pGrid->QuickSetNumber(5, row, s.m_DailyFreqs ? 1 : 0);
            m_pGrid->QuickSetNumber(6, row, s.m_DataCount ? 1 : 0);
            // A row that filters nothing shows an empty cell, which saves as empty.
            const ValueFilter filter = FilterOf(s);
            if (filter.IsSet())
                m_pGrid->QuickSetNumber(7, row, filter.value);
            else
                m_pGrid->QuickSetText(7, row, QString());
            const QString name = s.m_VariableName;
            // Minimums and maximums have no column in the grid, but they are listed when their
            // flags are set because OnRun counts them as selected outputs.
            const std::pair<bool, const char*> lines[] = {
                {bool(s.m_StatsTable), "%1 - Summary Statistics Table"},
                {bool(s.m_StatsGraph), "%1 - Summary Statistics Graph"},
                {bool(s.m_DailyFreqs), "%1 - Daily Frequencies Table"},
                {bool(s.m_PeriodMins), "%1 - Analysis Period Minimums Table"},
                {bool(s.m_PeriodMaxs), "%1 - Analysis Period Maximums Table"},
                {bool(s.m_DataCount), "%1 - Analysis Period Data Count Table"}};
            for (const auto& [on, format] : lines)
                if (on)
                    m_pList->addItem(QString::fromLatin1(format).arg(name));
        }
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    m_pGrid->RedrawAll();
}

// Changes just the list. The tick itself is written to the table by SaveGrid at Run.
void CClimateView::OnCheck(long row, int col, bool checked)
{
    const QString text = m_pGrid->QuickGetText(0, row) + QString::fromLatin1(ColumnSuffix(col));
    if (checked) {
        m_pList->addItem(text);
        return;
    }
    for (int i = 0; i < m_pList->count(); ++i) {
        if (m_pList->item(i)->text().compare(text, Qt::CaseInsensitive) == 0) {
            // takeItem gives up ownership, so the item must be deleted here. Returning at once
            // removes a single entry and avoids going on with shifted indexes.
            delete m_pList->takeItem(i);
            return;
        }
    }
}

// Returns the message for a value the table cannot take, or an empty string for a good one.
// OnTyped and RefuseBadCell share it, so typing and running follow the same rules.
QString CClimateView::CellFault(long row, int col) const
{
    const QString name = m_pGrid->CellName(col, row);
    const std::optional<double> held = HeldNumber(*m_pGrid, col, row);
    if (col != ClimateCUG::kFilterCol) {
        // An empty cell stores 0.
        if (!held || IsWholePercent(*held))
            return {};
        return QStringLiteral("ERROR: %1 must be a whole percent from 0 to 100.\n\n").arg(name);
    }
    // An empty filter cell is valid and means no filter, so it skips the value check.
    if (!held)
        return {};
    const int varId = row < long(m_rowVarIds.size()) ? m_rowVarIds[size_t(row)] : 0;
    switch (CheckFilterValue(varId, *held)) {
    case FilterValueFault::BelowZero:
        return QStringLiteral("ERROR: %1 can not be below 0: no value of it is. "
                              "Leave the cell empty to leave no value out.\n\n")
            .arg(name);
    case FilterValueFault::NoFilterMark:
        return QStringLiteral("ERROR: %1 can not be %2: it stands for no filter. "
                              "Leave the cell empty to leave no value out.\n\n")
            .arg(name, Shown(*m_pGrid, col, row));
    case FilterValueFault::None:
        break;
    }
    return {};
}

// True means a cell was refused. The search stops at the first bad cell and moves the grid there,
// so the user gets one message at a time.
bool CClimateView::RefuseBadCell()
{
    for (long row = 0; row < m_pGrid->GetNumberRows(); ++row) {
        for (int col : {3, 4, ClimateCUG::kFilterCol}) {
            const QString message = CellFault(row, col);
            if (!message.isEmpty()) {
                m_pGrid->GotoCell(col, row);
                GetPrompt().Message(message);
                return true;
            }
        }
    }
    return false;
}

// Writes one cell into the current record's fields. The caller must have moved to the row and
// called Edit, and must call Update afterwards.
void CClimateView::PutTypedCell(int col, long row)
{
    CClimateSet& s = *m_pClimateSet;
    const std::optional<double> held = HeldNumber(*m_pGrid, col, row);
    if (col == ClimateCUG::kFilterCol) {
        // An empty cell is no filter.
        s.SetFieldNull(&s.m_FilterValue, !held);
        // The null state is set or cleared before the value is assigned: a typed 12 clears it and
        // stores 12, an empty cell sets it and leaves the value alone.
        if (held)
            s.m_FilterValue = *held;
        return;
    }
    // A cell without a number stores 0.
    const long percent = held ? static_cast<long>(std::trunc(*held)) : 0;
    (col == 3 ? s.m_CriticalPercentile : s.m_CriticalPercentile2) = percent;
}

void CClimateView::OnTyped(long row, int col)
{
    if (!m_pClimateSet || !m_pClimateSet->IsOpen() || row < 0 || row >= m_pGrid->GetNumberRows())
        return;
    // Inside the edit: a refusal goes through the grid, the cell showing
    // the stored value again.
    const QString fault = CellFault(row, col);
    if (!fault.isEmpty()) {
        m_pGrid->RefuseEdit(fault);
        return;
    }
    try {
        // Positions the set before Edit, since the edit applies to the current record.
        if (!MoveToRow(*m_pClimateSet, row))
            return;
        m_pClimateSet->Edit();
        PutTypedCell(col, row);
        m_pClimateSet->Update();
    } catch (const DbException& e) {
        // Gives up the pending edit so the set can be used again. A second failure there is
        // ignored, leaving the first error to be the one shown.
        try {
            m_pClimateSet->CancelUpdate();
        } catch (const DbException&) {
        }
        m_pGrid->RefuseEdit(e.m_strError);
    }
}

bool CClimateView::SaveGrid()
{
    // With no open set there is nothing to store, which counts as success; false is kept for a
    // database error and stops the run.
    if (!m_pClimateSet || !m_pClimateSet->IsOpen())
        return true;
    Database* db = m_pSet->m_pDatabase;
    try {
        Transaction trans(*db);
        CClimateSet& s = *m_pClimateSet;
        long row = 0;
        // Steps through records and grid rows together, ending with the shorter of the two, so
        // both must still be in the order FillGrid gave them.
        for (s.MoveFirst(); !s.IsEOF() && row < m_pGrid->GetNumberRows(); s.MoveNext(), ++row) {
            s.Edit();
            s.m_StatsTable = CellNumber(*m_pGrid, 1, row) != 0;
            s.m_StatsGraph = CellNumber(*m_pGrid, 2, row) != 0;
            s.m_DailyFreqs = CellNumber(*m_pGrid, 5, row) != 0;
            s.m_DataCount = CellNumber(*m_pGrid, 6, row) != 0;
            // The number columns are written again along with the ticks, through the same function
            // that stores a typed cell.
            for (int col : {3, 4, ClimateCUG::kFilterCol})
                PutTypedCell(col, row);
            s.Update();
        }
        // Reached after the last row, so an error part of the way through skips the commit.
        trans.Commit();
        return true;
    } catch (const DbException& e) {
        try {
            m_pClimateSet->CancelUpdate();
        } catch (const DbException&) {
        }
        ReportDBException(e);
        return false;
    }
}

// Clears the four flags that have a tick column; percentiles and filters keep their values.
void CClimateView::OnClearAll()
{
    if (m_pClimateSet && m_pClimateSet->IsOpen()) {
        try {
            Transaction trans(*m_pSet->m_pDatabase);
            CClimateSet& s = *m_pClimateSet;
            for (s.MoveFirst(); !s.IsEOF(); s.MoveNext()) {
                s.Edit();
                s.m_StatsTable = 0;
                s.m_StatsGraph = 0;
                s.m_DailyFreqs = 0;
                s.m_DataCount = 0;
                s.Update();
            }
            trans.Commit();
        } catch (const DbException& e) {
            try {
                m_pClimateSet->CancelUpdate();
            } catch (const DbException&) {
            }
            ReportDBException(e);
        }
    }
    // Refills from the table even after an error, so the window shows what is really stored.
    FillGrid();
}

// Sets the sort text and nothing more; it takes effect at the next Requery, so a refill has to
// follow.
void CClimateView::ApplySort()
{
    if (m_pClimateSet)
        m_pClimateSet->m_strSort = VariableSort(theApp.m_nVarSortOrder);
}

void CClimateView::OnCycleSortOrder()
{
    try {
        StepVarSortOrder(m_pSet ? m_pSet->m_pDatabase : nullptr);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    // These steps run even if stepping the order failed, so that grid and status text both follow
    // the value the application now holds.
    ApplySort();
    FillGrid();
    ShowSortOrder();
}

void CClimateView::OnRun()
{
    if (!m_pSet || !m_pClimateSet)
        return;
    // 1, 2: the choices and the working set are stored first; a cell the
    // table cannot take stops the run before anything is written.
    if (RefuseBadCell() || !SaveGrid())
        return;
    try {
        // The record as the windows hold it goes to the row, every field.
        m_pSet->Edit();
        m_pSet->SetFieldNull(nullptr, false);
        m_pSet->Update();
    } catch (const DbException& e) {
        try {
            m_pSet->CancelUpdate();
        } catch (const DbException&) {
        }
        ReportDBException(e);
        return;
    }
    // Equal years pass, so a run over a single year is allowed.
    if (m_pSet->m_EndYear < m_pSet->m_StartYear) {
        GetPrompt().Message(QStringLiteral("ERROR: End year can not be less then Start Year.\n\n"));
        return;
    }

    // The run uses the filter held to real days; the row keeps what was typed.
    struct DayGuard
    {
        // Takes copies of the typed days before they are overwritten and puts them back on every
        // way out of OnRun from here on. A typed June 31 runs as June 30 and is 31 again
        // afterwards.
        CVantrelSet& set;
        long start, end;
        ~DayGuard()
        {
            set.m_StartDay = start;
            set.m_EndDay = end;
        }
    } dayGuard{*m_pSet, m_pSet->m_StartDay, m_pSet->m_EndDay};
    long startDay = m_pSet->m_StartDay, endDay = m_pSet->m_EndDay;
    ClampDay(m_pSet->m_StartMonth, startDay);
    ClampDay(m_pSet->m_EndMonth, endDay);
    m_pSet->m_StartDay = startDay;
    m_pSet->m_EndDay = endDay;

    std::vector<int> vars;
    QStringList shortNames;
    try {
        CClimateSet& s = *m_pClimateSet;
        for (s.MoveFirst(); !s.IsEOF(); s.MoveNext()) {
            // One flag is enough to include a variable, and it is added once however many of its
            // outputs are chosen.
            if (s.m_StatsTable || s.m_StatsGraph || s.m_DailyFreqs || s.m_PeriodMins || s.m_PeriodMaxs ||
                s.m_DataCount) {
                shortNames << s.m_ShortName;
                // Variable numbers start at 1 and the engine's indexes at 0, so number 9 becomes
                // index 8, rain.
                vars.push_back(s.m_VarID - 1);
            }
        }
    } catch (const DbException& e) {
        ReportDBException(e);
        return;
    }
    if (vars.empty()) {
        GetPrompt().Message(QStringLiteral("ERROR: No reports selected.\n\n"));
        return;
    }
    const QString description = QStringLiteral("Climatology: ") + shortNames.join(QStringLiteral(", "));

    Database* db = m_pSet->m_pDatabase;
    try {
        CRunSave save(db);
        // The parts of a saved run share one transaction, committed after the last of them. The
        // working set still holds the clamped days here, so those are the days passed on for
        // saving.
        if (save.IsSaveOn()) {
            Transaction trans(*db);
            save.SaveRun(description, m_pSet);
            save.SaveClimateOptions(m_pSet);
            save.SaveOption(g_nCurrentRunID, 1, 0, QString(), QString(), m_pSet);
            save.SaveStations(m_pSet);
            save.SaveFireOptions(m_pSet);
            trans.Commit();
        }
    } catch (const DbException& e) {
        ReportDBException(e);
        return;
    }

    auto engine = std::make_unique<CClimAnalysis>(db);
    // A result other than 1 ends the run without reports, and the unique_ptr deletes the engine.
    if (engine->CompileWithProgress(vars, m_pSet) != 1)
        return;
    // Only a result of 1 gives up ownership; otherwise the engine is deleted when this function
    // returns.
    if (engine->RunClimatologyReports(m_pClimateSet.get()) == 1)
        engine.release(); // the graph's document owns it now
}
