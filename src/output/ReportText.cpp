/*
 * Cuts or pads text to a column width by stepping through UTF-16 units while counting characters.
 */
#include "output/ReportText.h"

QString FitText(const QString& text, int width)
{
    if (width <= 0)
        return QString();
    qsizetype end = 0;
    int count = 0;
    while (end < text.size() && count < width) {
        // A surrogate pair is one character.
        if (text.at(end).isHighSurrogate() && end + 1 < text.size() &&
            text.at(end + 1).isLowSurrogate())
            ++end;
        ++end;
        ++count;
    }
    // For "abc", width 5 adds two blanks, while width 2 keeps "ab" and adds none.
    return text.left(end) + QString(width - count, QLatin1Char(' '));
}
