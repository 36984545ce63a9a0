/*
 * Sets up the options grid, sizes its columns and passes what the user does on to the owner's
 * callbacks. Clicks on the heading button and changes of check boxes both arrive in
 * OnCellTypeNotify, which sorts them by row, column and type. Typed values take another path:
 * edit() notes on the editor which cell it was opened for, and OnEditCommitted reads that back to
 * call onTyped. A callback that is not set is skipped.
 */
#include "climatology/ui/ClimateCUG.h"

#include "platform/text/TypedNumber.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QResizeEvent>

#include <algorithm>

namespace {

struct Column
{
    const char* heading;
    double width; // sixtieths of the client width
};

// The widths add up to 28.5 of the 60 parts, so in a wide window more than half is left over, and
// SizeColumns gives it to the Variable column.
const Column kColumns[ClimateCUG::kCols] = {
    {"Variable", 6},          {" Stats Table ", 4}, {" Stats Graph ", 4},  {" CP #1 ", 2},
    {" CP #2 ", 2},           {" Daily Freqs ", 3.5}, {" Data Count ", 3.5}, {" Filter Value ", 3.5},
};

// The cell an editor was opened on.
constexpr char kEditedRow[] = "climateRow";
constexpr char kEditedCol[] = "climateCol";

} // namespace

ClimateCUG::ClimateCUG(QWidget* parent) : GridCtrl(parent) {}

ClimateCUG::~ClimateCUG() = default;

void ClimateCUG::OnSetup()
{
    // The id must exist before the column defaults below use it; OnCellTypeNotify compares against
    // it to recognise a check box.
    m_nCheckBoxTypeId = AddCellType(&m_checkBoxType);
    SetNumberCols(kCols);
    QuickSetText(0, -1, QStringLiteral("Variable").leftJustified(41, QLatin1Char(' ')));
    for (int col = 1; col < kCols; ++col)
        QuickSetText(col, -1, QString::fromLatin1(kColumns[col].heading));
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);

    GridCell cell;
    GetColDefault(0, cell);
    cell.readOnly = true;
    cell.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    SetColDefault(0, cell);
    for (int col : {1, 2, 5, 6}) {
        GetColDefault(col, cell);
        cell.cellType = m_nCheckBoxTypeId;
        cell.extStyle = CExtCheckBox::UseAlign;
        cell.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        SetColDefault(col, cell);
    }
    for (int col : {3, 4}) {
        GetColDefault(col, cell);
        // Marks the two CP columns for OnEditStart, which opens the whole-number editor on cells
        // with this value.
        cell.param = kPercentileParam;
        cell.decimals = 0;
        cell.alignment = Qt::AlignRight | Qt::AlignVCenter;
        SetColDefault(col, cell);
    }
    GetColDefault(kFilterCol, cell);
    cell.alignment = Qt::AlignRight | Qt::AlignVCenter;
    cell.numeric = true;
    SetColDefault(kFilterCol, cell);

    // Made once, so a second setup would not stack another button or connect the signals twice.
    // The button lies over the header's first section.
    if (!m_pHeading) {
        m_pHeading = new QPushButton(QStringLiteral("Variable"), horizontalHeader());
        m_pHeading->setStyleSheet(QStringLiteral("QPushButton { background-color: #D7D7D7; "
                                                 "border: 1px outset #A0A0A0; }"));
        m_pHeading->setFocusPolicy(Qt::NoFocus);
        // Sent through the same handler as the cells, with row -1 standing for the heading.
        connect(m_pHeading, &QPushButton::clicked, this, [this] {
            GridNotifyParam p;
            OnCellTypeNotify(0, 0, -1, 0, p);
        });
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { PlaceHeadingButton(); });
        connect(horizontalHeader(), &QHeaderView::geometriesChanged, this, [this] { PlaceHeadingButton(); });
    }
    SizeColumns();
}

