/*
 * Shows and edits the lower and upper limits of six classes in a fixed grid of six rows and three
 * columns. LoadBins and ReadBins use the same mapping, class index to row, with Min in column 1
 * and Max in column 2, so loaded limits come back from the same places. The grid keeps the only
 * copy of the limits, so a caller must read them back to get the edits.
 */
#include "season/ui/PProbCUG.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace {

// Cells of this parameter are edited in the numeric editor; none here.
constexpr long kNumericParam = 1001;

} // namespace

PProbCUG::PProbCUG(QWidget* parent) : GridCtrl(parent) {}

PProbCUG::~PProbCUG() = default;

void PProbCUG::OnSetup()
{
    SetNumberCols(3);
    SetNumberRows(6);
    QuickSetText(0, -1, QStringLiteral("Class"));
    QuickSetText(1, -1, QStringLiteral("Min"));
    QuickSetText(2, -1, QStringLiteral("Max"));
    verticalHeader()->hide();
    GridCell cell;
    GetColDefault(0, cell);
    cell.readOnly = true;
    cell.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    SetColDefault(0, cell);
    for (int col : {1, 2}) {
        GetColDefault(col, cell);
        cell.decimals = 2;
        cell.alignment = Qt::AlignRight | Qt::AlignVCenter;
        SetColDefault(col, cell);
    }
    for (int r = 0; r < 6; ++r)
        QuickSetText(0, r, QString::number(r + 1));
    // The area outside the cells takes the dialog's colour.
    viewport()->setBackgroundRole(QPalette::Button);
    // Tall enough for the six classes, no more.
    setFixedHeight(horizontalHeader()->sizeHint().height() + 6 * verticalHeader()->defaultSectionSize() +
                   2 * frameWidth());
    SizeColumns();
}

void PProbCUG::SizeColumns()
{
    // Divides before multiplying, so widths go in steps of three: 305 pixels give 30 * 3 = 90 per
    // column and leave 35 free on the right.
    const int width = (viewport()->width() / 10) * 3;
    for (int col = 0; col < 3; ++col)
        SetColWidth(col, width);
}

void PProbCUG::resizeEvent(QResizeEvent* event)
{
    GridCtrl::resizeEvent(event);
    // A resize can arrive before OnSetup has made the three columns.
    if (GetNumberCols() == 3)
        SizeColumns();
}

bool PProbCUG::OnEditStart(int col, long, GridNumericEdit*& editor)
{
    GridCell cell;
    GetColDefault(col, cell);
    if (cell.param == kNumericParam)
        editor = &m_numericEdit;
    return true;
}

bool PProbCUG::event(QEvent* event)
{
    // Caught here and not in keyPressEvent, because QWidget::event uses Tab to move the focus
    // before a key press handler would see it.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Shift+Tab may arrive as Backtab or as Tab with the Shift modifier; both go back.
            const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            int c = GetCurrentCol();
            long r = GetCurrentRow();
            // Moves cell by cell and wraps at the ends. Forward from column 2 of row 0 comes
            // column 0 of row 1; from column 2 of row 5 the row becomes 6 and wraps to 0. Back
            // from the first cell, the row becomes -1 and wraps to 5, column 2. The focus
            // therefore does not leave the grid by Tab.
            if (back) {
                if (--c < 0) {
                    --r;
                    c = GetNumberCols() - 1;
                }
            } else if (++c >= GetNumberCols()) {
                ++r;
                c = 0;
            }
            if (r < 0)
                r = GetNumberRows() - 1;
            if (r >= GetNumberRows())
                r = 0;
            GotoCell(c, r);
            return true;
        }
    }
    return GridCtrl::event(event);
}

void PProbCUG::LoadBins(const SeasonBins& bins)
{
    for (int r = 0; r < 6; ++r) {
        for (int col : {1, 2}) {
            GridCell cell;
            cell.SetNumber(col == 1 ? bins.min[r] : bins.max[r]);
            SetCell(col, r, cell);
        }
    }
    RedrawAll();
}

void PProbCUG::ClearBins()
{
    // Column 0 is left alone, so the class numbers from OnSetup stay. ReadBins then gives 0 for
    // each limit.
    for (int r = 0; r < 6; ++r)
        for (int col : {1, 2})
            SetCell(col, r, GridCell());
    RedrawAll();
}

double PProbCUG::ReadCell(int col, long row) const
{
    // A typed text was read as the cell's number when its edit ended, or
    // refused; an empty cell reads 0.
    GridCell cell;
    GetCell(col, row, cell);
    return cell.hasNumber ? cell.number : 0.0;
}

SeasonBins PProbCUG::ReadBins() const
{
    SeasonBins bins;
    for (int r = 0; r < 6; ++r) {
        bins.min[r] = ReadCell(1, r);
        bins.max[r] = ReadCell(2, r);
    }
    return bins;
}
