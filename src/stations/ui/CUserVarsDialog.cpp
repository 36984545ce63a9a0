/*
 * Edits the list of user variables in a grid and writes it back to the database. Rows are loaded
 * on first show, and new or changed rows live in the grid until OK validates and saves the whole
 * list. Delete is different: it removes the variable from the database at once, so Cancel does not
 * bring it back. Each row carries its two database ids in columns of zero width, which link the
 * grid row to its stored records.
 */
#include "stations/ui/CUserVarsDialog.h"

#include "platform/db/DbException.h"
#include "platform/feedback/Prompt.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

void UserVarsCUG::OnSetup()
{
    SetNumberCols(6);
    const char* headings[] = {"Full Name", "Abbreviation", "Decimal Places", "Analysis Bin Size", "",
                              ""};
    // Row -1 is the heading row; the last two headings are blank because those columns are not
    // shown.
    for (int col = 0; col < 6; ++col)
        QuickSetText(col, -1, QString::fromLatin1(headings[col]));
    verticalHeader()->hide();
    GridCell cell;
    for (int col = 2; col <= 3; ++col) {
        GetColDefault(col, cell);
        cell.param = kNumericParam;
        SetColDefault(col, cell);
    }
    for (int col = 4; col <= 5; ++col) {
        GetColDefault(col, cell);
        cell.readOnly = true;
        SetColDefault(col, cell);
    }
    // Called without an event to set the column widths right away; the method skips the base class
    // in that case.
    resizeEvent(nullptr);
}

void UserVarsCUG::resizeEvent(QResizeEvent* event)
{
    if (event)
        GridCtrl::resizeEvent(event);
    // Integer division: a viewport of 602 gives four columns of 150 and leaves 2 pixels free on
    // the right.
    const int quarter = viewport()->width() / 4;
    for (int col = 0; col < 4; ++col)
        SetColWidth(col, quarter);
    // Columns 4 and 5 are out of sight but still hold the ids, which GetRow reads back.
    SetColWidth(4, 0);
    SetColWidth(5, 0);
}

// Refuses the id columns and leaves the editor as passed in for the two text columns. One numeric
// editor serves columns 2 and 3, so its limits are set at each start: whole numbers for the
// decimal places, up to two decimals for the bin size.
bool UserVarsCUG::OnEditStart(int col, long, GridNumericEdit*& editor)
{
    if (col > 3)
        return false;
    if (col >= 2) {
        m_numericEdit.SetDecimalSeparator(QLatin1Char('.'));
        m_numericEdit.SetMaxDecimalPlaces(col == 2 ? 0 : 2);
        editor = &m_numericEdit;
    }
    return true;
}

// Tab and Shift+Tab go round within the row and skip the id columns: from column 3 on to 0, from 0
// back to 3. With no current row the key goes to the base class.
void UserVarsCUG::keyPressEvent(QKeyEvent* event)
{
    const long row = GetCurrentRow();
    if (row >= 0 && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        const int col = GetCurrentCol();
        GotoCell(back ? (col <= 0 ? 3 : col - 1) : (col >= 3 ? 0 : col + 1), row);
        event->accept();
        return;
    }
    GridCtrl::keyPressEvent(event);
}

void UserVarsCUG::SetRow(long row, const UserVarRow& r)
{
    QuickSetText(0, row, r.fullName);
    QuickSetText(1, row, r.abbrev);
    QuickSetText(2, row, r.decimals);
    QuickSetText(3, row, r.binSize);
    QuickSetText(4, row, r.varId);
    QuickSetText(5, row, r.userVarId);
}

UserVarRow UserVarsCUG::GetRow(long row) const
{
    // A typed number goes on as the cell read it, in C notation; a value
    // the program put in is that already.
    const auto number = [this, row](int col) {
        GridCell cell;
        GetCell(col, row, cell);
        // 17 significant digits bring back the same double when read again, at the price of longer
        // text: 0.1 becomes 0.10000000000000001.
        return cell.hasNumber ? QString::number(cell.number, 'g', 17) : cell.text;
    };
    // The values go in by position, and the column numbers have to mirror those in SetRow.
    return {QuickGetText(0, row), QuickGetText(1, row), number(2),
            number(3), QuickGetText(4, row), QuickGetText(5, row)};
}

