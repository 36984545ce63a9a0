#include "platform/text/TypedNumber.h"

#include <QLocale>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

namespace {

using Kind = TypedNumberReading::Kind;

struct Case
{
    const char* locale; // a QLocale name; "C" for the C locale
    const char* text;
    bool wholeOnly;
    Kind kind;
    double value;
};

// One table of what a user may type, in each locale the program meets.
TEST(ReadTyped, ReadsTheLocaleOrTheOtherMarkAndRefusesTwoReadings)
{
    const Case cases[] = {
        // The C locale: "." marks the fraction, "," groups.
        {"C", "0,5", false, Kind::Number, 0.5},
        {"C", "1,5", false, Kind::Number, 1.5},
        {"C", "7.5", false, Kind::Number, 7.5},
        {"C", "1,500", false, Kind::Refused, 0},
        {"C", "1,5000", false, Kind::Number, 1.5},
        {"C", "0,500", false, Kind::Number, 0.5},
        {"C", "1,500.5", false, Kind::Number, 1500.5},
        {"C", "1.500,5", false, Kind::Refused, 0},
        {"C", " 2 ", false, Kind::Number, 2},
        {"C", "-3,25", false, Kind::Number, -3.25},
        {"C", "5,5", false, Kind::Number, 5.5},
        {"C", "2,5,1", false, Kind::Refused, 0},
        {"C", "abc", false, Kind::Refused, 0},
        {"C", "12abc", false, Kind::Refused, 0},
        {"C", "", false, Kind::Empty, 0},
        {"C", "   ", false, Kind::Empty, 0},
        {"C", "1e3", false, Kind::Number, 1000},
        {"C", "1e999", false, Kind::Refused, 0},
        {"C", "7.5", true, Kind::Refused, 0},
        {"C", "7.0", true, Kind::Number, 7},
        {"C", "150", true, Kind::Number, 150},
        // en_US: the same marks.
        {"en_US", "1,500", false, Kind::Refused, 0},
        {"en_US", "1,500", true, Kind::Refused, 0},
        {"en_US", "1,500,000", false, Kind::Number, 1500000},
        {"en_US", "1,500.5", false, Kind::Number, 1500.5},
        {"en_US", "1.500,5", false, Kind::Refused, 0},
        {"en_US", "1.000", false, Kind::Number, 1},
        {"en_US", "0,5", false, Kind::Number, 0.5},
        {"en_US", "-3,25", false, Kind::Number, -3.25},
        {"en_US", "7.5", true, Kind::Refused, 0},
        {"en_US", ".5", false, Kind::Number, 0.5},
        {"en_US", "1,50", false, Kind::Number, 1.5},
        // de_DE: "," marks the fraction, "." groups.
        {"de_DE", "0,5", false, Kind::Number, 0.5},
        {"de_DE", "1,5", false, Kind::Number, 1.5},
        {"de_DE", "7.5", false, Kind::Number, 7.5},
        {"de_DE", "1.000", false, Kind::Refused, 0},
        {"de_DE", "1,500", false, Kind::Number, 1.5},
        {"de_DE", "1.500,5", false, Kind::Number, 1500.5},
        {"de_DE", "1.234.567", false, Kind::Number, 1234567},
        {"de_DE", "1,500.5", false, Kind::Refused, 0},
        {"de_DE", " 2 ", false, Kind::Number, 2},
        {"de_DE", "-3,25", false, Kind::Number, -3.25},
        {"de_DE", "5,5", false, Kind::Number, 5.5},
        {"de_DE", "abc", false, Kind::Refused, 0},
        {"de_DE", "7,5", true, Kind::Refused, 0},
        {"de_DE", "1.500", true, Kind::Refused, 0},
        // Indian grouping: twos above the last three.
        {"en_IN", "1,23,456", false, Kind::Number, 123456},
    };
    const QLocale before;
    for (const Case& c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        const QString text = QString::fromLatin1(c.text);
        const TypedNumberReading r = ReadTyped(text, c.wholeOnly);
        EXPECT_EQ(r.kind, c.kind) << c.locale << " \"" << c.text << "\" whole " << c.wholeOnly;
        if (r.kind == Kind::Number) {
            EXPECT_EQ(r.value, c.value) << c.locale << " \"" << c.text << "\"";
        }
        if (r.kind == Kind::Refused) {
            EXPECT_TRUE(r.why.contains(QLatin1Char('"') + text.trimmed() + QLatin1Char('"')))
                << c.locale << " " << r.why.toStdString();
        }
        double v = -1;
        if (!c.wholeOnly) {
            EXPECT_EQ(ReadTypedNumber(text, v), r.kind == Kind::Number) << c.text;
        }
    }
    QLocale::setDefault(before);
}

// A refusal says why, with both readings when there are two.
TEST(ReadTyped, SaysBothReadingsOfAnAmbiguousText)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(ReadTyped(QStringLiteral("1,500")).why, "\"1,500\" may be 1500 or 1.500: type one of them.");
    EXPECT_EQ(ReadTyped(QStringLiteral("7.5"), true).why, "\"7.5\" is not a whole number.");
    EXPECT_EQ(ReadTyped(QStringLiteral("5x")).why, "\"5x\" is not a number.");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ReadTyped(QStringLiteral("1.000")).why, "\"1.000\" may be 1000 or 1,000: type one of them.");
    EXPECT_EQ(ReadTyped(QStringLiteral("1.500,25")).plain, "1500.25");
    QLocale::setDefault(before);
}

// The reader and the cells' key pattern agree on digits: ASCII digits
// everywhere, and the locale's own where it writes others; a digit of
// another script is dropped by the keys and refused by the reader alike.
TEST(ReadTyped, ReadsTheDigitsTheKeyPatternLetThrough)
{
    const struct
    {
        const char* locale;
        const char16_t* text;
        Kind kind;
        double value;
    } cases[] = {
        {"C", u"12", Kind::Number, 12},
        {"C", u"\u0661\u0662", Kind::Refused, 0},      // Arabic-Indic
        {"en_US", u"\uFF11\uFF12", Kind::Refused, 0},  // fullwidth
        {"en_US", u"\u0967.5", Kind::Refused, 0},       // Devanagari one
        {"de_DE", u"\u0663,5", Kind::Refused, 0},
        {"de_DE", u"1e\u0662", Kind::Refused, 0},
        {"ar_EG", u"\u0661\u0662", Kind::Number, 12},   // the locale's own
        {"ar_EG", u"12", Kind::Number, 12},
        {"ar_EG", u"\u0661e\u0662", Kind::Number, 100},
        {"ar_EG", u"\uFF11", Kind::Refused, 0},
    };
    const QLocale before;
    for (const auto& c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        const QString text = QString::fromUtf16(c.text);
        const TypedNumberReading r = ReadTyped(text);
        EXPECT_EQ(r.kind, c.kind) << c.locale << " " << text.toStdString();
        if (r.kind == Kind::Number) {
            EXPECT_EQ(r.value, c.value) << c.locale << " " << text.toStdString();
        }
        const QRegularExpression keys(QRegularExpression::anchoredPattern(TypedNumberPattern()));
        EXPECT_EQ(keys.match(text).hasMatch(), r.kind == Kind::Number) << c.locale << " " << text.toStdString();
    }
    QLocale::setDefault(before);
}

} // namespace
