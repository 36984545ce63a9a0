#pragma once

#include "platform/ui/View.h"

#include <memory>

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
    void OnClearAll();
    void OnCycleSortOrder();
    void OnRun();

    ClimateCUG* Grid() const { return m_pGrid; }
    QListWidget* SelectedList() const { return m_pList; }
    QPushButton* ClearAllButton() const { return m_pClearAll; }
    QPushButton* RunButton() const { return m_pRun; }
    CClimateSet* ClimateSet() const { return m_pClimateSet.get(); }

    QSize sizeHint() const override;

private:
    void ApplySort();
    void ShowSortOrder();
    void OnCheck(long row, int col, bool checked);
    // The first cell that cannot be stored (a percentile outside 0 to 100,
    // a filter value that is no number), said with its row; false when every
    // cell can go to the table.
    bool RefuseBadCell();

    CVantrelSet* m_pSet = nullptr; // the document's, not owned
    std::unique_ptr<CClimateSet> m_pClimateSet;
    ClimateCUG* m_pGrid = nullptr;
    QListWidget* m_pList = nullptr;
    QPushButton* m_pClearAll = nullptr;
    QPushButton* m_pRun = nullptr;
};
