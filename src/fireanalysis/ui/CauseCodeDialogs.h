#pragma once

#include "platform/grid/GridCtrl.h"
#include "platform/grid/GridDataSource.h"
#include "platform/grid/GridNumericEdit.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class CDOICauseSet;
class CStatCauseSet;
class QPushButton;
class Recordset;

// A recordset's rows as grid rows: counted once at binding, each requested
// row reached by one move from the row visited last. The cause code grids
// and the candidates grid bind this way.
class RecordsetRowSource : public GridDataSource
{
public:
    void SetRecordset(Recordset* set);
    long GetNumRows() const override { return m_nRows; }

    Recordset* m_pSet = nullptr;
    long m_nRows = 0;
    mutable long m_nCurrentRow = 0;

protected:
    // Makes the row current; false outside the counted rows.
    bool Position(long row) const;
};

// The cells of a cause code table.
class CauseCodeDataSource : public RecordsetRowSource
{
public:
    bool GetCell(int col, long row, GridCell& cell) const override;
    // Writes the cell at once; a blank text stores null.
    bool SetCell(int col, long row, const GridCell& cell) override;

protected:
    virtual void Read(int col, GridCell& cell) const = 0;
    virtual void Write(int col, const GridCell& cell) = 0;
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
// in length while typing, number columns edited as whole numbers (a text
// that is none is refused after the edit, the stored number kept),
// protected rows not editable.
class CauseCodeGrid : public GridCtrl
{
    Q_OBJECT

public:
    struct Column
    {
        const char* heading;
        double width; // tenths of the grid's width
        int limit;    // characters of a text column; 0 read-only
        bool number;  // a whole-number column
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
    GridNumericEdit m_wholeNumber;
};

// A cause code dialog: the grid, New, Delete and Close. Every change is
// written at once; the caller owns the open recordset.
class CauseCodeDialog : public QDialog
{
    Q_OBJECT

public:
    void OnNew();
    void OnDelete();

    CauseCodeGrid* m_grid = nullptr;

protected:
    CauseCodeDialog(QWidget* parent, Recordset* set, CauseCodeDataSource* source);
    // The grid over the columns; editable tells protected rows apart.
    void MakeGrid(std::vector<CauseCodeGrid::Column> columns, std::function<bool(long)> editable);
    // Adds a code in one transaction and requeries the set.
    virtual void AddCode() = 0;
    // The question before deleting the current row of the set, or empty
    // when the row is protected.
    virtual QString DeleteQuestion(long row) = 0;

    Recordset* m_pRecordset;
    CauseCodeDataSource* m_pSource;
};

// The dialogs over refDOICause and refFStatisticalCause.
class CDOICauseDialog : public CauseCodeDialog
{
    Q_OBJECT

public:
    CDOICauseDialog(QWidget* parent, CDOICauseSet* set);

    CDOICauseSet* m_pSet;
    CDOICauseDataSource m_dataSource;

protected:
    void AddCode() override;
    QString DeleteQuestion(long row) override;

private:
    // User codes (general cause 10 and up) edit and delete.
    bool IsUserRow(long row);
};

class CStatCauseDialog : public CauseCodeDialog
{
    Q_OBJECT

public:
    CStatCauseDialog(QWidget* parent, CStatCauseSet* set);

    CStatCauseSet* m_pSet;
    CStatCauseDataSource m_dataSource;

protected:
    void AddCode() override;
    QString DeleteQuestion(long row) override;
};

// Fills the main view's two cause code hooks.
void InstallCauseCodeWindows();
