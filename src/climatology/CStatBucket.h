#pragma once

#include <optional>
#include <vector>

// The values of one variable in one analysis period of one year. Values are
// appended while the weather is read; Finalize turns them into the mean,
// the sample variance, the ascending values and the most frequent value.
class CStatBucket
{
public:
    void Add(double value)
    {
        ++m_nCount;
        m_dMean += value;
        m_values.push_back(value);
    }
    void Finalize();
    double GetStdDev() const;

    double m_dMode = 0.0;
    std::vector<double> m_pValues; // ascending, after Finalize
    double m_dMean = 0.0;          // running sum until Finalize
    int m_nCount = 0;
    double m_dVariance = 0.0;
    double m_dSumDev = 0.0;
    std::vector<double> m_values; // in the order added; emptied by Finalize
};

// The value at fraction f of n ascending values: index trunc(n * f) held
// within 0..n - 1, no interpolation. No values have no percentile (not 0).
std::optional<double> PercentileOfSorted(const std::vector<double>& sorted, double fraction);
// The lower median of ascending values; none for no values.
std::optional<double> LowerMedianOfSorted(const std::vector<double>& sorted);
