#pragma once

#include <QDoubleValidator>

// A number edit's validator that takes the user's decimal separator as well
// as "."; read what it accepts with ReadTypedNumber.
class TypedNumberValidator : public QDoubleValidator
{
public:
    explicit TypedNumberValidator(QObject* parent);
    TypedNumberValidator(double bottom, double top, int decimals, QObject* parent);

    State validate(QString& input, int& pos) const override;
};
