/*
 * Checks how ReadCsvRow splits rows and how TrimString and FindCsvColumn treat names. The stream
 * form is held to literal rows, the line form to the stream form, and the form that refills a
 * given row to the line form. A change in the stream reader therefore shows first in the literal
 * table.
 */
#include "exchange/CsvRows.h"

#include <gtest/gtest.h>

#include <sstream>

using Row = std::vector<std::string>;

TEST(CsvRows, ReadsRows)
{
    struct Case
    {
        std::string input;
        Row expected;
    };
    // Empty input and a bare line end both give one empty field, not a row without fields. Quotes
    // may open in mid-field, and an unclosed one ends with the input. The byte 0xe9 is dropped.
    const Case cases[] = {
        {"", {""}},
        {"\n", {""}},
        {"a,b,", {"a", "b", ""}},
        {"\"x\"\"y\",2", {"x\"y", "2"}},
        {"\"a,b\"", {"a,b"}},
        {"\"ab\"cd,e", {"abcd", "e"}},
        {"ab\"c,d\"e", {"abc,de"}},
        {"\"open", {"open"}},
        {"x,\"", {"x"}},
        {"caf\xe9,1", {"caf", "1"}},
        {"\"line\nbreak\"", {"line\nbreak"}},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.input);
        EXPECT_EQ(ReadCsvRow(in), c.expected) << c.input;
    }
}

// A single line reads as the stream of that line and its line end.
TEST(CsvRows, LineReadsAsItsStream)
{
    const std::string lines[] = {"", "a,b,", "\"x\"\"y\",2", "\"open", "x,\"", "caf\xe9,1", "a\rb,c",
                                 "a\xff,b", "\"q\"\"", "\"ab\"cd,e"};
    for (const std::string& line : lines) {
        std::istringstream in(line + '\n');
        EXPECT_EQ(ReadCsvRow(std::string_view(line)), ReadCsvRow(in)) << line;
    }
}

// One row reused from line to line holds what a fresh read gives.
TEST(CsvRows, ReusedRowReadsAsAFreshOne)
{
    const std::string lines[] = {"a,b,c,d", "x", "", "\"q,r\",s", "1,22,333", "caf\xe9,1,,", "e,f"};
    // Eight old values, more than any line below has fields, so a leftover tail would show.
    Row row{"stale", "values", "here", "and", "more", "of", "them", "!"};
    for (const std::string& line : lines) {
        ReadCsvRow(std::string_view(line), row);
        EXPECT_EQ(row, ReadCsvRow(std::string_view(line))) << line;
    }
}

TEST(CsvRows, LineEndsEndRowsAndEndedStreamGivesNothing)
{
    // The pair \r\n must count as one line end; otherwise an empty row would come before "c".
    std::istringstream in("a,b\r\nc\rd\n");
    EXPECT_EQ(ReadCsvRow(in), (Row{"a", "b"}));
    EXPECT_EQ(ReadCsvRow(in), (Row{"c"}));
    EXPECT_EQ(ReadCsvRow(in), (Row{"d"}));
    std::istringstream ended("x");
    EXPECT_EQ(ReadCsvRow(ended), (Row{"x"}));
    // No fields at all marks the end of the stream, unlike a blank line's single empty field.
    EXPECT_TRUE(ReadCsvRow(ended).empty());
}

TEST(CsvRows, TrimAndFindColumn)
{
    std::string s = "  Name\t";
    EXPECT_EQ(TrimString(s), "Name");
    std::string high = "\xa0x\xff";
    EXPECT_EQ(TrimString(high), "x");

    const Row header{" datetime ", "Temp", "DateTime", "RH"};
    // Columns 0 and 2 both match once case and outer blanks are ignored; the first wins.
    EXPECT_EQ(FindCsvColumn("DateTime", header), 0);
    EXPECT_EQ(FindCsvColumn(" rh", header), 3);
    EXPECT_EQ(FindCsvColumn("Wind", header), -1);
    EXPECT_EQ(header[0], " datetime ");
}
