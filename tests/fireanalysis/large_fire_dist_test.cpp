/*
 * Checks the text of the large-fire distribution report: the coefficient lines, the counted table
 * and the 99-row fitted table, and what an empty or one-entry count list gives. Each test hands
 * counts to LargeFireDistText and reads the text back by line or through TableRows.
 */
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/FireStatsOutputs.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList Lines(const QString& text)
{
    return text.split('\n');
}

int TableRows(const QString& text)
{
    const QStringList lines = Lines(text);
    const int head = int(lines.indexOf("NumFires  NumTimes  PowerLaw Table"));
    int rows = 0;
    for (int i = head + 1; i < lines.size(); ++i)
        rows += lines[i].contains('\t');
    return rows;
}

} // namespace

TEST(LargeFireDist, FittedTableOfThreeCounts)
{
    CFireStats s("ERC", 0, 0, 0, 0, false, 13);
    s.m_dCoef[1][0] = -4.5;
    s.m_dCoef[1][1] = 0.0625;
    const QString text = LargeFireDistText(s, {5, 2, 1});
    const QStringList lines = Lines(text);
    EXPECT_EQ(lines[0], "coef1   -4.500000");
    EXPECT_EQ(lines[1], "coef2   0.062500");
    // The line fits the counts plus one: 6, 3 and 2 are 6/1, 6/2 and 6/3, hence slope -1 and
    // intercept ln 6.
    EXPECT_EQ(lines[2], "1.0 LargeFireProbabilityFactor -1.000000 1.791759");
    EXPECT_EQ(lines[3], "NumFires  NumTimes  1.0 <reserved>");
    EXPECT_EQ(lines[4], "1 \t5");
    EXPECT_EQ(lines[6], "3 \t1");
    EXPECT_TRUE(text.contains("\n\nNumFires  NumTimes  PowerLaw Table\n1 \t6.000000\n"));
    EXPECT_TRUE(text.endsWith("99 \t0.060606\n"));
    EXPECT_EQ(TableRows(text), 99);
}

TEST(LargeFireDist, EmptyAndSingleTables)
{
    CFireStats s("ERC", 0, 0, 0, 0, false, 13);
    const QString empty = LargeFireDistText(s, {});
    EXPECT_TRUE(empty.contains("1.0 LargeFireProbabilityFactor 0.000000 0.000000\n"));
    EXPECT_EQ(TableRows(empty), 99);
    // Slope and intercept 0 make each fitted value exp(0) = 1.
    EXPECT_TRUE(empty.endsWith("99 \t1.000000\n"));

    const QString single = LargeFireDistText(s, {4});
    EXPECT_TRUE(single.contains("1.0 LargeFireProbabilityFactor 0.000000 0.000000\n"));
    EXPECT_EQ(TableRows(single), 0);
    EXPECT_TRUE(single.endsWith("No power law fitted: fewer than two large-fire day counts.\n"));
    EXPECT_FALSE(single.contains("nan", Qt::CaseInsensitive));
}
