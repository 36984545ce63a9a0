#pragma once

#include "platform/grid/GridCtrl.h"
#include "season/SeasonBins.h"

// The six value classes of one variable: "Class", "Min", "Max".
class PProbCUG : public GridCtrl
{
    Q_OBJECT

public:
    explicit PProbCUG(QWidget* parent = nullptr);
    ~PProbCUG() override;

    // Min and Max of class k in row k; the cells keep the full value and
    // show two decimals.
    void LoadBins(const SeasonBins& bins);
    // Every Min and Max cell's number: what was typed as the grid read it,
    // an empty cell 0.
    SeasonBins ReadBins() const;
    double ReadCell(int col, long row) const;
    // Class numbers only, Min and Max empty.
    void ClearBins();

protected:
    void OnSetup() override;
    bool OnEditStart(int col, long row, GridNumericEdit*& editor) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SizeColumns();
    GridNumericEdit m_numericEdit;
};
