#pragma once

#include <QPushButton>

#include <functional>

// The button over a list of variables that steps the program's variable
// sort order: a click runs onStep (which steps the order and refills the
// list), a database error it raises is shown.
class VariableOrderButton : public QPushButton
{
    Q_OBJECT

public:
    VariableOrderButton(const QString& text, QWidget* parent, int id = 32991);

    std::function<void()> onStep;
};
