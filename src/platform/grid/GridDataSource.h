#pragma once

#include "platform/grid/GridCell.h"

#include <map>
#include <utility>

// Where a grid's cell values live. The grid asks for values through this
// interface only, so a grid can show its own cells (GridMemDataSource) or a
// recordset's rows through a source that reads and writes them.
class GridDataSource
{
public:
    virtual ~GridDataSource() = default;

    virtual long GetNumRows() const = 0;
    // Fills the value part of cell; false when the source has none there.
    virtual bool GetCell(int col, long row, GridCell& cell) const = 0;
    // Takes the value part of cell; false when the source refuses it.
    virtual bool SetCell(int col, long row, const GridCell& cell) = 0;
    // Row count changes; false when the source cannot do it.
    virtual bool SetNumRows(long rows);
    virtual bool AppendRow();
    virtual bool DeleteRow(long row);
};

// Cells kept in memory: the grid's own source unless another is set.
class GridMemDataSource : public GridDataSource
{
public:
    long GetNumRows() const override { return m_nRows; }
    bool GetCell(int col, long row, GridCell& cell) const override;
    bool SetCell(int col, long row, const GridCell& cell) override;
    bool SetNumRows(long rows) override;
    bool AppendRow() override;
    bool DeleteRow(long row) override;

private:
    struct Value
    {
        QString text;
        double number = 0.0;
        bool hasNumber = false;
        DateTime date = GridNullDate();
        QColor backColor;
    };
    long m_nRows = 0;
    std::map<std::pair<long, int>, Value> m_cells; // (row, col)
};
