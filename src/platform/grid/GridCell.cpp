/*
 * Turns a cell's value into shown text or a number, and copies properties apart from values.
 */
#include "platform/grid/GridCell.h"
#include "platform/text/CFormat.h"

#include <QLocale>

#include <cstdlib>

QString GridCell::DisplayText() const
{
    if (!text.isEmpty() || !hasNumber)
        return text;
    // As the cell's editor shows it and the one reader reads it back.
    QLocale local;
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    // With decimals 2, 1.5 shows as 1.50 in an English locale; with -1, up to 15 significant
    // digits appear.
    return decimals >= 0 ? local.toString(number, 'f', decimals) : local.toString(number, 'g', 15);
}

double GridCell::GetNumber() const
{
    // A set number wins here, whereas DisplayText() prefers the text.
    if (hasNumber)
        return number;
    const QByteArray bytes = text.toLatin1();
    return bytes.isEmpty() ? 0.0 : CStrtod(bytes.constData(), nullptr);
}

void GridCell::CopyProperties(const GridCell& from)
{
    cellType = from.cellType;
    readOnly = from.readOnly;
    decimals = from.decimals;
    numeric = from.numeric;
    choices = from.choices;
    param = from.param;
    alignment = from.alignment;
    extStyle = from.extStyle;
    buttonOnlyCurrent = from.buttonOnlyCurrent;
}
