/*
 * Collects dated values into one bucket per year and turns them into fixed-width report rows of
 * means, extremes and totals. Add files each value under its year and keeps running sums; Compute
 * then finalizes the buckets and turns the sums into the overall mean and standard deviation. The
 * row formatters read those results, so Compute has to run once, after the last Add and before any
 * row is made. The Print methods write the formatted rows to a file.
 */
#include "climatology/CPeriodStats.h"
#include "platform/text/CFormat.h"

#include <algorithm>
#include <cmath>

namespace {

// Replaces whatever time the date carries with 13:00:00, so both ends of a period have the same
// hour.
DateTime AtOnePm(const DateTime& date)
{
    DateTime out;
    out.SetDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 13, 0, 0);
    return out;
}

// A running extreme with the index of the year that first reached it.
struct YearExtreme
{
    double value;
    int year = 0;
    void Higher(double v, int y)
    {
        if (v > value) {
            value = v;
            year = y;
        }
    }
    void Lower(double v, int y)
    {
        if (v < value) {
            value = v;
            year = y;
        }
    }
};

// A null file is skipped silently. No line break is added, and the row formats hold none, so
// ending the line is left to the caller.
void WriteText(FILE* file, const QString& text)
{
    if (file)
        std::fputs(text.toUtf8().constData(), file);
}

} // namespace

CPeriodStats::CPeriodStats(const DateTime& start, const DateTime& end)
    : m_dtStart(AtOnePm(start)), m_dtEnd(AtOnePm(end))
{
    m_nFirstYear = start.GetYear();
    // Both end years count: 1990 to 1993 gives 4 years, with indexes 0 to 3.
    m_nYears = end.GetYear() - m_nFirstYear + 1;
    // A one-year period still gets two buckets; Add never fills the second, because it accepts
    // only indexes below m_nYears.
    m_pBuckets.resize(static_cast<size_t>(std::max(m_nYears, 2)));
}

void CPeriodStats::Add(double value, const DateTime& date)
{
    const int y = date.GetYear() - m_nFirstYear;
    // Only the year is checked against the period here; a month or day outside it is still
    // counted.
    if (date.GetStatus() != DateTime::valid || y < 0 || y >= m_nYears)
        return;
    m_pBuckets[static_cast<size_t>(y)].Add(value);
    if (m_nCount == 0) {
        m_dMin = value;
        m_dMax = value;
    } else {
        m_dMin = std::min(m_dMin, value);
        m_dMax = std::max(m_dMax, value);
    }
    ++m_nCount;
    // Until Compute runs, m_dMean holds the plain sum and m_dStdDev the sum of squares.
    m_dMean += value;
    m_dStdDev += value * value;
}

void CPeriodStats::Compute()
{
    for (CStatBucket& bucket : m_pBuckets)
        bucket.Finalize();
    const double n = m_nCount;
    const double s = m_dMean;
    const double q = m_dStdDev;
    // Sample standard deviation from the sums: for 2, 4 and 6, n is 3, s is 12 and q is 56, so
    // (168 - 144) / 6 = 4 and the result is 2. The absolute value keeps a tiny negative rounding
    // error out of the root, and fewer than two values give 0. This must come before m_dMean is
    // overwritten.
    m_dStdDev = m_nCount >= 2 ? std::sqrt(std::fabs(n * q - s * s) / (n * (n - 1))) : 0.0;
    m_dMean = m_nCount >= 1 ? s / n : 0.0;
}

std::optional<double> CPeriodStats::GetPercentile(double fraction) const
{
    if (m_nCount < 1)
        return std::nullopt;
    // The percentile is taken over the values of all years pooled together, not averaged from
    // yearly percentiles.
    CStatBucket all;
    for (const CStatBucket& bucket : m_pBuckets)
        for (double v : bucket.m_pValues)
            all.Add(v);
    all.Finalize();
    return PercentileOfSorted(all.m_pValues, fraction);
}

QString CPeriodStats::FormatMeans(double fraction, const char* format) const
{
    CStatBucket lows, highs, all;
    // The starting values lie far out so that the first year with data replaces them; this holds
    // for values between -10000 and 10000.
    YearExtreme hiMean{-10000.0}, loMean{10000.0}, hiValue{-10000.0}, loValue{10000.0};
    int years = 0;
    for (int y = 0; y < m_nYears; ++y) {
        const CStatBucket& b = m_pBuckets[static_cast<size_t>(y)];
        if (b.m_nCount < 1 || b.m_pValues.empty())
            continue;
        ++years;
        hiMean.Higher(b.m_dMean, y);
        loMean.Lower(b.m_dMean, y);
        // The finalized bucket is read as sorted, so its first value is the year's lowest and its
        // last the year's highest.
        lows.Add(b.m_pValues.front());
        highs.Add(b.m_pValues.back());
        hiValue.Higher(b.m_pValues.back(), y);
        loValue.Lower(b.m_pValues.front(), y);
        for (double v : b.m_pValues)
            all.Add(v);
    }
    lows.Finalize();
    highs.Finalize();
    all.Finalize();

    QString out = CFormat(" %3d ", years);
    // Returning here also keeps the percentile and median results below from being dereferenced
    // when there are no values.
    if (m_nCount < 1)
        return out + QStringLiteral("     NA") + QString(110, QLatin1Char(' '));
    // Every bucket below holds a value of each year with values.
    return out + CFormat(
                     format, m_dMean, all.GetStdDev(), *PercentileOfSorted(all.m_pValues, fraction),
                     hiMean.value, m_nFirstYear + hiMean.year, loMean.value,
                     m_nFirstYear + loMean.year, hiValue.value, m_nFirstYear + hiValue.year,
                     highs.m_dMean, highs.GetStdDev(), *LowerMedianOfSorted(highs.m_pValues),
                     loValue.value, m_nFirstYear + loValue.year, lows.m_dMean, lows.GetStdDev(),
                     *LowerMedianOfSorted(lows.m_pValues));
}