// With a client width of 1200, a width of 4 parts is 80 pixels, unless the heading text plus 12 is
// wider. If no heading is, columns 1 to 7 use 450 and Variable gets 1200 - 450 - 1 = 749. In a
// narrow window Variable keeps its own minimum, and the columns together are then wider than the
// client.
void ClimateCUG::SizeColumns()
{
    // The headings are never cut; the Variable column takes what is left.
    const int client = viewport()->width();
    const QFontMetrics fm = horizontalHeader()->fontMetrics();
    int used = 0;
    for (int col = 1; col < kCols; ++col) {
        const int width = std::max(static_cast<int>(kColumns[col].width * client / 60.0),
                                   fm.horizontalAdvance(QString::fromLatin1(kColumns[col].heading)) + 12);
        SetColWidth(col, width);
        used += width;
    }
    const int variable = std::max(static_cast<int>(kColumns[0].width * client / 60.0),
                                  fm.horizontalAdvance(QStringLiteral("Energy Release Component")) + 16);
    SetColWidth(0, std::max(variable, client - used - 1));
    PlaceHeadingButton();
}

void ClimateCUG::PlaceHeadingButton()
{
    if (!m_pHeading)
        return;
    QHeaderView* h = horizontalHeader();
    // The viewport position takes horizontal scrolling into account, so the button stays over its
    // section.
    m_pHeading->setGeometry(h->sectionViewportPosition(0), 0, h->sectionSize(0), h->height());
    m_pHeading->show();
}

void ClimateCUG::resizeEvent(QResizeEvent* event)
{
    GridCtrl::resizeEvent(event);
    // A resize can come before OnSetup has made the button and the columns; there is nothing to
    // size then.
    if (m_pHeading)
        SizeColumns();
}

bool ClimateCUG::OnEditStart(int col, long row, GridNumericEdit*& editor)
{
    GridCell cell;
    GetCell(col, row, cell);
    if (cell.param == kPercentileParam) {
        m_numericEdit.SetMaxDecimalPlaces(0);
        m_numericEdit.SetMaxWholeDigits(3);
        editor = &m_numericEdit;
    }
    // The Filter Value edits in the plain editor, given its own typing in
    // edit(): empty stays empty (no filter).
    return true;
}

bool ClimateCUG::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool started = GridCtrl::edit(index, trigger, event);
    auto* line = started ? qobject_cast<QLineEdit*>(indexWidget(index)) : nullptr;
    // An editor already marked is left alone, so a repeated call for an open cell does not add a
    // second validator. The validator belongs to the line edit and goes with it.
    if (line && !line->property(kEditedCol).isValid()) {
        line->setProperty(kEditedRow, index.row());
        line->setProperty(kEditedCol, index.column());
        if (index.column() == kFilterCol)
            line->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QRegularExpression::anchoredPattern(TypedNumberPattern())), line));
    }
    return started;
}

void ClimateCUG::OnEditCommitted(QWidget* editor)
{
    // An editor that edit() did not mark gives invalid values here, and the owner is not told.
    const QVariant row = editor->property(kEditedRow);
    const QVariant col = editor->property(kEditedCol);
    if (onTyped && row.isValid() && col.isValid())
        onTyped(row.toInt(), col.toInt());
}

QString ClimateCUG::CellName(int col, long row) const
{
    const QString variable = QuickGetText(0, row).trimmed();
    if (col == kFilterCol)
        return QStringLiteral("The Filter Value of %1").arg(variable);
    // Column 3 is CP #1 and column 4 is CP #2, hence col - 2.
    if (col == 3 || col == 4)
        return QStringLiteral("CP #%1 of %2").arg(col - 2).arg(variable);
    return GridCtrl::CellName(col, row);
}

void ClimateCUG::CommitOpenEdit()
{
    if (QWidget* editor = indexWidget(currentIndex())) {
        // Committing can run the owner's code and may destroy the editor; the guarded pointer
        // turns null then, and the close is skipped.
        const QPointer<QWidget> open(editor);
        commitData(editor);
        if (open)
            closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

int ClimateCUG::OnCellTypeNotify(long typeId, int col, long row, long msg, GridNotifyParam& param)
{
    // The heading is tested first, before the type id, since its click arrives with type 0.
    if (row == -1 && col == 0) {
        if (onHeadingButton)
            onHeadingButton();
        return 1;
    }
    // The columns named here must match those given the check box type in OnSetup, or a box would
    // change without the owner hearing of it.
    if (typeId == m_nCheckBoxTypeId && msg == CExtCheckBox::kCheckBoxSet &&
        (col == 1 || col == 2 || col == 5 || col == 6) && onCheck)
        onCheck(row, col, param.number != 0);
    return 1;
}
