/*
 * Fills a list grid with headings and rows of two cells, and sizes its columns as shares of the
 * viewport width, again after each resize.
 */
#include "stations/ui/StationGrids.h"

#include "stations/StationEdits.h"

#include <QResizeEvent>

void ListGrid::SetColumns(const QStringList& headings, const std::vector<double>& shares)
{
    SetNumberCols(int(headings.size()));
    for (int c = 0; c < headings.size(); ++c)
        QuickSetText(c, -1, headings[c]);
    m_shares = shares;
    // A viewport 400 pixels wide and a share of 0.25 give a column of 100; fractions are cut off.
    const int width = viewport()->width();
    for (int c = 0; c < int(m_shares.size()); ++c)
        SetColWidth(c, int(width * m_shares[c]));
}

void ListGrid::resizeEvent(QResizeEvent* event)
{
    GridCtrl::resizeEvent(event);
    const int width = viewport()->width();
    for (int c = 0; c < int(m_shares.size()); ++c)
        SetColWidth(c, int(width * m_shares[c]));
}

void ListGrid::SetRows(const std::vector<StationListRow>& rows)
{
    // Emptying the grid first makes AddRow start at row 0 again, where it also sets the current
    // cell.
    SetNumberRows(0);
    for (const auto& r : rows)
        AddRow(r.id, r.name);
}

void ListGrid::AddRow(const QString& cell0, const QString& cell1)
{
    const long row = AppendRow();
    QuickSetText(0, row, cell0);
    QuickSetText(1, row, cell1);
    if (row == 0)
        GotoCell(0, 0);
}

QString ListGrid::CurrentId() const
{
    const long row = GetCurrentRow();
    if (row < 0 || row >= GetNumberRows())
        return {};
    return QuickGetText(0, row);
}
