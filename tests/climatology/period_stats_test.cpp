/*
 * Checks the statistics kept for one calendar period over several years, from single buckets up to
 * the printed table rows. Values added to a CPeriodStats go into the bucket of their year, and
 * Compute then fills the overall mean, spread, extremes and percentiles that the row formatters
 * read. Adding therefore has to come before Compute, and Compute before any row. The expected rows
 * are built with the same column widths, so a shifted column fails as surely as a wrong number.
 */
#include "climatology/CPeriodStats.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

DateTime D(int y, int m, int d)
{
    return DateTime(y, m, d, 0, 0, 0);
}

// Finalize runs after the last Add, because it sorts the values into m_pValues and empties the
// list that Add fills.
CStatBucket Finalized(std::vector<double> values)
{
    CStatBucket b;
    for (double v : values)
        b.Add(v);
    b.Finalize();
    return b;
}

} // namespace

TEST(StatBucket, FinalizeGivesMeanVarianceSortedAndMode)
{
    struct Case
    {
        std::vector<double> values;
        double mean, variance, mode;
        std::vector<double> sorted;
    };
    // The variance divides by the count less one. For 1, 2, 2, 3, 3 the squares sum to 27, less 5
    // * 2.2 * 2.2 = 24.2 leaves 2.8, and 2.8 / 4 = 0.7. A single value has variance 0 instead of a
    // division by zero.
    const Case cases[] = {
        {{7.0}, 7.0, 0.0, 7.0, {7.0}},
        {{1, 2, 2, 3, 3}, 2.2, 0.7, 2.0, {1, 2, 2, 3, 3}},   // equal runs: the smaller wins
        {{3, 1, 2}, 2.0, 1.0, 1.0, {1, 2, 3}},               // no repeats: the smallest
        {{5, 9, 9, 1, 1, 1}, 26.0 / 6, 15.466666666666667, 1.0, {1, 1, 1, 5, 9, 9}},
    };
    for (const Case& c : cases) {
        const CStatBucket b = Finalized(c.values);
        EXPECT_EQ(b.m_nCount, static_cast<int>(c.values.size()));
        EXPECT_NEAR(b.m_dMean, c.mean, 1e-12);
        EXPECT_NEAR(b.m_dVariance, c.variance, 1e-9);
        EXPECT_DOUBLE_EQ(b.m_dMode, c.mode);
        EXPECT_EQ(b.m_pValues, c.sorted);
        EXPECT_TRUE(b.m_values.empty());
    }
}

TEST(StatBucket, EmptyBucketFinalizesToZeros)
{
    const CStatBucket b = Finalized({});
    EXPECT_EQ(b.m_dMean, 0.0);
    EXPECT_EQ(b.GetStdDev(), 0.0);
    EXPECT_TRUE(b.m_pValues.empty());
}

TEST(StatBucket, PercentileAndLowerMedianRules)
{
    std::vector<double> ten;
    for (int i = 1; i <= 10; ++i)
        ten.push_back(i);
    EXPECT_EQ(PercentileOfSorted(ten, 0.9), 10.0); // index 9
    EXPECT_EQ(PercentileOfSorted(ten, 0.85), 9.0); // index 8, no interpolation
    EXPECT_EQ(PercentileOfSorted(ten, 0.0), 1.0);
    EXPECT_EQ(PercentileOfSorted(ten, 1.5), 10.0);
    EXPECT_EQ(PercentileOfSorted(ten, -1.0), 1.0);
    EXPECT_FALSE(PercentileOfSorted({}, 0.5).has_value()); // no values: no percentile, not 0
    // With an even count the lower of the two middle values is taken, not their average of 2.5.
    EXPECT_EQ(LowerMedianOfSorted({1, 2, 3, 4}), 2.0);
    EXPECT_EQ(LowerMedianOfSorted({1, 2, 3}), 2.0);
    EXPECT_FALSE(LowerMedianOfSorted({}).has_value());
}

