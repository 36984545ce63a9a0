#include "platform/grid/GridNumericEdit.h"

#include <QRegularExpression>

QString GridNumericEdit::Pattern() const
{
    QString p = QStringLiteral("-?\\d{0,%1}").arg(m_nWhole);
    if (m_nFraction > 0)
        p += QStringLiteral("(%1\\d{0,%2})?")
                 .arg(QRegularExpression::escape(QString(m_decimal)))
                 .arg(m_nFraction);
    return p;
}

bool GridNumericEdit::Accepts(const QString& text) const
{
    const QRegularExpression re(QRegularExpression::anchoredPattern(Pattern()));
    return re.match(text).hasMatch();
}
