#pragma once

#include "platform/text/FileNumbers.h"

#include <QByteArray>
#include <QStringView>

#include <string_view>

// A fixed-width decimal field of an FW13 record: blanks around an optional
// sign and digits with at most one point. A field this narrow holds no
// exponent, hex, "inf" or "nan", so none of them reads. False when the field
// is blank or does not read.
inline bool ReadFw13Decimal(QStringView field, double& value)
{
    const QByteArray text = field.trimmed().toLatin1();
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
