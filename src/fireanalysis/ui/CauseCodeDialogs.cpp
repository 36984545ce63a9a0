/*
 * Shows cause code tables as grids and stores each changed cell straight into its database row. A
 * row source counts the recordset's rows once and moves its cursor to whichever row the grid asks
 * for; the table-specific sources then map grid columns to fields of that record. The grid decides
 * which cells may open an editor, while the dialogs supply its columns, the rule for protected
 * rows and the steps for adding and deleting. Grid, source and dialog all work on one recordset
 * and one cursor, so after rows are added or deleted the grid has to be bound again.
 */
#include "fireanalysis/ui/CauseCodeDialogs.h"

#include "database/CDOICauseSet.h"
#include "database/CStatCauseSet.h"
#include "fireanalysis/CauseCodes.h"
#include "platform/db/DbException.h"
#include "platform/draw/WaitCursor.h"
#include "platform/feedback/Prompt.h"
#include "shell/ui/MainViewHooks.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A plain text editor that takes at most limit characters.
class LimitedText : public QStyledItemDelegate
{
public:
    explicit LimitedText(int limit) : m_limit(limit) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        // The line edit cuts text at this length however it arrives, typed, pasted or loaded from
        // the cell.
        edit->setMaxLength(m_limit);
        return edit;
    }

protected:
    // A registered type shows the cell's value itself.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant value = index.data(Qt::EditRole);
        if (value.isValid()) {
            option->text = value.toString();
            // The base call sets this flag only when the display role has data; without it the
            // style draws no text, even though the option now holds some.
            option->features |= QStyleOptionViewItem::HasDisplay;
        }
    }

private:
    int m_limit;
};

// A field holding only spaces shows as an empty cell, and an editor opens on text without padding.
void SetText(GridCell& cell, const QString& text)
{
    cell.SetText(text.trimmed());
}

// A number cell's value, truncated. A typed number reaches its cell read
// by the grid's numeric editor, as a whole number.
long NumberOf(const GridCell& cell)
{
    // Truncation goes toward zero: 12.9 gives 12 and -12.9 gives -12.
    return static_cast<long>(std::trunc(cell.GetNumber()));
}

} // namespace

// Binds the set without taking ownership and leaves the cursor on the first row, so that
// m_nCurrentRow = 0 is true from the start. A null or empty set gives zero rows, which makes
// Position refuse every row.
void RecordsetRowSource::SetRecordset(Recordset* set)
{
    m_pSet = set;
    m_nRows = 0;
    m_nCurrentRow = 0;
    if (!set || (set->IsBOF() && set->IsEOF()))
        return;
    for (set->MoveFirst(); !set->IsEOF(); set->MoveNext())
        ++m_nRows;
    if (m_nRows > 0)
        set->MoveFirst();
}

// Moves the shared cursor even though it is const, which is why m_nCurrentRow is mutable. The
// first and last rows are reached directly; the others by a relative move, so m_nCurrentRow has to
// match the real cursor. Going from row 4 to row 7 is Move(3), and asking for row 7 again moves
// nothing.
bool RecordsetRowSource::Position(long row) const
{
    if (!m_pSet || row < 0 || row >= m_nRows)
        return false;
    if (row == 0)
        m_pSet->MoveFirst();
    else if (row == m_nRows - 1)
        m_pSet->MoveLast();
    else if (row != m_nCurrentRow)
        m_pSet->Move(row - m_nCurrentRow);
    m_nCurrentRow = row;
    return !m_pSet->IsEOF() && !m_pSet->IsBOF();
}

// False means the cell was not filled from the set: the row is out of range or the database
// failed, which is reported here and not thrown on to the grid.
bool CauseCodeDataSource::GetCell(int col, long row, GridCell& cell) const
{
    try {
        if (!Position(row))
            return false;
        Read(col, cell);
        return true;
    } catch (const DbException& e) {
        ReportDBException(e);
        return false;
    }
}

bool CauseCodeDataSource::SetCell(int col, long row, const GridCell& cell)
{
    if (col < 0 || row < 0 || row >= m_nRows || !m_pSet)
        return false;
    try {
        if (!Position(row))
            return false;
        // The field must change between Edit and Update, and on the right record, so positioning
        // comes first. An exception on the way ends in CancelUpdate, which drops the pending edit.
        m_pSet->Edit();
        Write(col, cell);
        m_pSet->Update();
        return true;
    } catch (const DbException& e) {
        m_pSet->CancelUpdate();
        ReportDBException(e);
        return false;
    }
}

