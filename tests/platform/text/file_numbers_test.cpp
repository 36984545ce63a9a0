/*
 * Checks the strict readers for numbers in text: blanks around a number are allowed, but anything
 * else left over refuses the whole text. HasControlCharacter is checked on both byte and UTF-16
 * text.
 */
#include "platform/text/FileNumbers.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>

TEST(FileNumbers, PlainNumbersOnly)
{
    // Several refused texts, such as "nan", "inf" and "0x10", are ones strtod would accept.
    // "1e999" is refused because it overflows a double.
    const struct
    {
        // A std::string, so that the last case can carry a NUL as its second character; a plain C
        // string would end at "1".
        std::string text;
        bool ok;
        double value;
    } cases[] = {
        {"12", true, 12},         {" -5.5\t", true, -5.5}, {"+.5", true, 0.5},     {"3.", true, 3},
        {"1e3", true, 1000},      {"2.5E-1", true, 0.25},  {"", false, 0},         {"  ", false, 0},
        {".", false, 0},          {"-", false, 0},         {"nan", false, 0},      {"inf", false, 0},
        {"-Infinity", false, 0},  {"1e999", false, 0},     {"0x1p3", false, 0},    {"0x10", false, 0},
        {"1e", false, 0},         {"1,5", false, 0},       {"1 2", false, 0},      {"12abc", false, 0},
        {"--1", false, 0},        {std::string("1\0", 2), false, 0},
    };
    for (const auto& c : cases) {
        double v = -1;
        EXPECT_EQ(ReadPlainNumber(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -1) << c.text; // untouched when refused
    }
}

TEST(FileNumbers, WholeNumbersOnly)
{
    const struct
    {
        const char* text;
        bool ok;
        long long value;
    } cases[] = {
        {"007", true, 7}, {" -12 ", true, -12}, {"+3", true, 3},   {"1.0", false, 0}, {"1e2", false, 0},
        {"", false, 0},   {"-", false, 0},      {"4 5", false, 0}, {"9x", false, 0},
        {"1234567890123456789", false, 0}, // too long to hold
    };
    for (const auto& c : cases) {
        // The 19-digit case is below the largest long long, 9223372036854775807, so refusal starts
        // before the type's own limit.
        long long v = -1;
        EXPECT_EQ(ReadPlainInteger(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(FileNumbers, ControlCharactersButNotTabs)
{
    EXPECT_FALSE(HasControlCharacter(std::string_view("a\tb c")));
    // The length is given because a string_view made from the bare literal would end at the NUL.
    EXPECT_TRUE(HasControlCharacter(std::string_view("a\0b", 3)));
    EXPECT_TRUE(HasControlCharacter(std::string_view("a\x1b[2J")));
    EXPECT_TRUE(HasControlCharacter(std::string_view("a\x7f")));
    EXPECT_FALSE(HasControlCharacter(QStringView(u"Feuer \u00e9t\u00e9")));
    EXPECT_TRUE(HasControlCharacter(QStringView(u"a\u0001")));
}
