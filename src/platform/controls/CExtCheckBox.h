#pragma once

#include <QBrush>
#include <QPen>
#include <QStyledItemDelegate>
#include <QUuid>

class QAbstractItemModel;

// Check-box cell type for grid windows: shows a cell's number as a two- or
// three-state box, optionally followed by the cell's label, and toggles it on
// a click inside the box or the space bar.
class CExtCheckBox : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Cell properties beyond Qt's own roles (value: Qt::EditRole, alignment:
    // Qt::TextAlignmentRole, back colour: Qt::BackgroundRole).
    enum Role {
        ReadOnlyRole = Qt::UserRole + 200, // int; 1 ignores clicks, any non-zero the space bar
        LabelRole,                         // text drawn right of the box
        HighlightBackRole,                 // back colour of a selected or current cell
        ExtendedStyleRole                  // bit set below
    };
    enum Style {
        UseAlign = 0x4, // box placed by the alignment, no label
        Sunken = 0x100,
        Raised = 0x200,
        TickMark = 0x1000, // else a cross
        ThreeState = 0x2000
    };
    static constexpr int kCheckBoxSet = 53; // notification code of a toggle

    struct Box
    {
        int x0, y0, x1, y1;
        int size;
    };

    explicit CExtCheckBox(QObject* parent = nullptr);

    QString GetName() const;
    QUuid GetTypeId() const;

    // Index under which the owning grid registered this cell type.
    void SetCellTypeIndex(int index) { m_cellTypeIndex = index; }
    int CellTypeIndex() const { return m_cellTypeIndex; }

    // Box of a cell; right and bottom edges lie one past the last pixel.
    static Box BoxGeometry(const QRect& cell, int extStyle, Qt::Alignment align, bool hasAlign);

    bool OnLClicked(QAbstractItemModel* model, const QModelIndex& index, const QRect& cell,
                    const QPoint& point, bool buttonDown);
    bool OnDClicked(QAbstractItemModel* model, const QModelIndex& index, const QRect& cell,
                    const QPoint& point);
    // current: the grid's current cell.
    bool OnKeyDown(QAbstractItemModel* model, const QModelIndex& index, const QModelIndex& current,
                   int key);

    static double CellValue(const QModelIndex& index);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

signals:
    // The grid's cell-type notification: kCheckBoxSet and the new state.
    void cellTypeNotify(int cellTypeIndex, int col, int row, int msg, int param);

private:
    void Toggle(QAbstractItemModel* model, const QModelIndex& index);

    QPen m_shadowPen;
    QPen m_lightPen;
    QPen m_facePen;
    QBrush m_patternBrush;
    int m_cellTypeIndex = -1;
};
