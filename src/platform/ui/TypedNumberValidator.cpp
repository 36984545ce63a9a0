#include "platform/ui/TypedNumberValidator.h"

#include <QLocale>

TypedNumberValidator::TypedNumberValidator(QObject* parent) : QDoubleValidator(parent)
{
    setNotation(QDoubleValidator::StandardNotation);
    setLocale(QLocale::c());
}

TypedNumberValidator::TypedNumberValidator(double bottom, double top, int decimals, QObject* parent)
    : QDoubleValidator(bottom, top, decimals, parent)
{
    setNotation(QDoubleValidator::StandardNotation);
    setLocale(QLocale::c());
}

QValidator::State TypedNumberValidator::validate(QString& input, int& pos) const
{
    const QString point = QLocale().decimalPoint();
    if (point == QLatin1String(".") || !input.contains(point))
        return QDoubleValidator::validate(input, pos);
    QString c = input;
    c.replace(point, QLatin1String("."));
    return QDoubleValidator::validate(c, pos);
}
