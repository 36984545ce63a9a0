#pragma once

#include <QStyledItemDelegate>

// The date picker cell type. Registering it with a grid makes the cells of
// its id date cells: the grid opens a month/day picker on them and asks its
// owner (cell-type notification kNotifyDateDisplayText) for the text of the
// date picked.
class GridDateTimeType : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
};
