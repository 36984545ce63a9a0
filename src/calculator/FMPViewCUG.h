#pragma once

#include "platform/controls/CExtCheckBox.h"

#include <QStandardItemModel>
#include <QTableView>

// Read-only table of fuel model parameters, one fuel model per row, with the
// fuel model and 88 model columns locked at the left.
class FMPViewCUG : public QTableView
{
    Q_OBJECT

public:
    static constexpr int kColumns = 20;
    static constexpr int kLockedColumns = 2;

    explicit FMPViewCUG(QWidget* parent = nullptr);
    ~FMPViewCUG() override;

    // Set-up when the grid takes its place in the dialog.
    void OnSetup();

    int GetNumberRows() const { return m_model.rowCount(); }
    void SetNumberRows(int rows);
    int AppendRow();
    void DeleteRow(int row);
    void QuickSetText(int col, int row, const QString& text);
    void QuickSetNumber(int col, int row, double value);
    QString QuickGetText(int col, int row) const;
    double QuickGetNumber(int col, int row) const;
    int GetCurrentRow() const { return currentIndex().row(); }
    int GetCurrentCol() const { return currentIndex().column(); }
    // Makes a cell current; a cell outside the table is ignored.
    void GotoCell(int col, int row);
    void RedrawAll();

    int CheckBoxIndex() const { return m_nCheckBoxIndex; }
    CExtCheckBox& CheckBox() { return m_checkBox; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    int LockedWidth() const;
    void UpdateLockedGeometry();
    void InitCell(QStandardItem* item, int col);

    QStandardItemModel m_model;
    CExtCheckBox m_checkBox;
    int m_nCheckBoxIndex = -1;
    QTableView* m_locked = nullptr;
};
