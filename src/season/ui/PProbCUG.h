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
    // Every cell read as a number: typed text by its leading number (the
    // user's separators understood), an empty cell 0.
    SeasonBins ReadBins() const;
    double ReadCell(int col, long row) const;
    // Class numbers only, Min and Max empty.
    void ClearBins();

    // The leading number of typed text (0 without one).
    static double TextNumber(const QString& text);

protected:
    void OnSetup() override;
    bool OnEditStart(int col, long row, GridNumericEdit*& editor) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SizeColumns();
    GridNumericEdit m_numericEdit;
};
