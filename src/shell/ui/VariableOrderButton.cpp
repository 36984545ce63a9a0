/*
 * Runs onStep on each click; it is looked up at that moment, so the callback may be set or
 * replaced after construction.
 */
#include "shell/ui/VariableOrderButton.h"

#include "platform/db/DbException.h"

VariableOrderButton::VariableOrderButton(const QString& text, QWidget* parent, int id) : QPushButton(text, parent)
{
    setObjectName(QString::number(id));
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (!onStep)
            return;
        // Qt does not support exceptions leaving a slot.
        try {
            onStep();
        } catch (const DbException& e) {
            ReportDBException(e);
        }
    });
}
