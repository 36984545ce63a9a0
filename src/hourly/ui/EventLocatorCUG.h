#pragma once

#include "hourly/EventLocatorCriteria.h"
#include "platform/grid/GridCtrl.h"

#include <functional>

// The criteria grid of the event locators: Operator, Variable, Category,
// Operator, Value, Value Type. The first row joins nothing, so its operator
// cell stays empty and takes no choice.
class EventLocatorCUG : public GridCtrl
{
    Q_OBJECT

public:
    explicit EventLocatorCUG(EventKind kind, QWidget* parent = nullptr);

    // The variable names of the drop list, one per line.
    void SetVariableList(const QString& list);
    // A click on the Variable heading.
    std::function<void()> m_fnHeadingClicked;

    EventGridRow GetRow(long row) const;
    void SetRow(long row, const EventGridRow& values);
    std::vector<EventGridRow> Rows() const;
    // Empties the first row's operator cell.
    void ClearFirstOperator();

    QString m_strVarList;

protected:
    void OnSetup() override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // The columns share the grid's width.
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetWidths();

    EventKind m_kind;
};

// The hourly twin: no heading over the first column and "Hourly" for the
// last category.
class HourlyEventLocatorCUG : public EventLocatorCUG
{
public:
    explicit HourlyEventLocatorCUG(QWidget* parent = nullptr) : EventLocatorCUG(EventKind::Hourly, parent) {}
};
