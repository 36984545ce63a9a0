#pragma once

#include "platform/grid/GridCell.h"
#include "platform/grid/GridDataSource.h"
#include "platform/grid/GridNumericEdit.h"

#include <QTableView>

#include <map>
#include <memory>
#include <vector>

class QAbstractItemDelegate;
class QHeaderView;
class QMenu;
class GridDelegate;
class GridModel;

// What a cell-type notification carries: the picked date and the text the
// owner gives it (kNotifyDateDisplayText), or the state of a check box.
struct GridNotifyParam
{
    DateTime date;
    QString text;
    double number = 0.0;
};

// A grid of cells on QTableView. Row -1 holds the headings. Cells take their
// kind and properties from their column's default cell and their values from
// the data source (the grid's own cells unless SetDataSource gives another).
// Owners derive from it and override OnSetup, OnEditStart and
// OnCellTypeNotify.
class GridCtrl : public QTableView
{
    Q_OBJECT

public:
    explicit GridCtrl(QWidget* parent = nullptr);
    ~GridCtrl() override;

    // Takes the place of a placeholder widget (same parent and geometry; the
    // placeholder is hidden) and runs OnSetup.
    void AttachGrid(QWidget* placeholder);
    // Runs OnSetup on a grid placed by its owner.
    void Setup() { OnSetup(); }

    int GetNumberCols() const;
    void SetNumberCols(int cols);
    long GetNumberRows() const;
    void SetNumberRows(long rows);
    long AppendRow(); // the new row's index
    void DeleteRow(long row);

    // Values. Row -1 is the heading row (text only).
    void QuickSetText(int col, long row, const QString& text);
    void QuickSetNumber(int col, long row, double number);
    // A date cell: the date kept behind the text shown.
    void QuickSetDate(int col, long row, const DateTime& date, const QString& text);
    QString QuickGetText(int col, long row) const;
    // A cell's own background (an invalid colour clears it).
    void QuickSetBackColor(int col, long row, const QColor& color);
    QColor QuickGetBackColor(int col, long row) const;
    // A colour button cell: opens the colour dialog on the cell's colour (the
    // window colour when it has none); a chosen colour becomes the cell's and
    // the owner hears kNotifyColorChosen. False when nothing was chosen.
    bool ChooseCellColor(int col, long row);
    // The cell's value with its column's properties.
    bool GetCell(int col, long row, GridCell& cell) const;
    // Takes the value part of cell.
    bool SetCell(int col, long row, const GridCell& cell);

    void GetColDefault(int col, GridCell& cell) const;
    void SetColDefault(int col, const GridCell& cell);

    // Width 0 hides the column; a hidden column reads 0.
    void SetColWidth(int col, int width);
    int GetColWidth(int col) const;
    // The first n columns stay at the left when the grid scrolls sideways.
    void LockColumns(int n);
    int GetLockedColumns() const { return m_nLocked; }

    // Registers a cell type (not owned); returns its id, -1 for none.
    int AddCellType(QAbstractItemDelegate* type);
    QAbstractItemDelegate* GetCellType(int id) const;

    void SetDataSource(GridDataSource* source); // null: the grid's own cells
    GridDataSource* GetDataSource() const { return m_pSource; }

    int GetCurrentCol() const { return currentIndex().column(); }
    long GetCurrentRow() const { return currentIndex().row(); }
    void GotoCell(int col, long row);
    // Opens the editor, drop list or picker of a cell as a double click would.
    bool StartEdit(int col, long row);

    // Repaints after the cells changed behind the grid's back.
    void RedrawAll();
    void AdjustComponentSizes();

    // The editor of the current edit, for the owner's notifications.
    // The settings of the open numeric editor, or null.
    const GridNumericEdit* CurrentNumericEdit() const;

    // Inside an edit's commit: the cell takes back the value it had before
    // the edit, and why is said once the edit is over. Before a drop list
    // opens (kNotifyDropListStart): why is said once the list stays shut.
    void RefuseEdit(const QString& why);
    // What a refusal calls a cell: its column's heading, unless the owner
    // names it better.
    virtual QString CellName(int col, long row) const;
    // Whether the user can type into some cell: the grid edits and a shown
    // column is not read-only. Owners whose cells never edit answer false.
    virtual bool TakesTyping() const;

protected:
    virtual void OnSetup() {}
    // Whether editing may start in a cell. An owner may hand back numeric
    // editor settings for the cell. By default every cell but a drop list
    // edits with the plain editor.
    virtual bool OnEditStart(int col, long row, GridNumericEdit*& editor);
    // A right click on a column heading, of a locked column or not: the
    // owner adds its commands (each action's data is its command id); an
    // empty menu does not show. The chosen command goes to OnHeadingMenuCommand.
    virtual void OnHeadingMenuStart(int, QMenu&) {}
    virtual void OnHeadingMenuCommand(int, int) {}
    // A cell type reports. A drop list about to open (kNotifyDropListStart)
    // stays shut when the owner answers 0; other results are ignored.
    virtual int OnCellTypeNotify(long typeId, int col, long row, long msg, GridNotifyParam& param);
    // An edit's value is in its cell, inside the edit's one commit: a
    // refusal goes through RefuseEdit, never a message shown from here.
    virtual void OnEditCommitted(QWidget*) {}
    // In OnEditCommitted: the cell whose edit commits (invalid for a cell
    // of a registered type).
    QModelIndex EditedIndex() const { return m_editIndex; }

    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    friend class GridDelegate;
    friend class GridModel;
    int LockedWidth() const;
    void ShowHeadingMenu(QHeaderView* header, const QPoint& at);
    void UpdateLockedGeometry();
    // The date cell type's id, or -1.
    bool IsDateType(int cellType) const;
    void NotifyCheckBox(int typeId, int col, int row, int msg, int param);

    GridMemDataSource m_ownCells;
    GridDataSource* m_pSource = &m_ownCells;
    std::unique_ptr<GridModel> m_model;
    std::unique_ptr<GridDelegate> m_delegate;
    QTableView* m_locked = nullptr;
    int m_nLocked = 0;
    std::vector<GridCell> m_colDefaults;
    std::map<int, QAbstractItemDelegate*> m_cellTypes;
    int m_nNextCellType = kFirstRegisteredCellType;
    // The numeric settings handed to the editor being made (only during edit).
    const GridNumericEdit* m_pEditNumeric = nullptr;
    // A drop-list choice made in the editor being committed: (col, row).
    QModelIndex m_pendingChoice;
    // Set while the grid goes: the owner's cell types and cells are gone.
    bool m_bClosing = false;
    // Set while an edit commits.
    bool m_bCommitting = false;
    // The cell being committed and its value before the edit; whether the
    // commit was refused.
    QModelIndex m_editIndex;
    GridCell m_editBefore;
    bool m_bEditRefused = false;
};