// The cast relies on the source being bound to a CDOICauseSet, as CDOICauseDialog does. A null
// number leaves the cell without one instead of showing 0.
void CDOICauseDataSource::Read(int col, GridCell& cell) const
{
    const auto& s = static_cast<const CDOICauseSet&>(*m_pSet);
    switch (col) {
    case 0: if (!s.IsFieldNull(&s.m_GeneralCause)) cell.SetNumber(s.m_GeneralCause); break;
    case 1: if (!s.IsFieldNull(&s.m_SpecificCause)) cell.SetNumber(s.m_SpecificCause); break;
    case 2: SetText(cell, s.m_GeneralDescription); break;
    case 3: SetText(cell, s.m_SpecificDescription); break;
    case 4: SetText(cell, s.m_Abbr); break;
    default: break;
    }
}

void CDOICauseDataSource::Write(int col, const GridCell& cell)
{
    auto& s = static_cast<CDOICauseSet&>(*m_pSet);
    // Both tests are needed, since a cell can carry a number with no text. Spaces and no number
    // store null; an empty text with the number 12 stores 12.
    const bool blank = cell.text.trimmed().isEmpty() && !cell.hasNumber;
    const auto text = [&](QString& field) {
        if (blank)
            s.SetFieldNull(&field);
        else
            field = cell.text;
    };
    const auto number = [&](long& field) {
        if (blank)
            s.SetFieldNull(&field);
        else
            field = NumberOf(cell);
    };
    // These column numbers must stay the same as in Read and as the order of the columns passed to
    // MakeGrid.
    switch (col) {
    case 0: number(s.m_GeneralCause); break;
    case 1: number(s.m_SpecificCause); break;
    case 2: text(s.m_GeneralDescription); break;
    case 3: text(s.m_SpecificDescription); break;
    case 4: text(s.m_Abbr); break;
    default: break;
    }
}

void CStatCauseDataSource::Read(int col, GridCell& cell) const
{
    const auto& s = static_cast<const CStatCauseSet&>(*m_pSet);
    switch (col) {
    case 0: if (!s.IsFieldNull(&s.m_StatisticalCause)) cell.SetNumber(s.m_StatisticalCause); break;
    case 1: SetText(cell, s.m_Abbr); break;
    case 2: SetText(cell, s.m_Descr); break;
    case 3: SetText(cell, s.m_Description); break;
    default: break;
    }
}

// Same blank rule as for the DOI table. Texts are stored as typed, outer spaces included; only
// Read trims them.
void CStatCauseDataSource::Write(int col, const GridCell& cell)
{
    auto& s = static_cast<CStatCauseSet&>(*m_pSet);
    const bool blank = cell.text.trimmed().isEmpty() && !cell.hasNumber;
    const auto text = [&](QString& field) {
        if (blank)
            s.SetFieldNull(&field);
        else
            field = cell.text;
    };
    switch (col) {
    case 0:
        if (blank)
            s.SetFieldNull(&s.m_StatisticalCause);
        else
            s.m_StatisticalCause = NumberOf(cell);
        break;
    case 1: text(s.m_Abbr); break;
    case 2: text(s.m_Descr); break;
    case 3: text(s.m_Description); break;
    default: break;
    }
}

CauseCodeGrid::CauseCodeGrid(std::vector<Column> columns, CauseCodeDataSource* source,
                             std::function<bool(long)> editable)
    : m_columns(std::move(columns)), m_pSource(source), m_editable(std::move(editable))
{
    // One editor serves all number columns, and having no decimal places is what makes it a
    // whole-number editor.
    m_wholeNumber.SetMaxDecimalPlaces(0);
}

CauseCodeGrid::~CauseCodeGrid() = default;

