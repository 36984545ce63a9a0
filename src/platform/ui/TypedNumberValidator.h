#pragma once

#include <QDoubleValidator>
#include <QString>

#include <initializer_list>

// A number edit's validator that takes the user's decimal separator as well
// as "."; read what it accepts with ReadTypedNumber.
class TypedNumberValidator : public QDoubleValidator
{
public:
    explicit TypedNumberValidator(QObject* parent);
    TypedNumberValidator(double bottom, double top, int decimals, QObject* parent);

    State validate(QString& input, int& pos) const override;
};

class QSpinBox;

// A spin box that keeps what the user typed until the dialog takes it: a
// whole number out of range may be typed, and neither leaving the box nor
// Enter puts the last good value back in its place.
void KeepTypedInteger(QSpinBox* spin);
// Takes what was typed into a box made with KeepTypedInteger: true, with the
// value set, when it is a whole number in range or nothing was typed since
// the box last had a value. Otherwise says the range in a message box
// ("Please enter an integer between 1 and 100."), shows the typed text
// again, gives the box the focus and answers false. A disabled box is not
// read.
bool TakeTypedInteger(QSpinBox* spin);
// The boxes in order; stops at the first refused.
bool TakeTypedIntegers(std::initializer_list<QSpinBox*> spins);
