#pragma once

#include "climatology/CStatBucket.h"
#include "platform/time/DateTime.h"

#include <QString>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

// Days per month, index 1..12; February always 28.
inline constexpr int kDaysInMonth[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The statistics of one variable in one analysis period over a range of
// years: one bucket per year and running totals over all years. Until
// Compute, m_dMean holds the sum and m_dStdDev the sum of squares.
class CPeriodStats
{
public:
    // Both dates are kept at 13:00; the years of start and end give the range.
    CPeriodStats(const DateTime& start, const DateTime& end);

    // Adds the value to the bucket of the date's year; a date outside the
    // years (or invalid) adds nothing at all.
    void Add(double value, const DateTime& date);
    void Compute();
    // The value at the fraction of all values of all years; none (never 0)
    // when the period has no values.
    std::optional<double> GetPercentile(double fraction) const;

    // The middle fragments of a statistical summary row, without line end.
    QString FormatMeansRow(double fraction, bool twoDecimals) const;
    QString FormatMeansRowWhole(double fraction) const;
    QString FormatTotalsRow(double fraction) const;
    void PrintMeansRow(FILE* file, double fraction, bool twoDecimals) const;
    void PrintMeansRowWhole(FILE* file, double fraction) const;
    void PrintTotalsRow(FILE* file, double fraction) const;

    double m_dStdDev = 0.0;
    double m_dMin = -1.0;
    double m_dMax = -1.0;
    double m_dMean = 0.0;
    int m_nCount = 0;
    DateTime m_dtStart;
    DateTime m_dtEnd;
    int m_nYears = 0;
    int m_nFirstYear = 0;
    std::vector<CStatBucket> m_pBuckets; // index = year - m_nFirstYear

private:
    QString FormatMeans(double fraction, const char* format) const;
};

// The days of data a year needs in a period to count in period totals.
int GetMinDaysForPeriod(const DateTime& start, const DateTime& end);

// The statistics of a run: per variable index (VarID - 1) one CPeriodStats
// per analysis period; variables not requested have none.
class CStatsTable
{
public:
    static constexpr int kVariables = 100;

    std::vector<CPeriodStats>& operator[](int var) { return m_vars[static_cast<size_t>(var)]; }
    const std::vector<CPeriodStats>& operator[](int var) const
    {
        return m_vars[static_cast<size_t>(var)];
    }
    // The variable has statistics (an index outside 0..99 has none).
    bool Has(int var) const
    {
        return var >= 0 && var < kVariables && !m_vars[static_cast<size_t>(var)].empty();
    }

private:
    std::array<std::vector<CPeriodStats>, kVariables> m_vars;
};