// Each format must take the 17 arguments of FormatMeans in order, with %d exactly where a year
// stands and a floating-point conversion elsewhere.
QString CPeriodStats::FormatMeansRow(double fraction, bool twoDecimals) const
{
    return FormatMeans(fraction,
                       twoDecimals ? " %5.2f %5.2f %5.2f %5.2f %4d  %5.2f %4d     %5.2f %4d  %5.2f "
                                     "%5.2f %5.2f %5.2f %4d  %5.2f %5.2f %5.2f"
                                   : " %5.1f  %5.1f  %5.1f  %5.1f  %4d  %5.1f  %4d     %5.1f  %4d  "
                                     "%5.1f  %5.1f  %5.1f  %5.1f  %4d  %5.1f  %5.1f  %5.1f");
}

QString CPeriodStats::FormatMeansRowWhole(double fraction) const
{
    return FormatMeans(fraction, " %5.0f  %5.0f  %5.0f  %5.0f  %4d  %5.0f  %4d     %5.0f  %4d  "
                                 "%5.0f  %5.0f  %5.0f  %5.0f  %4d  %5.0f  %5.0f  %5.0f");
}

QString CPeriodStats::FormatTotalsRow(double fraction) const
{
    const int minDays = GetMinDaysForPeriod(m_dtStart, m_dtEnd);
    CStatBucket highs, totals;
    YearExtreme hiTotal{-10000.0}, loTotal{10000.0}, hiValue{-10000.0};
    for (int y = 0; y < m_nYears; ++y) {
        const CStatBucket& b = m_pBuckets[static_cast<size_t>(y)];
        if (b.m_nCount < 1 || b.m_pValues.empty())
            continue;
        highs.Add(b.m_pValues.back());
        hiValue.Higher(b.m_pValues.back(), y);
        // A year with too few days gives no total, as its sum would be low merely for want of
        // data, yet its highest value has already been counted above.
        if (b.m_nCount >= minDays) {
            // Count times mean restores the year's sum: 20 days averaging 0.5 give 10.
            const double total = b.m_nCount * b.m_dMean;
            totals.Add(total);
            hiTotal.Higher(total, y);
            loTotal.Lower(total, y);
        }
    }
    highs.Finalize();
    totals.Finalize();

    // Counts the years that have a total, which can be fewer than the years behind the highest
    // values.
    QString out = CFormat(" %3d ", totals.m_nCount);
    if (m_nCount < 1)
        return out + QStringLiteral("     NA") + QString(82, QLatin1Char(' '));
    // No year with enough days has no total: said, not printed as 0.
    const QString totalsPart =
        totals.m_nCount > 0
            ? CFormat(" %6.3f  %6.3f  %6.3f  %5.2f  %4d  %5.2f  %4d", totals.m_dMean, totals.GetStdDev(),
                      *PercentileOfSorted(totals.m_pValues, fraction), hiTotal.value,
                      m_nFirstYear + hiTotal.year, loTotal.value, m_nFirstYear + loTotal.year)
            : QStringLiteral("     NA") + QString(42, QLatin1Char(' '));
    return out + totalsPart +
           CFormat("     %5.2f  %4d  %6.3f  %6.3f  %6.3f", hiValue.value, m_nFirstYear + hiValue.year,
                   highs.m_dMean, highs.GetStdDev(), *LowerMedianOfSorted(highs.m_pValues));
}

void CPeriodStats::PrintMeansRow(FILE* file, double fraction, bool twoDecimals) const
{
    WriteText(file, FormatMeansRow(fraction, twoDecimals));
}

void CPeriodStats::PrintMeansRowWhole(FILE* file, double fraction) const
{
    WriteText(file, FormatMeansRowWhole(fraction));
}

void CPeriodStats::PrintTotalsRow(FILE* file, double fraction) const
{
    WriteText(file, FormatTotalsRow(fraction));
}

int GetMinDaysForPeriod(const DateTime& start, const DateTime& end)
{
    // Indexed by the difference in days: the 1st to the 10th gives 9, so 8 days are required.
    static constexpr int kShort[11] = {1, 2, 2, 3, 4, 5, 5, 6, 7, 8, 9};
    const int d = end.GetDay() - start.GetDay();
    if (d >= 0 && d <= 10)
        return kShort[d];
    // Longer spans need 80 percent of their days, rounded down: the 1st to the 30th gives 30 * 0.8
    // = 24.
    return static_cast<int>((d + 1) * 0.8);
}
