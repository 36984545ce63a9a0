#pragma once

#include "platform/controls/CExtCheckBox.h"
#include "platform/grid/GridCtrl.h"

#include <functional>

class QPushButton;

// The climatology options grid: one row per variable, check boxes for the
// reports, the two critical percentiles edited as numbers and the filter
// value. Check-box changes go to the owner; the Variable heading is a
// button that cycles the sort order.
class ClimateCUG : public GridCtrl
{
    Q_OBJECT

public:
    static constexpr int kCols = 8;
    static constexpr long kPercentileParam = 1001;
    static constexpr int kFilterCol = 7;

    explicit ClimateCUG(QWidget* parent = nullptr);
    ~ClimateCUG() override;

    // (row, column, checked) of a report check box.
    std::function<void(long row, int col, bool checked)> onCheck;
    std::function<void()> onHeadingButton;

    QPushButton* HeadingButton() const { return m_pHeading; }
    int m_nCheckBoxTypeId = -1;

protected:
    void OnSetup() override;
    bool OnEditStart(int col, long row, GridNumericEdit*& editor) override;
    int OnCellTypeNotify(long typeId, int col, long row, long msg, GridNotifyParam& param) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceHeadingButton();
    void SizeColumns();

    CExtCheckBox m_checkBoxType;
    GridNumericEdit m_numericEdit;
    GridNumericEdit m_filterEdit;
    QPushButton* m_pHeading = nullptr;
};
