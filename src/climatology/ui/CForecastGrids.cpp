/*
 * Lays out the two grids of the projection window and decides how their cells take typing. Both
 * classes set up their columns through SetUpColumns, which marks the default cell of each number
 * column; NumericEditStart later looks for that mark to choose the editor. The weather grid also
 * tests a committed value against the import limits. Hidden columns stay in the grid at width 0,
 * so column numbers do not shift, and the widths are worked out again on each resize.
 */
#include "climatology/ui/CForecastGrids.h"

#include "climatology/CForecastDays.h"
#include "exchange/WxImportLimits.h"
#include "platform/grid/GridCell.h"

#include <QHeaderView>
#include <QModelIndex>
#include <QString>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

constexpr long kNumberParam = 1001;

void SetUpColumns(GridCtrl& grid, const char* const* headings, int cols, int twoDecimalCol)
{
    grid.SetNumberCols(cols);
    grid.verticalHeader()->hide();
    for (int c = 0; c < cols; ++c) {
        grid.QuickSetText(c, -1, QLatin1String(headings[c]));
        GridCell cell;
        grid.GetColDefault(c, cell);
        if (c == 0) {
            cell.readOnly = true;
        } else {
            cell.param = kNumberParam;
            cell.decimals = c == twoDecimalCol ? 2 : 0;
            cell.alignment = int(Qt::AlignRight | Qt::AlignVCenter);
        }
        grid.SetColDefault(c, cell);
    }
}

// Reads the column's default cell, not the cell being edited, so the answer is the same for every
// row; false keeps the date column closed.
bool NumericEditStart(GridCtrl& grid, int col, GridNumericEdit& numeric, GridNumericEdit*& editor)
{
    GridCell cell;
    grid.GetColDefault(col, cell);
    if (cell.readOnly)
        return false;
    if (cell.param == kNumberParam)
        editor = &numeric;
    return true;
}

} // namespace

void FxWxCUG::OnSetup()
{
    // OnEditCommitted finds a column's field at col - 1, which holds only while the date is the
    // one extra column: 14 columns, 13 values.
    static_assert(kCols == kFxWxValues + 1);
    const char* headings[kCols] = {"Date"};
    std::copy(std::begin(kForecastWxHeadings), std::end(kForecastWxHeadings), headings + 1);
    SetUpColumns(*this, headings, kCols, 8);
    m_numeric.SetMaxWholeDigits(5);
    m_numeric.SetMaxDecimalPlaces(2);
    LayOutColumns();
}

bool FxWxCUG::OnEditStart(int col, long, GridNumericEdit*& editor)
{
    return NumericEditStart(*this, col, m_numeric, editor);
}

void FxWxCUG::OnEditCommitted(QWidget*)
{
    const QModelIndex edited = EditedIndex();
    const int col = edited.column();
    const int row = edited.row();
    // Guards the table lookup below: column 1 reads entry 0 and column 13 entry 12.
    if (!edited.isValid() || col < 1 || col > kFxWxValues)
        return;
    const std::optional<WxQuantity> quantity = WxCheckedQuantity(kForecastWxFields[col - 1]);
    GridCell cell;
    if (!quantity || !GetCell(col, row, cell) || !cell.hasNumber)
        return;
    if (!IsPossibleWx(*quantity, cell.number))
        RefuseEdit(QStringLiteral("ERROR: %1: %2").arg(CellName(col, row), ImpossibleWxWords(*quantity, cell.number)));
}

void FxWxCUG::ShowSeasonalColumns(bool show)
{
    m_bSeasonal = show;
    LayOutColumns();
}

void FxWxCUG::LayOutColumns()
{
    // Two units of a twenty-second of the width each.
    const int width = std::max(48, viewport()->width() * 2 / 22);
    // From column 11 on are the seasonal ones. A viewport of 1100 gives each shown column 100; one
    // of 500 would give 45, so the minimum of 48 holds.
    for (int c = 0; c < GetNumberCols(); ++c)
        SetColWidth(c, c >= 11 && !m_bSeasonal ? 0 : width);
}

void FxWxCUG::resizeEvent(QResizeEvent* event)
{
    GridCtrl::resizeEvent(event);
    LayOutColumns();
}

void FxVarCUG::OnSetup()
{
    static const char* const headings[kCols] = {
        "Date",   "SC",       "ERC",   "BI",   "KBDI", "IC",  "1 Hr", "10 Hr", "100 Hr", "1000 Hr",
        "Herb FM", "Woody FM", "X1000", "FFMC", "DMC",  "DC",  "ISI",  "BUI",   "FWI",    "DSR"};
    SetUpColumns(*this, headings, kCols, 8);
    m_numeric.SetMaxWholeDigits(5);
    m_numeric.SetMaxDecimalPlaces(2);
    LayOutColumns();
}

bool FxVarCUG::OnEditStart(int col, long, GridNumericEdit*& editor)
{
    return NumericEditStart(*this, col, m_numeric, editor);
}

void FxVarCUG::SetColumnShown(int col, bool show)
{
    // Column 0 is left out because IsColumnShown always shows it. The change is seen only after
    // the next LayOutColumns.
    if (col > 0 && col < kCols)
        m_shown[size_t(col)] = show;
}

void FxVarCUG::LayOutColumns()
{
    // A fifteenth of the width each; the date column two.
    const int width = std::max(44, viewport()->width() / 15);
    for (int c = 0; c < GetNumberCols(); ++c)
        SetColWidth(c, c == 0 ? 2 * width : IsColumnShown(c) ? width : 0);
}

void FxVarCUG::resizeEvent(QResizeEvent* event)
{
    GridCtrl::resizeEvent(event);
    LayOutColumns();
}
