/*
 * Builds the event locator dialog and runs it in a daily or an hourly form chosen by m_kind.
 * Stored rows enter the grid through Fill, the user edits them there, and Check turns the period
 * box and the grid rows into the criteria that Run searches with and OnSetAsDefault stores. The
 * first stored row also carries the period length. Code that changes the number of rows afterwards
 * clears the first operator and refreshes the Remove Row button. Database errors are caught in the
 * constructor and the handlers, which report them and leave the dialog open.
 */
#include "hourly/ui/CEventLocatorDialog.h"

#include "database/CVantrelSet.h"
#include "hourly/ui/EventLocatorCUG.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TypedNumberValidator.h"
#include "season/SeasonRuns.h"
#include "shell/AppHelpers.h"
#include "shell/CVantrelApp.h"
#include "shell/ui/CMainFrame.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Auto-default is turned off because QDialog would otherwise let Return press whichever of these
// buttons has the focus instead of OK.
QPushButton* Button(QWidget* parent, const char* text, const char* id)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QLatin1String(id));
    b->setAutoDefault(false);
    return b;
}

} // namespace

CEventLocatorDialog::CEventLocatorDialog(QWidget* parent, CVantrelSet* workingSet, EventKind kind)
    : QDialog(parent), m_pSet(workingSet), m_kind(kind)
{
    const bool hourly = kind == EventKind::Hourly;
    setObjectName(hourly ? QStringLiteral("369") : QStringLiteral("246"));
    setProperty("helpPage", hourly ? QStringLiteral("event-locator.html#hourly") : QStringLiteral("event-locator.html#dialog")); // the page F1 opens
    setWindowTitle(QStringLiteral("Event Locator"));

    auto* layout = new QVBoxLayout(this);
    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(new QLabel(hourly ? QStringLiteral("Period Length (Hours):")
                                           : QStringLiteral("Period Length (Days):"),
                                    this));
    m_editPeriod = new QLineEdit(QStringLiteral("1"), this);
    m_editPeriod->setObjectName(QStringLiteral("1061"));
    m_editPeriod->setMaximumWidth(70);
    periodRow->addWidget(m_editPeriod);
    periodRow->addStretch();
    layout->addLayout(periodRow);
    layout->addWidget(new QLabel(QStringLiteral("Enter criteria for event: "), this));

    // The hourly grid is held through its base class, so the rest of the dialog treats both kinds
    // alike.
    m_grid = hourly ? new HourlyEventLocatorCUG(this) : new EventLocatorCUG(EventKind::Daily, this);
    m_grid->setObjectName(QStringLiteral("1039"));
    m_grid->setMinimumSize(560, 180);
    // The grid reports a click on its Variable heading through this callback; the dialog does the
    // work because it has the database.
    m_grid->m_fnHeadingClicked = [this] { CycleVariableSortOrder(); };
    layout->addWidget(m_grid, 1);

    auto* rowButtons = new QHBoxLayout;
    auto* add = Button(this, "Add Row", "1456");
    m_btnRemoveRow = Button(this, "Remove Row", "1457");
    auto* load = Button(this, "Load Defaults", "1568");
    auto* setDefault = Button(this, "Set As Default", "1570");
    for (QPushButton* b : {add, m_btnRemoveRow, load, setDefault})
        rowButtons->addWidget(b);
    rowButtons->addStretch();
    layout->addLayout(rowButtons);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    layout->addWidget(buttons);

    connect(add, &QPushButton::clicked, this, &CEventLocatorDialog::OnAddRow);
    connect(m_btnRemoveRow, &QPushButton::clicked, this, &CEventLocatorDialog::OnRemoveRow);
    connect(load, &QPushButton::clicked, this, &CEventLocatorDialog::OnLoadDefaults);
    connect(setDefault, &QPushButton::clicked, this, &CEventLocatorDialog::OnSetAsDefault);
    connect(buttons, &QDialogButtonBox::accepted, this, &CEventLocatorDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CEventLocatorDialog::reject);
    resize(640, 330);

    // A database error here is reported and the dialog still opens, with whatever was filled
    // before the failure.
    try {
        // The variable list comes before Setup because the grid's OnSetup builds the Variable
        // column's choices from the stored list.
        FillVariableList();
        m_grid->Setup();
        Fill(ReadEventRows(m_pSet->m_pDatabase, m_kind, m_pSet->m_SIGStation));
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    UpdateRemoveRow();
}

// Joins the trimmed names with newlines, the form in which the grid takes drop list choices. The
// hourly dialog narrows the variables by kListedOptionTypes, the daily one passes an empty filter.
// The order follows theApp.m_nVarSortOrder at the time of the call.
void CEventLocatorDialog::FillVariableList()
{
    const QString filter = m_kind == EventKind::Hourly ? kListedOptionTypes : QString();
    QString list;
    for (const SeasonVariable& v : ReadVariables(m_pSet->m_pDatabase, filter, theApp.m_nVarSortOrder))
        list += v.name.trimmed() + QLatin1Char('\n');
    m_grid->SetVariableList(list);
}

// Appends to what the grid already holds, so a caller that wants a replacement must empty it
// first. The period comes from rowOp of the row that lands at index 0: a daily value of 0 shows as
// 1, a value of 5 shows as 5. With no stored rows the period box keeps its text.
void CEventLocatorDialog::Fill(const std::vector<StoredEventRow>& rows)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        const long row = m_grid->AppendRow();
        m_grid->SetRow(row, GridRowOf(m_kind, rows[i], row == 0));
        if (row == 0) {
            // The daily dialog shows a stored length below 1 as 1; the hourly
            // one shows it as stored and its check refuses it.
            const long period = m_kind == EventKind::Daily && rows[i].rowOp < 1 ? 1 : rows[i].rowOp;
            m_editPeriod->setText(QString::number(period));
        }
    }
    // An operator joins a row to the one before it, and the first row has none before it.
    m_grid->ClearFirstOperator();
    m_grid->RedrawAll();
}

