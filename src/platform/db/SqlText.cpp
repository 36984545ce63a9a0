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
    if (text.empty())
        return QStringLiteral("NULL");
    return QLatin1Char('\'') + QString::fromStdString(text) + QLatin1Char('\'');
}
