#pragma once

#include "platform/grid/GridCtrl.h"
#include "platform/grid/GridDataSource.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class CDOICauseSet;
class CStatCauseSet;
class QPushButton;
class Recordset;

// A recordset's rows as grid cells: the rows are counted once at binding and
// each requested row is reached by one move from the row visited last.
class CauseCodeDataSource : public GridDataSource
{
public:
    void SetRecordset(Recordset* set);
    long GetNumRows() const override { return m_nRows; }
    bool GetCell(int col, long row, GridCell& cell) const override;
    // Writes the cell at once; a blank text stores null.
    bool SetCell(int col, long row, const GridCell& cell) override;

    Recordset* m_pSet = nullptr;
    long m_nRows = 0;
    mutable long m_nCurrentRow = 0;

protected:
    virtual void Read(int col, GridCell& cell) const = 0;
    virtual void Write(int col, const GridCell& cell) = 0;
    bool Position(long row) const;
};

class CDOICauseDataSource : public CauseCodeDataSource
{
protected:
    void Read(int col, GridCell& cell) const override;
    void Write(int col, const GridCell& cell) override;
};

class CStatCauseDataSource : public CauseCodeDataSource
{
protected:
    void Read(int col, GridCell& cell) const override;
    void Write(int col, const GridCell& cell) override;
};

// The grid of a cause code table: column 0 read-only, text columns limited
// in length while typing, protected rows not editable.
class CauseCodeGrid : public GridCtrl
{
    Q_OBJECT

public:
    struct Column
    {
        const char* heading;
        double width; // tenths of the grid's width
        int limit;    // characters; 0 read-only
        bool number;
    };
    CauseCodeGrid(std::vector<Column> columns, CauseCodeDataSource* source,
                  std::function<bool(long row)> editable);
    ~CauseCodeGrid() override;
    // Takes the rows of the (requeried) recordset again.
    void Rebind(Recordset* set);

protected:
    void OnSetup() override;
    bool OnEditStart(int col, long row, GridNumericEdit*& editor) override;
    void resizeEvent(QResizeEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    void ApplyWidths();
    std::vector<Column> m_columns;
    CauseCodeDataSource* m_pSource;
    std::function<bool(long)> m_editable;
    std::vector<std::unique_ptr<QAbstractItemDelegate>> m_types;
};

// The dialogs over refDOICause and refFStatisticalCause; the caller owns the
// open recordset.
class CDOICauseDialog : public QDialog
{
    Q_OBJECT

public:
    CDOICauseDialog(QWidget* parent, CDOICauseSet* set);
    void OnNew();
    void OnDelete();

    CDOICauseSet* m_pSet;
    CDOICauseDataSource m_dataSource;
    CauseCodeGrid* m_grid;
};

class CStatCauseDialog : public QDialog
{
    Q_OBJECT

public:
    CStatCauseDialog(QWidget* parent, CStatCauseSet* set);
    void OnNew();
    void OnDelete();

    CStatCauseSet* m_pSet;
    CStatCauseDataSource m_dataSource;
    CauseCodeGrid* m_grid;
};

// Fills the main view's two cause code hooks.
void InstallCauseCodeWindows();
