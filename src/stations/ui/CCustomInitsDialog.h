#pragma once

#include "platform/grid/RecordsetTableModel.h"

#include <QDialog>
#include <QStyledItemDelegate>
#include <QTableView>

#include <memory>

class CCustomInitSet;
class CVantrelSet;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The grid's rows: one per vtlInit row of the set, nine columns (year,
// green-up, KBDI, 1000-hour moisture, a spacer, start-up day, FFMC, DMC,
// DC). Dates show month/day and are written in the leap year 2000.
class CCustomInitsDataSource : public RecordsetTableModel
{
public:
    explicit CCustomInitsDataSource(CCustomInitSet* set, QObject* parent = nullptr);
    CCustomInitSet* Set() const { return m_pSet; }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    CCustomInitSet* m_pSet;
};

// The grid of custom inits: date cells with a month/day picker, numeric
// cells, Tab that skips the spacer column.
class CustomInitsCUG : public QTableView
{
    Q_OBJECT

public:
    explicit CustomInitsCUG(QWidget* parent = nullptr);

    void Attach(CCustomInitsDataSource* source);
    // The cell Tab (or Shift+Tab when back) moves to from index.
    QModelIndex NextCell(const QModelIndex& index, bool back) const;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetWidths();
};

// The cell editors of the grid.
class CustomInitsDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
};

// "Custom Yearly Station Inits": the station's rows in a grid, with create,
// edit and delete, and the box that enables or disables all of them. Every
// way out of the dialog applies the box to the rows.
class CCustomInitsDialog : public QDialog
{
    Q_OBJECT

public:
    // Both recordsets stay the caller's; the working set names the station.
    CCustomInitsDialog(QWidget* parent, CCustomInitSet* set, CVantrelSet* workingSet,
                       const QString& title);
    ~CCustomInitsDialog() override;

    void OnInitDialog();
    int exec() override;
    void done(int result) override;

    void OnEnableClicked();
    void OnCreate();
    void OnEdit();
    void OnDelete();

    CustomInitsCUG* Grid() const { return m_grid; }
    CCustomInitsDataSource* Source() const { return m_source.get(); }
    QCheckBox* EnableBox() const { return m_enable; }

private:
    QString Station() const;
    void ApplyEnabled();
    // Back on the station's rows after a sub-dialog; rows counted again.
    void Refresh();
    // Year of the grid's current row; -1 without one.
    int CurrentYear() const;

    CCustomInitSet* m_pSet;
    CVantrelSet* m_pWorkingSet;
    std::unique_ptr<CCustomInitsDataSource> m_source;
    CustomInitsCUG* m_grid;
    QCheckBox* m_enable;
    QLineEdit* m_title;
    bool m_bInitialised = false;
};
