/*
 * Builds SQL literals and a prefix condition from C++ values, as text to be placed in a statement.
 */
#include "platform/db/SqlText.h"

#include "platform/time/DateTime.h"

QString SqlQuote(const QString& value)
{
    QString quoted;
    quoted.reserve(value.size() + 2);
    quoted += QLatin1Char('\'');
    for (const QChar c : value) {
        if (c == QLatin1Char('\''))
            quoted += QLatin1Char('\'');
        quoted += c;
    }
    quoted += QLatin1Char('\'');
    return quoted;
}

QString SqlDate(const DateTime& value)
{
    const std::string text = value.ToDbText();
    // NULL goes unquoted; in quotes it would be a four-letter text.
    if (text.empty())
        return QStringLiteral("NULL");
    return QLatin1Char('\'') + QString::fromStdString(text) + QLatin1Char('\'');
}

// Blanks alone are cut; a trailing tab or line break stays.
QString StoredText(const QString& value)
{
    qsizetype n = value.size();
    while (n > 0 && value.at(n - 1) == QLatin1Char(' '))
        --n;
    return value.left(n);
}

// Text that is longer than n characters once trimmed matches no row, as the left side has at most
// n.
QString TextPrefixCondition(const QString& column, int n, const QString& text)
{
    // One pass: a marker inside the quoted text is never replaced.
    return QStringLiteral("rtrim(Left(%1, %2)) = %3 COLLATE NOCASE")
        .arg(column, QString::number(n), SqlQuote(StoredText(text)));
}
