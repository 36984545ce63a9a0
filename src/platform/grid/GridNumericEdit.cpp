/*
 * Judges text typed into a numeric cell in two stages: Accepts matches it against the pattern, and
 * Read turns it into a number and then counts its digits against the cell's limits.
 */
#include "platform/grid/GridNumericEdit.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

QString GridNumericEdit::Pattern() const
{
    return TypedNumberPattern();
}

bool GridNumericEdit::Accepts(const QString& text) const
{
    // Anchoring makes the whole text match, not just a part of it.
    const QRegularExpression re(QRegularExpression::anchoredPattern(Pattern()));
    return re.match(text).hasMatch();
}

TypedNumberReading GridNumericEdit::Read(const QString& text) const
{
    const TypedNumberReading r = ReadTyped(text, m_nFraction == 0);
    if (r.kind != TypedNumberReading::Number)
        return r;
    // The number's own digits: no sign, exponent or needless zeros.
    const QString digits = QLocale::c().toString(std::fabs(r.value), 'f', QLocale::FloatingPointShortest);
    // A value of -12.5 gives the digits "12.5", so whole is 2 and places is 1.
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const qsizetype whole = point < 0 ? digits.size() : point;
    const qsizetype places = point < 0 ? 0 : digits.size() - point - 1;
    const QString typed = text.trimmed();
    if (whole > m_nWhole)
        return TypedNumberReading::Refusing(QStringLiteral("\"%1\" has more than %2 digits before the decimal mark.").arg(typed).arg(m_nWhole));
    // With no decimal places allowed, ReadTyped has already been asked for a whole number.
    if (m_nFraction > 0 && places > m_nFraction)
        return TypedNumberReading::Refusing(QStringLiteral("\"%1\" has more than %2 decimal places.").arg(typed).arg(m_nFraction));
    return r;
}
