#pragma once

#include "platform/grid/GridCtrl.h"

#include <QString>
#include <vector>

struct StationListRow;

// A grid that lists and is never edited in place.
class ListGrid : public GridCtrl
{
    Q_OBJECT
public:
    using GridCtrl::GridCtrl;
    // Columns with their headings and shares of the width.
    void SetColumns(const QStringList& headings, const std::vector<double>& shares);
    void SetRows(const std::vector<StationListRow>& rows);
    void AddRow(const QString& cell0, const QString& cell1);
    // Cell 0 of the current row; empty without one.
    QString CurrentId() const;
    bool TakesTyping() const override { return false; }

protected:
    bool OnEditStart(int, long, GridNumericEdit*&) override { return false; }
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<double> m_shares;
};
