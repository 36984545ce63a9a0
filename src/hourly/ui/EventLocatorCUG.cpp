/*
 * Presents event criteria as an editable grid, one criterion per row, and converts between grid
 * cells and EventGridRow values. Column defaults set up in OnSetup give new cells their drop lists
 * and number format, and SetVariableList replaces the variable choices later on. The first row's
 * operator is kept blank throughout: it cannot be edited, is written as empty and is read as
 * empty.
 */
#include "hourly/ui/EventLocatorCUG.h"

#include "platform/text/TypedNumber.h"

#include <QHeaderView>

namespace {

// The values are column positions, and the heading and width arrays follow the same order. kCols
// must stay last, as it is the number of columns.
enum Col { kOp = 0, kVariable, kCategory, kValOp, kValue, kValType, kCols };

} // namespace

EventLocatorCUG::EventLocatorCUG(EventKind kind, QWidget* parent) : GridCtrl(parent), m_kind(kind)
{
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // Clicks on other headings are ignored, and so is a click while no callback is set.
        if (section == kVariable && m_fnHeadingClicked)
            m_fnHeadingClicked();
    });
}

void EventLocatorCUG::OnSetup()
{
    SetNumberCols(kCols);
    const bool hourly = m_kind == EventKind::Hourly;
    const char* const headings[kCols] = {hourly ? "" : "Operator", "Variable", "Category", "Operator", "Value",
                                         "Value Type"};
    for (int col = 0; col < kCols; ++col)
        QuickSetText(col, -1, QString::fromLatin1(headings[col]));
    SetWidths();
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setToolTip(QStringLiteral("Click Variable to change the order of the variables"));
    verticalHeader()->hide();

    const QString categories = QStringLiteral("Sum\nAvg\nMin\nMax\n") + EventCategoryText(m_kind, 4);
    const std::pair<int, QString> lists[] = {
        {kOp, QStringLiteral("AND\nOR")},
        {kVariable, m_strVarList},
        {kCategory, categories},
        {kValOp, QStringLiteral("=\n<=\n>=\n<\n>")},
        {kValType, QStringLiteral("Value\nPercentile")},
    };
    GridCell cell;
    for (const auto& [col, choices] : lists) {
        // Starting from the column's present default changes just the drop list settings and keeps
        // the rest of the cell's format.
        GetColDefault(col, cell);
        cell.cellType = kCellTypeDropList;
        cell.choices = choices;
        cell.buttonOnlyCurrent = true;
        SetColDefault(col, cell);
    }
    GetColDefault(kValue, cell);
    cell.decimals = 2;
    cell.alignment = Qt::AlignRight | Qt::AlignVCenter;
    SetColDefault(kValue, cell);
}

void EventLocatorCUG::SetWidths()
{
    // A resize can arrive before the columns have been set up, when there are no widths to set.
    if (GetNumberCols() != kCols)
        return;
    // The shares add up to 24 of 25 parts, which leaves a little room at the right. A viewport of
    // 500 gives a unit of 20 and widths of 60, 160, 60, 60, 60 and 80.
    const int unit = viewport()->width() / 25;
    const int widths[kCols] = {3, 8, 3, 3, 3, 4};
    for (int col = 0; col < kCols; ++col)
        SetColWidth(col, widths[col] * unit);
}

void EventLocatorCUG::resizeEvent(QResizeEvent* event)
{
    GridCtrl::resizeEvent(event);
    SetWidths();
}

void EventLocatorCUG::SetVariableList(const QString& list)
{
    // The list is kept for OnSetup and also put into the column default at once, so this works
    // before and after the grid is set up. Variables already entered in rows are not touched.
    m_strVarList = list;
    GridCell cell;
    GetColDefault(kVariable, cell);
    cell.choices = list;
    SetColDefault(kVariable, cell);
    RedrawAll();
}

bool EventLocatorCUG::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Refusing the edit here stops the drop list of the first operator from opening, whatever
    // triggered it.
    if (index.isValid() && index.row() == 0 && index.column() == kOp)
        return false;
    return GridCtrl::edit(index, trigger, event);
}

EventGridRow EventLocatorCUG::GetRow(long row) const
{
    EventGridRow r;
    r.op = row == 0 ? QString() : QuickGetText(kOp, row).trimmed();
    r.variable = QuickGetText(kVariable, row).trimmed();
    r.category = QuickGetText(kCategory, row).trimmed();
    r.valOp = QuickGetText(kValOp, row).trimmed();
    GridCell cell;
    GetCell(kValue, row, cell);
    // Exactly what the cell shows.
    r.value = cell.DisplayText().trimmed();
    r.valType = QuickGetText(kValType, row).trimmed();
    return r;
}

void EventLocatorCUG::SetRow(long row, const EventGridRow& r)
{
    QuickSetText(kOp, row, row == 0 ? QString() : r.op);
    QuickSetText(kVariable, row, r.variable);
    QuickSetText(kCategory, row, r.category);
    QuickSetText(kValOp, row, r.valOp);
    double value = 0.0;
    // Text that reads as a number is stored as one and so takes the column's number format. Other
    // text is kept as it is, so the user still sees it. Clearing first removes the cell's former
    // value.
    const bool ok = ReadTypedNumber(r.value, value);
    GridCell cell;
    GetCell(kValue, row, cell);
    cell.ClearValue();
    if (ok)
        cell.SetNumber(value);
    else
        cell.SetText(r.value);
    SetCell(kValue, row, cell);
    QuickSetText(kValType, row, r.valType);
}

std::vector<EventGridRow> EventLocatorCUG::Rows() const
{
    std::vector<EventGridRow> rows;
    for (long row = 0; row < GetNumberRows(); ++row)
        rows.push_back(GetRow(row));
    return rows;
}

void EventLocatorCUG::ClearFirstOperator()
{
    // Does nothing on an empty grid, so callers need not test for rows.
    if (GetNumberRows() > 0)
        QuickSetText(kOp, 0, QString());
}
