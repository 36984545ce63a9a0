/*
 * Answers a Qt view's questions out of the grid's data source and writes edited values back into
 * it. The row count is asked of the source on each call, while the column count and headings are
 * kept here, so SetCols resets the model itself. Mind the argument order: Qt builds an index as
 * row then column, but GetCell and SetCell take the column first.
 */
#include "platform/grid/GridModel.h"

#include "platform/controls/CExtCheckBox.h"
#include "platform/grid/GridCtrl.h"

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_grid.m_pSource->GetNumRows());
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    GridCell cell;
    if (!index.isValid() || !m_grid.GetCell(index.column(), index.row(), cell))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // A cell whose GetCellType is nonzero and not a date type gives no display text; its value
        // can still be had through EditRole.
        return m_grid.GetCellType(cell.cellType) && !m_grid.IsDateType(cell.cellType)
                   ? QVariant()
                   : QVariant(cell.DisplayText());
    case Qt::EditRole:
        return cell.hasNumber ? QVariant(cell.number) : QVariant(cell.text);
    case Qt::BackgroundRole:
        return cell.backColor.isValid() ? QVariant(cell.backColor) : QVariant();
    case Qt::TextAlignmentRole:
        return cell.alignment ? QVariant(cell.alignment)
                              : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    case CExtCheckBox::ReadOnlyRole:
        return cell.readOnly ? 1 : 0;
    case CExtCheckBox::ExtendedStyleRole:
        return cell.extStyle;
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    GridCell cell;
    // SetCell takes a whole cell, so the present one is read first and only its value is replaced.
    m_grid.GetCell(index.column(), index.row(), cell);
    if (value.typeId() == QMetaType::QString) {
        cell.text = value.toString();
    } else {
        cell.SetNumber(value.toDouble());
    }
    if (!m_grid.m_pSource->SetCell(index.column(), index.row(), cell))
        return false;
    emit dataChanged(index, index);
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < static_cast<int>(m_headings.size()))
        return m_headings[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    GridCell cell;
    // Whether a cell can be edited is settled per column, from the column's default cell.
    m_grid.GetColDefault(index.column(), cell);
    if (!cell.readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

void GridModel::SetCols(int cols)
{
    beginResetModel();
    // A negative count is taken as 0, since resize would turn it into a huge unsigned size.
    m_nCols = cols < 0 ? 0 : cols;
    m_headings.resize(m_nCols);
    endResetModel();
}

void GridModel::SetHeading(int col, const QString& text)
{
    // Headings exist only for the columns SetCols made, so it has to be called first.
    if (col < 0 || col >= m_nCols)
        return;
    m_headings[col] = text;
    emit headerDataChanged(Qt::Horizontal, col, col);
}