TEST(PeriodStats, AddsByYearAndDropsDatesOutsideTheYears)
{
    CPeriodStats s(D(1990, 6, 1), D(1992, 6, 7));
    EXPECT_EQ(s.m_nYears, 3);
    EXPECT_EQ(s.m_nFirstYear, 1990);
    // The dates are passed in with hour 0, but the stored start carries hour 13.
    EXPECT_EQ(s.m_dtStart.GetHour(), 13);
    s.Add(5.0, D(1989, 6, 2));
    s.Add(5.0, D(1993, 6, 2));
    // A date far outside the calendar must be dropped like the years 1989 and 1993, not turned
    // into a bucket index.
    s.Add(5.0, DateTime(-1.0e9));
    EXPECT_EQ(s.m_nCount, 0);
    // With nothing added the minimum still holds its starting value of -1, so m_nCount has to be
    // checked before it is read.
    EXPECT_EQ(s.m_dMin, -1.0);

    s.Add(2.0, D(1990, 6, 2));
    s.Add(4.0, D(1990, 6, 3));
    s.Add(9.0, D(1992, 6, 3));
    s.Compute();
    EXPECT_EQ(s.m_nCount, 3);
    EXPECT_EQ(s.m_pBuckets[0].m_nCount, 2);
    EXPECT_EQ(s.m_pBuckets[1].m_nCount, 0);
    EXPECT_EQ(s.m_pBuckets[2].m_nCount, 1);
    EXPECT_DOUBLE_EQ(s.m_dMean, 5.0);
    // Squared distances from the mean 5 are 9, 1 and 16; 26 / 2 = 13.
    EXPECT_NEAR(s.m_dStdDev, std::sqrt(13.0), 1e-12);
    EXPECT_EQ(s.m_dMin, 2.0);
    EXPECT_EQ(s.m_dMax, 9.0);
    EXPECT_EQ(s.GetPercentile(0.5), 4.0);
}

TEST(PeriodStats, OneValueHasNoSpreadAndOneYearStillHasTwoBuckets)
{
    CPeriodStats s(D(2001, 1, 1), D(2001, 1, 7));
    EXPECT_EQ(s.m_nYears, 1);
    EXPECT_GE(s.m_pBuckets.size(), 2u);
    s.Add(3.5, D(2001, 1, 3));
    s.Compute();
    EXPECT_EQ(s.m_dMean, 3.5);
    EXPECT_EQ(s.m_dStdDev, 0.0);
}

TEST(PeriodStats, MinDaysForPeriod)
{
    // Both end dates count, so January 1 to January 1 is one day. The needed days do not grow
    // evenly: 10 days need 8, and 11 and 12 both need 9.
    const int lengths[] = {1, 2, 3, 7, 10, 11, 12, 15, 31};
    const int expected[] = {1, 2, 2, 5, 8, 9, 9, 12, 24};
    for (size_t i = 0; i < std::size(lengths); ++i)
        EXPECT_EQ(GetMinDaysForPeriod(D(2000, 1, 1), D(2000, 1, lengths[i])), expected[i])
            << lengths[i] << " days";
}

namespace {

// Three years, 2000 to 2002, of a one-week period.
CPeriodStats ThreeYears()
{
    CPeriodStats s(D(2000, 7, 1), D(2002, 7, 7));
    for (double v : {1.0, 3.0})
        s.Add(v, D(2000, 7, 2));
    for (double v : {4.0, 4.0, 7.0, 1.0, 2.0, 6.0})
        s.Add(v, D(2002, 7, 3));
    s.Compute();
    return s;
}

} // namespace

