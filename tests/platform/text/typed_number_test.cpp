#include "platform/text/TypedNumber.h"

#include <QLocale>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>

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

struct UnicodeCase
{
    const char* locale;
    const char16_t* text;
    Kind kind;
    double value;
};

// Reads each text in its locale; the key pattern passes the numbers read
// and, with keysStopRefused, stops the texts refused.
void ExpectReadings(std::initializer_list<UnicodeCase> cases, bool keysStopRefused)
{
    const QLocale before;
    for (const UnicodeCase& c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        const QString text = QString::fromUtf16(c.text);
        const TypedNumberReading r = ReadTyped(text);
        EXPECT_EQ(r.kind, c.kind) << c.locale << " " << text.toStdString() << " " << r.why.toStdString();
        if (r.kind == Kind::Number) {
            EXPECT_EQ(r.value, c.value) << c.locale << " " << text.toStdString();
        }
        const QRegularExpression keys(QRegularExpression::anchoredPattern(TypedNumberPattern()));
        if (keysStopRefused || r.kind == Kind::Number) {
            EXPECT_EQ(keys.match(text).hasMatch(), r.kind == Kind::Number) << c.locale << " " << text.toStdString();
        }
    }
    QLocale::setDefault(before);
}

// The reader and the cells' key pattern agree on digits: ASCII digits
// everywhere, and the locale's own where it writes others; a digit of
// another script is dropped by the keys and refused by the reader alike.
TEST(ReadTyped, ReadsTheDigitsTheKeyPatternLetThrough)
{
    ExpectReadings({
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
        {"ff_Adlm_SN", u"\U0001E951\U0001E952.5", Kind::Number, 12.5}, // beyond 16 bits
        {"ff_Adlm_SN", u"\U0001E951\u0662", Kind::Refused, 0},
    }, true);
}

// Signs with their direction marks, blank groups, groups where the locale
// puts them and exponents, each as its locale writes them; a mark out of its
// place and a text the locale's groups make two ways are refused.
TEST(ReadTyped, ReadsTheSignsGroupsAndExponentsEachLocaleWrites)
{
    ExpectReadings({
        {"he_IL", u"\u200e-12.25", Kind::Number, -12.25},
        {"he_IL", u"-12.25", Kind::Number, -12.25},
        {"he_IL", u"-\u200e12.25", Kind::Refused, 0},
        {"he_IL", u"\u200e+12.25", Kind::Number, 12.25},
        {"he_IL", u"1.5E\u200e-07", Kind::Number, 1.5e-7},
        {"ar_EG", u"\u061c-\u0661\u0662\u066b\u0662\u0665", Kind::Number, -12.25},
        {"ar_EG", u"\u0661\u066c\u0662\u0663\u0664\u066b\u0665", Kind::Number, 1234.5},
        {"ar_EG", u"\u0661\u066b\u0665\u0627\u0633\u061c+\u0662\u0660", Kind::Number, 1.5e20},
        {"ar_EG", u"2.5", Kind::Number, 2.5},
        {"ar_EG", u"2,5", Kind::Number, 2.5},
        {"ar_EG", u"2,5.1", Kind::Refused, 0},
        {"ar_EG", u"1,500", Kind::Refused, 0},        // ASCII 1500 or 1.5
        {"ar_EG", u"1,234.5", Kind::Number, 1234.5},  // the ASCII form
        {"fa_IR", u"1,500", Kind::Refused, 0},
        {"fa_IR", u"\u200e\u2212\u06f1\u06f2\u066b\u06f2\u06f5", Kind::Number, -12.25},
        {"fa_IR", u"\u06f1\u066b\u06f5\u00d7\u06f1\u06f0^\u200e\u2212\u06f0\u06f7", Kind::Number, 1.5e-7},
        {"ur_PK", u"\u200e-1,234.5", Kind::Number, -1234.5},
        {"sv_SE", u"\u22121\u00a0234\u00a0567,75", Kind::Number, -1234567.75},
        {"sv_SE", u"1,5\u00d710^+20", Kind::Number, 1.5e20},
        {"sv_SE", u"1,5\u00d710^\u221207", Kind::Number, 1.5e-7},
        {"sv_SE", u"1,5\u00d710^", Kind::Refused, 0},
        {"fr_FR", u"1\u202f234,50", Kind::Number, 1234.5},
        {"fr_FR", u"1 234,50", Kind::Number, 1234.5},
        {"fr_FR", u"1\u00a0234,50", Kind::Number, 1234.5},
        {"fr_FR", u"12\u202f34,50", Kind::Refused, 0},
        {"uk_UA", u"1,5\u0415+20", Kind::Number, 1.5e20},
        {"uk_UA", u"1,5E+20", Kind::Number, 1.5e20},
        {"es_ES", u"-1234.567,75", Kind::Number, -1234567.75},
        {"es_ES", u"12.345", Kind::Refused, 0},       // 12345 or 12.345
        {"es_ES", u"1234.567", Kind::Refused, 0},     // 1234567 or 1234.567
        {"es_ES", u"12345.678,5", Kind::Refused, 0},  // no group the locale writes
        {"es_ES", u"1234,5", Kind::Number, 1234.5},
        {"de_CH", u"-1\u2019234.5", Kind::Number, -1234.5},
    }, false);
}

} // namespace
