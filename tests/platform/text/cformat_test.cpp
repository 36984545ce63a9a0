/*
 * Checks that CFormat and CFormatStd write what snprintf writes in the C locale, and that they and
 * the readers CStrtod, CAtof and CSscanf keep the decimal point whatever LC_NUMERIC says.
 * ReadTypedNumber is tested apart, because it follows the default QLocale instead. Both settings
 * belong to the whole process, so tests that switch them must put them back.
 */
#include "platform/text/CFormat.h"
#include "platform/text/TypedNumber.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

// Puts LC_NUMERIC back to "C" whatever a test switched it to.
struct NumericLocale
{
    // True when a comma-decimal locale could be set: the environment's one
    // or one of those many machines have.
    bool SetCommaDecimal()
    {
        for (const char* name : {"", "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
            // setlocale returns null for a locale the machine lacks and then changes nothing.
            if (std::setlocale(LC_NUMERIC, name)) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "%.1f", 0.5);
                // A locale that could be set may still use a point, so the printed text decides.
                if (std::string(buf) == "0,5")
                    return true;
            }
        }
        // A locale without a comma may have been set on the way here.
        std::setlocale(LC_NUMERIC, "C");
        return false;
    }
    ~NumericLocale() { std::setlocale(LC_NUMERIC, "C"); }
};

TEST(CFormat, TiesAndSmallValuesAsSnprintf)
{
    // snprintf supplies the expected text and follows LC_NUMERIC, so the point must be in force
    // first.
    std::setlocale(LC_NUMERIC, "C");
    const double values[] = {0.5, 2.5, 62.5, 6.25, -0.5, 1e-7, 0.125, 1.0 / 3.0};
    const char* const formats[] = {"%f", "%.1f", "%5.0f", "%e", "%g", "%.2f", "%-8.3g|"};
    for (const double v : values) {
        for (const char* format : formats) {
            char expected[64];
            std::snprintf(expected, sizeof expected, format, v);
            EXPECT_EQ(CFormat(format, v).toStdString(), expected) << format << " of " << v;
            EXPECT_EQ(CFormatStd(format, v), expected) << format << " of " << v;
        }
    }
    // The cases that rounding away from zero gets wrong.
    EXPECT_EQ(CFormat("%5.0f", 62.5), "   62");
    // 6.25 is exact in binary and so a true tie, which goes to the even digit: 6.2, not 6.3.
    EXPECT_EQ(CFormat("%.1f", 6.25), "6.2");
    EXPECT_EQ(CFormat("%.0f", 2.5), "2");
    EXPECT_EQ(CFormat("%.0f", -0.5), "-0");
}

TEST(CFormat, MixedConversionsAndTextWidthsInCharacters)
{
    // "Zürich" is six characters but seven bytes in UTF-8; padding to eight adds two blanks
    // because characters are counted.
    EXPECT_EQ(CFormat("%-8s|%3d|%05.1f|%c|%%|%ld|%lld", "Zürich", 7, 2.25, 'x', 123456789L, -5LL),
              QString::fromUtf8("Zürich  |  7|002.2|x|%|123456789|-5"));
    // Each * takes its width or precision from the arguments, ahead of the value: 4 and 12 give "
    // 12". The .3 cuts after three characters, not bytes.
    EXPECT_EQ(CFormat("%*d|%-*s|%.*f|%.3s", 4, 12, 5, "ab", 2, 0.125, "Öster"),
              QString::fromUtf8("  12|ab   |0.12|Öst"));
    EXPECT_EQ(CFormat("%6.2s|", "abc"), "    ab|");
    EXPECT_EQ(CFormat("no conversions"), "no conversions");
    EXPECT_EQ(CFormat("%x %X %o %u", 255, 255, 8, 3u), "ff FF 10 3");
}

TEST(CFormat, PointAndReadersWhateverTheProcessLocale)
{
    NumericLocale locale;
    if (!locale.SetCommaDecimal())
        GTEST_SKIP() << "no comma-decimal locale on this machine";
    EXPECT_EQ(CFormat("%.2f %g %e", 0.5, 22.5, 1e-7), "0.50 22.5 1.000000e-07");
    // Not a tie: the double nearest 12.345 lies slightly above it, hence 12.35.
    EXPECT_EQ(CFormatStd("%.2f", 12.345), "12.35");
    char* end = nullptr;
    const char text[] = "12.5 rest";
    EXPECT_EQ(CStrtod(text, &end), 12.5);
    // Reading stops after the four characters of "12.5"; a reader following the comma locale would
    // stop at the point.
    EXPECT_EQ(end, text + 4);
    EXPECT_EQ(CAtof("-4.25e1"), -42.5);
    double seconds = 0;
    int minutes = 0;
    EXPECT_EQ(CSscanf("07:30.5", "%d:%lf", &minutes, &seconds), 2);
    EXPECT_EQ(seconds, 30.5);
}

TEST(TypedNumber, PointOrTheUsersSeparator)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct
    {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"2,5", true, 2.5},    {"2.5", true, 2.5},     {" -0,25 ", true, -0.25}, {"7", true, 7},
                 {"1.234,5", true, 1234.5}, {"2,5,1", false, 0},    {"abc", false, 0},       {"", false, 0}};
    for (const auto& c : cases) {
        // Starts at -1, so the 0 expected for refused text shows that the reader sets it.
        double v = -1;
        EXPECT_EQ(ReadTypedNumber(QString::fromLatin1(c.text), v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    QLocale::setDefault(QLocale::c());
    // In the C locale the comma is not the decimal mark, yet "2,5" is still read as 2.5.
    double v = 0;
    EXPECT_TRUE(ReadTypedNumber(QStringLiteral("2,5"), v));
    EXPECT_EQ(v, 2.5);
    QLocale::setDefault(before);
}

} // namespace
