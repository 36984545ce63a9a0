/*
 * Shows saved runs in a read-only grid fed from a vector of rows. The source maps a grid column to
 * a base heading, allowing for an optional check box column in front and a batch column behind,
 * and the grid takes headings, cells and text widths from it. SetRows swaps the vector and refits
 * the columns, and CurrentRunID leads from the current row back to its run. A check box click
 * changes no data here but is passed on to onCheck.
 */
#include "batch/ui/SavedRunGrid.h"

#include <QContextMenuEvent>
#include <QHeaderView>

#include <algorithm>

int SavedRunSource::Columns() const
{
    return int(SavedRunHeadings().size()) + (m_strCheckHeading.isEmpty() ? 0 : 1) + (m_bBatches ? 1 : 0);
}

bool SavedRunSource::GetCell(int col, long row, GridCell& cell) const
{
    // With a check box column, column 0 gives base -1 and column 6 gives base 5; without one, base
    // equals col.
    const int shift = m_strCheckHeading.isEmpty() ? 0 : 1;
    const int base = col - shift;
    const int baseCols = int(SavedRunHeadings().size());
    // This limit lets base reach baseCols only if the batch column exists, so the tests below need
    // not look at m_bBatches.
    if (col < 0 || col >= Columns())
        return false;
    // Row -1 stands for the headings and must be handled before the range check, which refuses
    // negative rows.
    if (row == -1) {
        if (base < 0)
            cell.SetText(m_strCheckHeading);
        else if (base >= baseCols)
            cell.SetText(QStringLiteral("In Batches"));
        else if (base == 5 && m_bCreatedOnHeading)
            cell.SetText(QStringLiteral("CreatedOn"));
        else
            cell.SetText(SavedRunHeadings().at(size_t(base)));
        return true;
    }
    if (row < 0 || row >= long(m_rows.size()))
        return false;
    const SavedRunRow& r = m_rows[size_t(row)];
    if (base < 0)
        cell.SetNumber(r.included ? 1 : 0);
    else if (base >= baseCols)
        cell.SetText(r.inBatches.isEmpty() ? QStringLiteral("0") : r.inBatches);
    else
        cell.SetText(SavedRunCell(r, base));
    return true;
}

SavedRunGrid::SavedRunGrid(const QString& checkHeading, bool withBatches, const std::vector<int>& widths,
                           QWidget* parent)
    : GridCtrl(parent), m_widths(widths)
{
    m_source.m_strCheckHeading = checkHeading;
    m_source.m_bBatches = withBatches;
    m_source.m_bCreatedOnHeading = !checkHeading.isEmpty();
}

void SavedRunGrid::OnSetup()
{
    SetNumberCols(m_source.Columns());
    SetDataSource(&m_source);
    // The headings are copied into the grid once, so the source's heading options must be set
    // before setup, as the constructor does.
    for (int c = 0; c < m_source.Columns(); ++c) {
        GridCell heading;
        m_source.GetCell(c, -1, heading);
        QuickSetText(c, -1, heading.text);
    }
    FitColumns();
    if (!m_source.m_strCheckHeading.isEmpty()) {
        m_nCheckType = AddCellType(&m_checkBox);
        GridCell cell;
        GetColDefault(0, cell);
        cell.cellType = m_nCheckType;
        cell.extStyle = CExtCheckBox::UseAlign;
        cell.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        SetColDefault(0, cell);
    }
}

void SavedRunGrid::SetRows(std::vector<SavedRunRow> rows)
{
    m_source.m_rows = std::move(rows);
    SetDataSource(&m_source);
    FitColumns();
    // An empty list has no cell to go to.
    if (!m_source.m_rows.empty())
        GotoCell(0, 0);
    RedrawAll();
}

void SavedRunGrid::FitColumns()
{
    // The given widths, widened so that no heading or cell is cut.
    const QFontMetrics fm = fontMetrics();
    const QFontMetrics hm = horizontalHeader()->fontMetrics();
    for (int c = 0; c < m_source.Columns(); ++c) {
        GridCell cell;
        m_source.GetCell(c, -1, cell);
        // The widest need wins: a heading of 50 pixels asks for 66, a cell text of 70 for 82, so a
        // given width of 60 ends as 82. Check box cells are left out, as their 1 or 0 is a state
        // and not a text.
        int width = hm.horizontalAdvance(cell.text) + 16;
        if (!(c == 0 && !m_source.m_strCheckHeading.isEmpty()))
            for (long r = 0; r < m_source.GetNumRows(); ++r) {
                GridCell value;
                m_source.GetCell(c, r, value);
                width = std::max(width, fm.horizontalAdvance(value.DisplayText()) + 12);
            }
        if (c < int(m_widths.size()))
            width = std::max(width, m_widths[size_t(c)]);
        SetColWidth(c, width);
    }
}

long SavedRunGrid::CurrentRunID() const
{
    const long row = GetCurrentRow();
    if (row < 0 || row >= long(m_source.m_rows.size()))
        return 0;
    const SavedRunRow& r = m_source.m_rows[size_t(row)];
    // A row without a run id gives 0, the same answer as no current row.
    return r.hasRunID ? r.runID : 0;
}

bool SavedRunGrid::OnEditStart(int, long, GridNumericEdit*&)
{
    return false;
}

int SavedRunGrid::OnCellTypeNotify(long typeId, int col, long row, long msg, GridNotifyParam&)
{
    // The row test leaves out the heading, and onCheck is tested because calling an empty
    // std::function throws.
    if (typeId == m_nCheckType && col == 0 && msg == CExtCheckBox::kCheckBoxSet && row >= 0 && onCheck)
        onCheck(row);
    return 1;
}

void SavedRunGrid::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept(); // no menu on cells or headings
}