void CauseCodeGrid::OnSetup()
{
    // The count is set before anything addresses a column, and resizeEvent takes a matching count
    // as the sign that widths can be applied.
    SetNumberCols(int(m_columns.size()));
    ApplyWidths();
    for (int c = 0; c < int(m_columns.size()); ++c) {
        const Column& column = m_columns[size_t(c)];
        QuickSetText(c, -1, QString::fromUtf8(column.heading));
        GridCell def;
        GetColDefault(c, def);
        def.readOnly = column.limit == 0;
        def.numeric = column.number;
        // For a number column the limit only says that it is editable. "Specific" with limit 35
        // gets no text editor here; OnEditStart gives it the whole-number editor instead.
        if (column.limit > 0 && !column.number) {
            // The grid is handed a bare pointer, so m_types keeps the delegate alive for as long
            // as the grid may use it.
            m_types.push_back(std::make_unique<LimitedText>(column.limit));
            def.cellType = AddCellType(m_types.back().get());
        }
        SetColDefault(c, def);
    }
    SetDataSource(m_pSource);
}

void CauseCodeGrid::ApplyWidths()
{
    // Tenths of the client width, as the grid is sized.
    const int w = viewport()->width() / 10;
    // Both dialogs choose widths that add up to 10, which fills the grid. With a client width of
    // 640, w is 64 and a width of 3.25 becomes 208 pixels; the division by 10 leaves up to 9
    // pixels unused.
    for (int c = 0; c < int(m_columns.size()); ++c)
        SetColWidth(c, int(m_columns[size_t(c)].width * w));
}

void CauseCodeGrid::resizeEvent(QResizeEvent* event)
{
    GridCtrl::resizeEvent(event);
    // A resize may arrive before OnSetup has created the columns; there is nothing to size until
    // then.
    if (GetNumberCols() == int(m_columns.size()))
        ApplyWidths();
}

bool CauseCodeGrid::OnEditStart(int col, long row, GridNumericEdit*& editor)
{
    // The column range is tested before m_columns is indexed, and the row test comes last because
    // it may read the database and move the cursor.
    if (col <= 0 || col >= int(m_columns.size()) || m_columns[size_t(col)].limit == 0 || !m_editable(row))
        return false;
    if (m_columns[size_t(col)].number)
        editor = &m_wholeNumber;
    return true;
}

bool CauseCodeGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // The limited text editors are registered types, which the grid opens
    // without asking OnEditStart: protected cells are refused here. (The
    // grid asks again for a number column's editor.)
    GridNumericEdit* none = nullptr;
    if (index.isValid() && !OnEditStart(index.column(), index.row(), none))
        return false;
    return GridCtrl::edit(index, trigger, event);
}

// The source counts the rows before the grid takes it again, so the grid never works with the old
// count.
void CauseCodeGrid::Rebind(Recordset* set)
{
    m_pSource->SetRecordset(set);
    SetDataSource(m_pSource);
    RedrawAll();
}

// The source is a member of the derived dialog and is not yet constructed when this runs, so only
// its address is kept. Work that uses it waits for MakeGrid, which the derived constructor calls
// from its body.
CauseCodeDialog::CauseCodeDialog(QWidget* parent, Recordset* set, CauseCodeDataSource* source)
    : QDialog(parent), m_pRecordset(set), m_pSource(source)
{
    setProperty("helpPage", QStringLiteral("menu-options.html#cause-codes")); // the page F1 opens
}