std::vector<UserVarRow> UserVarsCUG::Rows() const
{
    std::vector<UserVarRow> rows;
    for (long r = 0; r < GetNumberRows(); ++r)
        rows.push_back(GetRow(r));
    return rows;
}

CUserVarsDialog::CUserVarsDialog(QWidget* parent) : QDialog(parent)
{
    setProperty("helpPage", QStringLiteral("menu-data.html#user-variables")); // the page F1 opens
    setWindowTitle(QStringLiteral("Manage User Variables"));
    resize(620, 360);
    auto* layout = new QVBoxLayout(this);
    m_pGrid = new UserVarsCUG(this);
    layout->addWidget(m_pGrid, 1);
    auto* buttons = new QHBoxLayout;
    auto* pNew = new QPushButton(QStringLiteral("&New"), this);
    pNew->setObjectName(QStringLiteral("new"));
    auto* pDelete = new QPushButton(QStringLiteral("&Delete"), this);
    pDelete->setObjectName(QStringLiteral("delete"));
    buttons->addWidget(pNew);
    buttons->addWidget(pDelete);
    buttons->addStretch(1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addWidget(box);
    layout->addLayout(buttons);
    connect(pNew, &QPushButton::clicked, this, &CUserVarsDialog::OnNew);
    connect(pDelete, &QPushButton::clicked, this, &CUserVarsDialog::OnDelete);
    connect(box, &QDialogButtonBox::accepted, this, &CUserVarsDialog::OnOK);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CUserVarsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_bInit)
        OnInitDialog();
}

void CUserVarsDialog::OnInitDialog()
{
    m_bInit = true;
    m_pGrid->Setup();
    if (!m_pDatabase)
        return;
    try {
        const std::vector<UserVarRow> rows = LoadUserVars(*m_pDatabase);
        // The rows must exist before SetRow can fill them.
        m_pGrid->SetNumberRows(static_cast<long>(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i)
            m_pGrid->SetRow(static_cast<long>(i), rows[i]);
    } catch (const DbException& e) {
        ReportDBException(e);
    }
}

void CUserVarsDialog::OnNew()
{
    const std::vector<UserVarRow> rows = m_pGrid->Rows();
    // Refuses once the grid already holds kMaxUserVars rows, counting unsaved ones too.
    if (rows.size() + 1 > static_cast<size_t>(kMaxUserVars)) {
        GetPrompt().Message(UserVarLimitMessage());
        return;
    }
    const long row = m_pGrid->AppendRow();
    // The new row is made from the rows as they were before the append, so the blank row is not
    // among them.
    m_pGrid->SetRow(row, NewUserVarRow(rows));
    m_pGrid->GotoCell(0, row);
    m_pGrid->selectRow(static_cast<int>(row));
}

void CUserVarsDialog::OnDelete()
{
    const long row = m_pGrid->GetCurrentRow();
    if (row < 0 || row >= m_pGrid->GetNumberRows())
        return;
    const UserVarRow r = m_pGrid->GetRow(row);
    QString name = r.fullName;
    // Trailing spaces are cut for the question alone; the grid keeps its text.
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    if (GetPrompt().Question(QStringLiteral("Permanently delete variable \"%1\"?\nWARNING: This will "
                                            "also remove any data values\nfor \"%1\" from the database.")
                                 .arg(name),
                             MsgButtons::YesNo, MsgIcon::Question) != IDYES)
        return;
    if (m_pDatabase) {
        QString error;
        // The database goes first: if it fails, the row stays in the grid. toInt gives 0 for an id
        // text that is not a number.
        if (!DeleteVariableRows(*m_pDatabase, r.varId.toInt(), r.userVarId.toInt(), &error)) {
            GetPrompt().Message(error, MsgIcon::Stop);
            return;
        }
    }
    m_pGrid->DeleteRow(row);
}

// Each failure returns before accept, so the dialog stays open with the user's edits. Without a
// database the rows are only validated and the dialog closes.
void CUserVarsDialog::OnOK()
{
    const std::vector<UserVarRow> rows = m_pGrid->Rows();
    const QString message = ValidateUserVars(rows);
    if (!message.isEmpty()) {
        GetPrompt().Message(message);
        return;
    }
    if (m_pDatabase) {
        QString error;
        if (!SaveUserVars(*m_pDatabase, rows, &error)) {
            GetPrompt().Message(error, MsgIcon::Stop);
            return;
        }
    }
    accept();
}
