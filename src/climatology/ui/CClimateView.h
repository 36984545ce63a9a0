#pragma once

#include "platform/ui/View.h"

#include <QString>

#include <memory>
#include <vector>

class CClimateSet;
class CVantrelSet;
class ClimateCUG;
class QListWidget;
class QPushButton;


// The climatology options window: per variable the reports to produce for
// the working set, stored in vtlClimateOptions, and the Run button that
// compiles and writes them.
class CClimateView : public View
{
    Q_OBJECT

public:
    explicit CClimateView(QWidget* parent = nullptr);
    ~CClimateView() override;

    void OnInitialUpdate() override;

    // The grid and the list box from the stored options.
    void FillGrid();
    // The grid's choices back into vtlClimateOptions; false after a shown
    // database error (nothing of the save is kept).
    bool SaveGrid();
    // A value typed in a number cell, stored at once when the table can
    // keep it, else refused in words; the stored value then stays.
    void OnTyped(long row, int col);
    void OnClearAll();
    void OnCycleSortOrder();
    void OnRun();

    ClimateCUG* Grid() const { return m_pGrid; }
    QListWidget* SelectedList() const { return m_pList; }
    QPushButton* ClearAllButton() const { return m_pClearAll; }
    QPushButton* RunButton() const { return m_pRun; }
    CClimateSet* ClimateSet() const { return m_pClimateSet.get(); }

    QSize sizeHint() const override;

protected:
    // A window closed or put away with an edit open keeps what was typed.
    void hideEvent(QHideEvent* event) override;

private:
    void ApplySort();
    void ShowSortOrder();
    void OnCheck(long row, int col, bool checked);
    // The first cell that cannot be stored (a percentile outside 0 to 100,
    // a filter value that is no number or cannot filter the variable), said
    // with its row; false when every cell can go to the table.
    bool RefuseBadCell();
    // Why a number cell cannot be stored, in the words said; empty when it can.
    QString CellFault(long row, int col) const;
    // One number cell into the current row of the set (Edit started).
    void PutTypedCell(int col, long row);

    CVantrelSet* m_pSet = nullptr; // the document's, not owned
    std::unique_ptr<CClimateSet> m_pClimateSet;
    ClimateCUG* m_pGrid = nullptr;
    QListWidget* m_pList = nullptr;
    QPushButton* m_pClearAll = nullptr;
    QPushButton* m_pRun = nullptr;
    // The VarID of each grid row, as filled.
    std::vector<int> m_rowVarIds;
};
