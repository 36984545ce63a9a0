/*
 * Sets up the four columns of a line grid, giving each its heading in row -1 and a default cell
 * that fixes how its values are chosen.
 */
#include "output/ui/LineGridColumns.h"

#include "output/LineStyles.h"
#include "platform/grid/GridCtrl.h"

namespace {

QString WidthList()
{
    // Each entry ends in a newline, the last one too: "1\n2\n" up to "10\n".
    QString list;
    for (int w = 1; w <= 10; ++w)
        list += QString::number(w) + QLatin1Char('\n');
    return list;
}

} // namespace

void SetUpLineColumns(GridCtrl& grid, const char* firstHeading, const QString& choices)
{
    grid.SetNumberCols(4);
    const char* headings[4] = {firstHeading, "Color", "Width", "Line Style"};
    for (int col = 0; col < 4; ++col)
        grid.QuickSetText(col, -1, QString::fromLatin1(headings[col]));
    GridCell cell;
    cell.cellType = kCellTypeDropList;
    cell.buttonOnlyCurrent = true;
    cell.choices = choices;
    grid.SetColDefault(0, cell);
    // Starts afresh so the first column's choices and button setting do not carry over.
    cell = GridCell();
    cell.cellType = kCellTypeColorButton;
    grid.SetColDefault(1, cell);
    cell = GridCell();
    cell.cellType = kCellTypeDropList;
    cell.choices = WidthList();
    grid.SetColDefault(2, cell);
    // Keeps the drop list type from the width column; only the choices change.
    cell.choices = LineStyleList();
    grid.SetColDefault(3, cell);
}
