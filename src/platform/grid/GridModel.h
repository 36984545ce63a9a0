/*
 * Adapts a grid to Qt's table model interface. Cell values stay with the grid, and a change made
 * to them outside setData reaches the views only when the caller announces it through CellChanged,
 * Reset or the append pair.
 */
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <vector>

class GridCtrl;

// The grid's cells as Qt sees them: values from the data source, properties
// from the column defaults, headings in the horizontal header.
class GridModel : public QAbstractTableModel
{
public:
    explicit GridModel(GridCtrl& grid) : m_grid(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_nCols;
    }

    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void SetCols(int cols);
    void SetHeading(int col, const QString& text);
    // Call this before the source gains the row and EndAppend after it: rowCount reads the source
    // live, and Qt expects the old count until the insertion has begun.
    void BeginAppend(int row) { beginInsertRows({}, row, row); }
    void EndAppend() { endInsertRows(); }
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    void CellChanged(int col, long row)
    {
        const QModelIndex i = index(static_cast<int>(row), col);
        emit dataChanged(i, i);
    }

private:
    // Held by reference, so the grid must outlive the model.
    GridCtrl& m_grid;
    int m_nCols = 0;
    std::vector<QString> m_headings;
};
