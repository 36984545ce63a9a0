#include "platform/text/TypedNumber.h"

#include <QLocale>

bool ReadTypedNumber(const QString& text, double& value)
{
    const QString t = text.trimmed();
    bool ok = false;
    value = t.toDouble(&ok);
    if (ok)
        return true;
    // The user's separator, without group separators (a "." there is read above).
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String(".") && t.count(point) == 1) {
        QString c = t;
        c.replace(point, QLatin1String("."));
        value = c.toDouble(&ok);
        if (ok)
            return true;
    }
    value = 0;
    return false;
}

double TypedNumber(const QString& text)
{
    double v = 0;
    ReadTypedNumber(text, v);
    return v;
}

TypedNumberReading ReadTyped(const QString& text, bool wholeOnly)
{
    TypedNumberReading r;
    if (text.trimmed().isEmpty())
        return r;
    double v = 0;
    if (!ReadTypedNumber(text, v)) {
        r.kind = TypedNumberReading::Refused;
        r.why = QStringLiteral("\"%1\" is not a number.").arg(text.trimmed());
        return r;
    }
    if (wholeOnly && v != static_cast<double>(static_cast<long long>(v))) {
        r.kind = TypedNumberReading::Refused;
        r.why = QStringLiteral("\"%1\" is not a whole number.").arg(text.trimmed());
        return r;
    }
    r.kind = TypedNumberReading::Number;
    r.value = v;
    return r;
}
