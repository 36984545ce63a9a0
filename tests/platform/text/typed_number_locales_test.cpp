// Every number QLocale writes, in every locale it knows, comes back through
// the key pattern and the one reader as the number shown.
#include "platform/text/TypedNumber.h"
#include "platform/text/shown_numbers.h"

#include <QLocale>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <string>

TEST(TypedNumberLocales, EveryNumberShownInEveryLocaleReadsBackAsItself)
{
    const QLocale before;
    for (const QLocale& locale : shown_numbers::AllLocales()) {
        QLocale::setDefault(locale);
        const QRegularExpression keys = shown_numbers::Keys();
        for (const double value : shown_numbers::kValues)
            for (const shown_numbers::ShownText& t : shown_numbers::Shown(locale, value))
                shown_numbers::ExpectReadsBack(
                    keys, t.text, shown_numbers::AsShown(value, t.format, t.precision),
                    locale.name().toStdString() + " " + t.how.toStdString());
    }
    QLocale::setDefault(before);
}
