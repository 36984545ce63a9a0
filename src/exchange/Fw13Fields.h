#pragma once

#include "platform/text/FileNumbers.h"

#include <QByteArray>
#include <QStringView>

#include <string_view>

// The blanks of an FW13 field: spaces and tabs, as the whole-number reader
// takes them. Any other space (a no-break space, a vertical tab) is a
// damaged byte in every field.
inline bool IsFw13Blank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The field without its blanks at either end.
inline QStringView TrimFw13Blanks(QStringView field)
{
    while (!field.isEmpty() && IsFw13Blank(field.front()))
        field = field.mid(1);
    while (!field.isEmpty() && IsFw13Blank(field.back()))
        field.chop(1);
    return field;
}

// A fixed-width decimal field of an FW13 record: blanks around an optional
// sign and digits with at most one point. A field this narrow holds no
// exponent, hex, "inf" or "nan", so none of them reads. False when the field
// is blank or does not read.
inline bool ReadFw13Decimal(QStringView field, double& value)
{
    const QByteArray text = TrimFw13Blanks(field).toLatin1();
    qsizetype i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    bool bDigit = false, bPoint = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            bDigit = true;
        else if (text[i] == '.' && !bPoint)
            bPoint = true;
        else
            return false;
    }
    return bDigit && ReadPlainNumber(std::string_view(text.constData(), static_cast<size_t>(text.size())), value);
}