void CauseCodeDialog::MakeGrid(std::vector<CauseCodeGrid::Column> columns,
                               std::function<bool(long)> editable)
{
    // The rows are counted before the grid exists, so its first request already finds them.
    m_pSource->SetRecordset(m_pRecordset);
    m_grid = new CauseCodeGrid(std::move(columns), m_pSource, std::move(editable));
    m_grid->setParent(this);
    m_grid->verticalHeader()->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("New"), this);
    auto* remove = new QPushButton(QStringLiteral("Delete"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    add->setObjectName(QStringLiteral("1542"));
    remove->setObjectName(QStringLiteral("1528"));
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    connect(add, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(640, 380);
    m_grid->Setup();
}

void CauseCodeDialog::OnNew()
{
    try {
        AddCode();
    } catch (const DbException& e) {
        ReportDBException(e);
    }
    // Runs after a failure too, because the attempt may have moved the cursor or changed the set,
    // and only a new binding makes count and position agree again.
    m_grid->Rebind(m_pRecordset);
    m_grid->GotoCell(0, m_pSource->m_nRows - 1);
}

void CauseCodeDialog::OnDelete()
{
    const long row = m_grid->GetCurrentRow();
    if (m_pSource->m_nRows == 0 || row < 0)
        return;
    try {
        const QString question = DeleteQuestion(row);
        // An empty question marks a protected row and ends the command without a prompt.
        if (question.isEmpty() || GetPrompt().Question(question, MsgButtons::YesNo) != IDYES)
            return;
        // Created after the answer, so the wait cursor covers the delete and not the prompt.
        WaitCursor wait;
        DeleteCauseCodeRow(*m_pRecordset, row);
    } catch (const DbException& e) {
        ReportDBException(e);
        // Reads the table afresh after a failed delete, so that the binding below counts what is
        // really stored.
        m_pRecordset->Requery();
    }
    m_grid->Rebind(m_pRecordset);
}

CDOICauseDialog::CDOICauseDialog(QWidget* parent, CDOICauseSet* set)
    : CauseCodeDialog(parent, set, &m_dataSource), m_pSet(set)
{
    setWindowTitle(QStringLiteral("Cause Codes - DOI"));
    // Each entry gives heading, width, limit and whether it holds numbers. The limit of 0 keeps
    // "General" read-only, and that column decides whether a row is protected.
    MakeGrid({{"General", 1, 0, true},
              {"Specific", 1, 35, true},
              {"General Description", 3.25, 15, false},
              {"Specific Description", 3.25, 35, false},
              {"Abbr", 1.5, 4, false}},
             [this](long row) { return IsUserRow(row); });
}

bool CDOICauseDialog::IsUserRow(long row)
{
    GridCell cell;
    // General cause 9 is protected and 10 is not. A null cause or an unreadable row counts as
    // protected. The call also leaves the recordset on this row.
    return m_dataSource.GetCell(0, row, cell) && cell.hasNumber && NumberOf(cell) >= 10;
}

void CDOICauseDialog::AddCode()
{
    AddDoiCauseCode(*m_pSet);
}

QString CDOICauseDialog::DeleteQuestion(long row)
{
    if (!IsUserRow(row))
        return QString();
    // Absolute positions count from 1 and grid rows from 0, so row 0 is position 1.
    m_pSet->SetAbsolutePosition(row + 1);
    return QStringLiteral("Delete DOI Cause Code \"%1\"?").arg(m_pSet->m_Abbr.trimmed());
}

CStatCauseDialog::CStatCauseDialog(QWidget* parent, CStatCauseSet* set)
    : CauseCodeDialog(parent, set, &m_dataSource), m_pSet(set)
{
    setWindowTitle(QStringLiteral("Statistical Cause Codes - ZOLT"));
    // Protection goes by place and not by code number: row 8, the ninth, is locked and row 9 is
    // open. It therefore depends on the order in which the set is read.
    MakeGrid({{"Cause", 1, 0, true},
              {"Abbr", 2, 4, false},
              {"Descr", 3, 15, false},
              {"Description", 4, 35, false}},
             [](long row) { return row >= 9; });
}

void CStatCauseDialog::AddCode()
{
    AddStatCauseCode(*m_pSet);
}

QString CStatCauseDialog::DeleteQuestion(long row)
{
    // The first nine rows, as the table is read, are the built-in codes.
    if (row < 9)
        return QString();
    m_pSet->SetAbsolutePosition(row + 1);
    return QStringLiteral("Delete Statistical Cause Code %1 (\"%2\")?")
        .arg(m_pSet->m_StatisticalCause)
        .arg(m_pSet->m_Abbr.trimmed());
}

// The dialogs can live on the stack because exec returns only when they are closed; the recordset
// stays with the caller. The database and working set arguments are not needed here.
void InstallCauseCodeWindows()
{
    MainViewHooks& hooks = GetMainViewHooks();
    hooks.runDoiCauseDialog = [](QWidget* parent, CDOICauseSet* causes, Database*, CVantrelSet*) {
        CDOICauseDialog dialog(parent, causes);
        dialog.exec();
    };
    hooks.runStatCauseDialog = [](QWidget* parent, CStatCauseSet* causes, Database*, CVantrelSet*) {
        CStatCauseDialog dialog(parent, causes);
        dialog.exec();
    };
}