void CEventLocatorDialog::UpdateRemoveRow()
{
    // With one row left the button is disabled; from two rows on it is enabled.
    m_btnRemoveRow->setEnabled(m_grid->GetNumberRows() > 1);
}

void CEventLocatorDialog::OnAddRow()
{
    // A negative index means that no row was appended, so there is nothing to fill.
    if (const long row = m_grid->AppendRow(); row >= 0)
        m_grid->SetRow(row, NewEventGridRow());
    m_grid->ClearFirstOperator();
    UpdateRemoveRow();
}

void CEventLocatorDialog::OnRemoveRow()
{
    // The current row can be missing or out of range, and the last remaining row must stay, so
    // both are tested before deleting.
    const long row = m_grid->GetCurrentRow();
    if (m_grid->GetNumberRows() > 1 && row >= 0 && row < m_grid->GetNumberRows())
        m_grid->DeleteRow(row);
    // After row 0 is deleted the former row 1 takes its place and still holds AND or OR, which
    // must go.
    m_grid->ClearFirstOperator();
    UpdateRemoveRow();
    m_grid->RedrawAll();
}

void CEventLocatorDialog::OnLoadDefaults()
{
    if (AppMessageBox(QStringLiteral("Load default event criteria?"), MsgButtons::YesNo, MsgIcon::Question) !=
        IDYES)
        return;
    try {
        // The defaults are read before the grid is emptied, so a failed read leaves the user's
        // rows as they were.
        const std::vector<StoredEventRow> rows = ReadEventRows(m_pSet->m_pDatabase, m_kind, kDefaultEventKey);
        m_grid->SetNumberRows(0);
        Fill(rows);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    UpdateRemoveRow();
}

// Tests the period first, because the row check takes it as an input. Both results go out through
// the reference arguments and may be used just when this returns true. A DbException from the row
// check is left to the callers, which have the handlers for it.
bool CEventLocatorDialog::Check(int& period, EventCheck& check)
{
    const QString periodError = CheckEventPeriod(m_kind, m_editPeriod->text(), period);
    if (!periodError.isEmpty()) {
        AppMessageBox(NumberBoxName(m_editPeriod) + QStringLiteral(": ") + periodError, MsgButtons::Ok,
                      MsgIcon::Exclamation);
        // Focus and selection let the user type the corrected period straight over the refused
        // one.
        m_editPeriod->setFocus();
        m_editPeriod->selectAll();
        return false;
    }
    check = CheckEventRows(m_pSet->m_pDatabase, m_kind, m_grid->Rows(), period);
    if (!check.error.isEmpty()) {
        AppMessageBox(check.error, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    return true;
}

void CEventLocatorDialog::OnSetAsDefault()
{
    if (m_grid->GetNumberRows() == 0) {
        AppMessageBox(QStringLiteral("No criteria specified..."), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    try {
        // The rows are checked as OK checks them: no default is stored that
        // a run would refuse.
        int period = 1;
        EventCheck check;
        if (!Check(period, check))
            return;
        // The question comes after the check, so the user is not asked to confirm rows that are
        // then refused.
        if (AppMessageBox(QStringLiteral("Set event criteria as default?"), MsgButtons::YesNo,
                          MsgIcon::Question) != IDYES)
            return;
        // The key is the one OnLoadDefaults reads, and the period is stored along with the
        // criteria.
        StoreEventRows(m_pSet->m_pDatabase, m_kind, kDefaultEventKey, check.criteria, period);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

void CEventLocatorDialog::CycleVariableSortOrder()
{
    try {
        // The sort order is stepped first, since FillVariableList reads the variables in the
        // current order. The status text is set even after a database error and names the order
        // then in force.
        StepVarSortOrder(m_pSet->m_pDatabase);
        FillVariableList();
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    if (CMainFrame* main = CMainFrame::Get())
        main->SetStatusText(GetSortOrderText(theApp.m_nVarSortOrder));
}

void CEventLocatorDialog::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget* focus = focusWidget();
    // The focus may be on the grid itself or on a cell editor inside it, hence the ancestor test.
    // Accepting the event without passing it on keeps QDialog from pressing the default OK button;
    // other keys, such as Escape, go on to QDialog.
    if (enter && focus && (focus == m_grid || m_grid->isAncestorOf(focus))) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CEventLocatorDialog::accept()
{
    bool done = false;
    try {
        done = Run();
    } catch (const DbException& e) {
        // An exception out of the hourly run skips the line in Run that enables the dialog again,
        // so it is done here before the message.
        setEnabled(true);
        ReportDBException(e);
    }
    // A refused check or an unfinished run leaves the dialog open with its rows for another try.
    if (done)
        QDialog::accept();
}

bool CEventLocatorDialog::Run()
{
    WaitCursor wait;
    int period = 1;
    EventCheck check;
    if (!Check(period, check))
        return false;
    if (m_kind == EventKind::Daily)
        return RunDailyEvents(m_pSet, check.criteria, check.shortNames, m_grid->Rows(), period);
    // The dialog takes no clicks or keys during the hourly search, so the rows cannot be edited
    // and OK cannot be pressed a second time.
    setEnabled(false);
    const bool done = RunHourlyEvents(m_pSet, check.criteria, period);
    setEnabled(true);
    return done;
}
