#pragma once

#include "platform/grid/GridNumericEdit.h"

#include <QLineEdit>
#include <QStyledItemDelegate>

struct GridCell;
class GridCtrl;

// The plain in-cell editor; a numeric one keeps its own copy of the settings
// it was built with, whatever later edits of the grid ask for.
class CellLineEdit : public QLineEdit
{
public:
    CellLineEdit(QWidget* parent, const GridNumericEdit* numeric);
    const GridNumericEdit* Numeric() const { return m_bNumeric ? &m_numeric : nullptr; }
    // The cell the editor covers; it grows past it with its text.
    void SetCellRect(const QRect& cell);

private:
    GridNumericEdit m_numeric;
    bool m_bNumeric = false;
    QRect m_cell;
};

// Draws and edits cells by their cell type: drop lists, date pickers and
// numeric editors here, registered types (check boxes) by their own delegate.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(GridCtrl& grid);

    QAbstractItemDelegate* Registered(const QModelIndex& index, GridCell* pCell = nullptr) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool eventFilter(QObject* object, QEvent* event) override;
    bool CommitAndClose(QWidget* editor, EndEditHint hint = SubmitModelCache);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    // An editor is never narrower than what it shows: it covers its cell
    // and as much of the cells beside it as its text needs.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    GridCtrl& m_grid;
};
