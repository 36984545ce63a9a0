/*
 * Keeps a grid's cell values in a sparse map beside a separate row count. A row may hold no stored
 * cells, and writes beyond the count are refused, so rows must be added before they are filled.
 * Row changes fail in the base class unless a source overrides them.
 */
#include "platform/grid/GridDataSource.h"

#include <vector>

bool GridDataSource::SetNumRows(long) { return false; }
bool GridDataSource::AppendRow() { return false; }
bool GridDataSource::DeleteRow(long) { return false; }

bool GridMemDataSource::GetCell(int col, long row, GridCell& cell) const
{
    const auto it = m_cells.find({row, col});
    if (row < 0 || row >= m_nRows || it == m_cells.end()) {
        cell.ClearValue();
        return false;
    }
    // Only the value fields are copied; the rest of the caller's cell stays as it was.
    cell.text = it->second.text;
    cell.number = it->second.number;
    cell.hasNumber = it->second.hasNumber;
    cell.date = it->second.date;
    cell.backColor = it->second.backColor;
    return true;
}

bool GridMemDataSource::SetCell(int col, long row, const GridCell& cell)
{
    if (row < 0 || row >= m_nRows || col < 0)
        return false;
    m_cells[{row, col}] = Value{cell.text, cell.number, cell.hasNumber, cell.date, cell.backColor};
    return true;
}

bool GridMemDataSource::SetNumRows(long rows)
{
    if (rows < 0)
        return false;
    m_nRows = rows;
    // Keys sort by row first and stored columns are never negative, so shrinking to 3 rows erases
    // from row 3 on.
    m_cells.erase(m_cells.lower_bound({rows, -1}), m_cells.end());
    return true;
}

bool GridMemDataSource::AppendRow()
{
    ++m_nRows;
    return true;
}

bool GridMemDataSource::DeleteRow(long row)
{
    if (row < 0 || row >= m_nRows)
        return false;
    // Map keys are const, so the cells move to a new map: deleting row 2 drops its cells and turns
    // key (3, 0) into (2, 0).
    std::map<std::pair<long, int>, Value> moved;
    for (auto& [key, value] : m_cells) {
        if (key.first < row)
            moved.emplace(key, std::move(value));
        else if (key.first > row)
            moved.emplace(std::make_pair(key.first - 1, key.second), std::move(value));
    }
    m_cells.swap(moved);
    --m_nRows;
    return true;
}
