/*
 * Checks that a share, percentage or mean over zero is an empty optional, and that FormatOrNoValue
 * prints such a value as a word padded like the number it replaces.
 */
#include "platform/text/NoValue.h"

#include <gtest/gtest.h>

TEST(NoValue, AFigureOfNothingIsNoValue)
{
    EXPECT_FALSE(ShareOf(0, 0));
    EXPECT_FALSE(PercentOf(3, 0));
    EXPECT_FALSE(MeanOf(0, 0));
    // A negative total counts as nothing too, while 0 of 4 is a real 0.0.
    EXPECT_FALSE(PercentOf(1, -2));
    EXPECT_DOUBLE_EQ(*PercentOf(0, 4), 0.0);
    EXPECT_DOUBLE_EQ(*PercentOf(1, 4), 25.0);
    EXPECT_DOUBLE_EQ(*MeanOf(9, 3), 3.0);
}

TEST(NoValue, NoValuePrintsInTheFieldOfItsFormat)
{
    struct Case {
        const char* format;
        std::optional<double> value;
        const char* text;
    };
    // The width and the "-" come from the number's format. "%1.0f" is narrower than "NA", which is
    // then printed whole.
    const Case cases[] = {
        {"%6.1f", 2.25, "   2.2"}, {"%6.1f", std::nullopt, "    NA"}, {"%-6.1f", std::nullopt, "NA    "},
        {"%.2f", std::nullopt, "NA"},  {"%1.0f", std::nullopt, "NA"},    {"%5.0f", 62.5, "   62"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatOrNoValue(c.format, c.value), QString::fromLatin1(c.text)) << c.format;
    // The third argument replaces "NA"; a null QString leaves just the five blanks of the field.
    EXPECT_EQ(FormatOrNoValue("%5.1f", std::nullopt, QString()), QString("     "));
}
