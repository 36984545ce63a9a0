#pragma once

#include "batch/SavedRunList.h"
#include "platform/controls/CExtCheckBox.h"
#include "platform/grid/GridCtrl.h"

#include <functional>
#include <vector>

// The saved-run lists of the batch dialogs: one row per run, read-only
// text cells, with a check box column first ("Include?" or "Delete") and an
// "In Batches" column last when asked for.
class SavedRunSource : public GridDataSource
{
public:
    long GetNumRows() const override { return long(m_rows.size()); }
    bool GetCell(int col, long row, GridCell& cell) const override;
    bool SetCell(int, long, const GridCell&) override { return false; }

    int Columns() const;
    std::vector<SavedRunRow> m_rows;
    QString m_strCheckHeading; // empty: no check box column
    bool m_bBatches = false;
    bool m_bCreatedOnHeading = false; // "CreatedOn" instead of "Created"
};

class SavedRunGrid : public GridCtrl
{
    Q_OBJECT

public:
    SavedRunGrid(const QString& checkHeading, bool withBatches, const std::vector<int>& widths,
                 QWidget* parent = nullptr);

    SavedRunSource& Source() { return m_source; }
    // Shows the rows given, from the first.
    void SetRows(std::vector<SavedRunRow> rows);
    // The run of the current row, 0 when there is none.
    long CurrentRunID() const;
    bool TakesTyping() const override { return false; }

    // A click on a row's check box.
    std::function<void(long row)> onCheck;

protected:
    void OnSetup() override;
    bool OnEditStart(int col, long row, GridNumericEdit*& editor) override;
    int OnCellTypeNotify(long typeId, int col, long row, long msg, GridNotifyParam& param) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void FitColumns();

    SavedRunSource m_source;
    std::vector<int> m_widths;
    CExtCheckBox m_checkBox;
    int m_nCheckType = -1;
};
