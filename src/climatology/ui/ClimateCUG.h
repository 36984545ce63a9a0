#pragma once

#include "platform/controls/CExtCheckBox.h"
#include "platform/grid/GridCtrl.h"

#include <functional>

class QPushButton;

// The climatology options grid: one row per variable, check boxes for the
// reports, the two critical percentiles edited as numbers and the filter
// value. Check-box changes and every typed value the grid takes go to the
// owner; the Variable heading is a button that cycles the sort order.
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
    // (row, column) of a typed value the cell has just taken.
    std::function<void(long row, int col)> onTyped;

    // Ends an edit still open, the cell taking what is typed.
    void CommitOpenEdit();
    // A number cell by its column and its row's variable ("CP #1 of
    // Temperature", "The Filter Value of Temperature").
    QString CellName(int col, long row) const override;

    QPushButton* HeadingButton() const { return m_pHeading; }
    int m_nCheckBoxTypeId = -1;

protected:
    void OnSetup() override;
    bool OnEditStart(int col, long row, GridNumericEdit*& editor) override;
    int OnCellTypeNotify(long typeId, int col, long row, long msg, GridNotifyParam& param) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void OnEditCommitted(QWidget* editor) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceHeadingButton();
    void SizeColumns();

    CExtCheckBox m_checkBoxType;
    GridNumericEdit m_numericEdit;
    QPushButton* m_pHeading = nullptr;
};
