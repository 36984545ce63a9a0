#pragma once

// Numbers as the program shows them in every locale Qt knows, and the check
// that each comes back through the key pattern and the one reader as itself.

#include "platform/text/TypedNumber.h"

#include <QList>
#include <QLocale>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace shown_numbers {

// Values whose texts take every part of a shown number: signs, groups,
// fractions, exponents of both signs.
inline const double kValues[] = {0,       -12.25, 1234.5, -1234567.75, 1e20,  -1.5e-7,
                                 100,     7,      -42,    1500,        -1000, 123456,
                                 1234567, 0.5,    -0.07,  98765.4321};

struct ShownText
{
    QString how; // how it was written, for the failure's words
    QString text;
    char format; // 'f' 'g' 'e', and the precision shown
    int precision;
};

// The locale's number as the program may show it: fixed with the decimals
// the grids use, 'g' and 'e', each with and without group separators, and
// a whole number as a whole.
inline QList<ShownText> Shown(QLocale locale, double value)
{
    QList<ShownText> texts;
    for (const bool grouped : {false, true}) {
        locale.setNumberOptions(grouped ? QLocale::DefaultNumberOptions
                                        : QLocale::OmitGroupSeparator);
        const QString how = grouped ? QStringLiteral(" grouped") : QString();
        for (const int decimals : {0, 1, 2, 3})
            texts << ShownText{QStringLiteral("'f' %1").arg(decimals) + how,
                               locale.toString(value, 'f', decimals), 'f', decimals};
        for (const int precision : {6, 15})
            texts << ShownText{QStringLiteral("'g' %1").arg(precision) + how,
                               locale.toString(value, 'g', precision), 'g', precision};
        texts << ShownText{QStringLiteral("'e' 6") + how, locale.toString(value, 'e', 6), 'e', 6};
        texts << ShownText{QStringLiteral("'e' 1") + how, locale.toString(value, 'e', 1), 'e', 1};
        // A whole number long long holds (converting one beyond is undefined).
        if (std::fabs(value) < 9.0e18 && value == std::trunc(value))
            texts << ShownText{QStringLiteral("whole") + how, locale.toString(qlonglong(value)),
                               'f', 0};
    }
    return texts;
}

// The number a text shows: value to the text's precision.
inline double AsShown(double value, char format, int precision)
{
    return QLocale::c().toString(value, format, precision).toDouble();
}

// The text, and every text on the way to it key by key, passes the key
// pattern; the reader reads it as the number shown. A whole number the
// locale groups with the other of "," and "." ("1,500") is no exception
// to the reader's rule: it is refused, naming the number among its readings.
inline void ExpectReadsBack(const QRegularExpression& keys, const QString& text, double shown,
                            const std::string& where)
{
    SCOPED_TRACE(where + " \"" + text.toStdString() + "\"");
    const QList<uint> chars = text.toUcs4();
    for (qsizetype n = 1; n <= chars.size(); ++n) {
        const QString typed =
            QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), n);
        if (!keys.match(typed).hasMatch()) {
            ADD_FAILURE() << "the keys stop at \"" << typed.toStdString() << "\"";
            break;
        }
    }
    const TypedNumberReading r = ReadTyped(text);
    const QString group = QLocale().groupSeparator();
    const bool twoWay = (group == QLatin1String(",") || group == QLatin1String(".")) &&
                        text.contains(group) && !text.contains(QLocale().decimalPoint());
    if (r.kind == TypedNumberReading::Refused && twoWay) {
        const QString own = QLocale::c().toString(std::fabs(shown), 'f', 0);
        EXPECT_TRUE(
            r.why.startsWith(QStringLiteral("\"%1\" may be %2 or ").arg(text.trimmed(), own)))
            << r.why.toStdString();
        return;
    }
    ASSERT_EQ(r.kind, TypedNumberReading::Number) << r.why.toStdString();
    EXPECT_EQ(r.value, shown);
}

// Every locale Qt knows, with its name.
inline QList<QLocale> AllLocales()
{
    return QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                    QLocale::AnyTerritory);
}

// The key pattern of the default locale, as the boxes use it.
inline QRegularExpression Keys()
{
    return QRegularExpression(QRegularExpression::anchoredPattern(TypedNumberPattern()));
}

} // namespace shown_numbers