// The leading 2 counts years that hold any value, so 2000 counts with only two. The 0.8 percentile
// of the eight values is index 6, which is 6. Both years have a low of 1, and the tie prints the
// earlier year, 2000.
TEST(PeriodStats, MeansRowFragment)
{
    const CPeriodStats s = ThreeYears();
    // Years 2000 (mean 2, low 1, high 3) and 2002 (mean 4, low 1, high 7).
    const QString expected =
        QStringLiteral("   2 ") +
        QString::asprintf(" %5.1f  %5.1f  %5.1f  %5.1f  %4d  %5.1f  %4d     %5.1f  %4d  %5.1f  "
                          "%5.1f  %5.1f  %5.1f  %4d  %5.1f  %5.1f  %5.1f",
                          3.5, std::sqrt(34.0 / 7), 6.0, 4.0, 2002, 2.0, 2000, 7.0, 2002, 5.0,
                          std::sqrt(8.0), 3.0, 1.0, 2000, 1.0, 0.0, 1.0);
    EXPECT_EQ(s.FormatMeansRow(0.8, false), expected);
    EXPECT_TRUE(s.FormatMeansRow(0.8, true).startsWith(QStringLiteral("   2   3.50  2.20  6.00  4.00 2002")));
    EXPECT_TRUE(s.FormatMeansRowWhole(0.8).startsWith(QStringLiteral("   2      4      2      6      4  2002")));
}

// The day minimum applies to the totals alone. The highs of both 2000 and 2002 still enter the
// mean of 5.0, from 3 and 7.
TEST(PeriodStats, TotalsRowCountsOnlyYearsWithEnoughDays)
{
    const CPeriodStats s = ThreeYears(); // 7-day period: 5 days needed
    const QString row = s.FormatTotalsRow(0.5);
    // Only 2002 (6 values, total 24) qualifies; highest value 7 in 2002.
    const QString expected =
        QStringLiteral("   1 ") +
        QString::asprintf(" %6.3f  %6.3f  %6.3f  %5.2f  %4d  %5.2f  %4d     %5.2f  %4d  %6.3f  "
                          "%6.3f  %6.3f",
                          24.0, 0.0, 24.0, 24.0, 2002, 24.0, 2002, 7.0, 2002, 5.0, std::sqrt(8.0),
                          3.0);
    EXPECT_EQ(row, expected);

    // No year with enough days: no total (NA, not 0); the maxima still print.
    CPeriodStats shortYears(D(2000, 7, 1), D(2001, 7, 7));
    shortYears.Add(0.5, D(2001, 7, 1));
    shortYears.Compute();
    const QString noTotals = shortYears.FormatTotalsRow(0.5);
    // The 42 blanks stand in for the total columns: 12 + 42 = 54 characters, exactly where the
    // highs begin in a full row.
    EXPECT_EQ(noTotals, QStringLiteral("   0      NA") + QString(42, QLatin1Char(' ')) +
                            QString::asprintf("     %5.2f  %4d  %6.3f  %6.3f  %6.3f", 0.5, 2001, 0.5, 0.0, 0.5));
    EXPECT_EQ(noTotals.size(), row.size());
}

TEST(PeriodStats, EmptyPeriodPrintsNotAvailable)
{
    CPeriodStats s(D(2000, 7, 1), D(2002, 7, 7));
    s.Compute();
    EXPECT_FALSE(s.GetPercentile(0.9).has_value()); // no values: no percentile, not 0
    const QString means = s.FormatMeansRow(0.9, false);
    // 12 + 110 characters make 122, the width of a filled means row, so the columns after it stay
    // aligned.
    EXPECT_EQ(means, QStringLiteral("   0      NA") + QString(110, QLatin1Char(' ')));
    EXPECT_EQ(means.size(), 5 + 117);
    EXPECT_EQ(s.FormatMeansRowWhole(0.9), means);
    EXPECT_EQ(s.FormatTotalsRow(0.9), QStringLiteral("   0      NA") + QString(82, QLatin1Char(' ')));

    // The file printers write the same text.
    char buffer[512] = {};
    FILE* f = fmemopen(buffer, sizeof buffer, "w");
    ASSERT_NE(f, nullptr);
    s.PrintTotalsRow(f, 0.9);
    // Closing the stream flushes the text into the buffer, so it must come before the buffer is
    // read.
    std::fclose(f);
    EXPECT_EQ(QString::fromLatin1(buffer), s.FormatTotalsRow(0.9));
}
