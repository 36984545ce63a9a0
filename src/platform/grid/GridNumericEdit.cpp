#include "platform/grid/GridNumericEdit.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// Every mark a user may type for the fraction.
QString FractionMarks(QChar own)
{
    QString marks = QString(own) + QLatin1Char('.') + QLatin1Char(',') + QLocale().decimalPoint();
    QString unique;
    for (const QChar c : marks)
        if (!unique.contains(c))
            unique += c;
    return unique;
}

} // namespace

QString GridNumericEdit::Pattern() const
{
    QString p = QStringLiteral("-?\\d{0,%1}").arg(m_nWhole);
    if (m_nFraction > 0)
        p += QStringLiteral("([%1]\\d{0,%2})?")
                 .arg(QRegularExpression::escape(FractionMarks(m_decimal)))
                 .arg(m_nFraction);
    return p;
}

QString GridNumericEdit::InCellForm(const QString& typed) const
{
    QString text = typed;
    for (const QChar c : FractionMarks(m_decimal))
        text.replace(c, m_decimal);
    return text;
}

bool GridNumericEdit::Accepts(const QString& text) const
{
    const QRegularExpression re(QRegularExpression::anchoredPattern(Pattern()));
    return re.match(text).hasMatch();
}
