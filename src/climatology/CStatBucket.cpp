/*
 * Turns a year's gathered values into its mean, sample variance, mode and sorted list, and reads
 * percentiles and medians from sorted lists. Finalize must run once, after the last Add: the
 * reports read m_pValues and m_dMean, which until then are empty and a running sum.
 */
#include "climatology/CStatBucket.h"

#include <algorithm>
#include <cmath>
#include <optional>

void CStatBucket::Finalize()
{
    const int n = m_nCount;
    if (n < 1) {
        m_pValues.clear();
        m_values.clear();
        m_dMean = 0.0;
        m_dVariance = 0.0;
        return;
    }
    const double mean = m_dMean / n;
    m_dMean = mean;

    m_pValues.clear();
    m_pValues.reserve(std::max(n, 2));
    double sumSq = 0.0;
    m_dSumDev = 0.0;
    for (auto it = m_values.rbegin(); it != m_values.rend(); ++it) {
        const double d = *it - mean;
        m_dSumDev += d;
        sumSq += d * d;
        m_pValues.push_back(*it);
    }
    std::vector<double>().swap(m_values);
    // The deviations would sum to 0 in exact arithmetic; subtracting their squared sum over n
    // takes out rounding error. The values 1, 2 and 3 give 2 / 2 = 1.
    m_dVariance = n >= 2 ? (sumSq - m_dSumDev * m_dSumDev / n) / (n - 1) : 0.0;

    std::sort(m_pValues.begin(), m_pValues.end());

    // The longest run of equal values; a later run must be strictly longer,
    // so among equal runs the smallest value stays.
    size_t bestLen = 0;
    for (size_t i = 0; i < m_pValues.size();) {
        size_t j = i + 1;
        while (j < m_pValues.size() && m_pValues[j] == m_pValues[i])
            ++j;
        if (j - i > bestLen) {
            bestLen = j - i;
            m_dMode = m_pValues[i];
        }
        i = j;
    }
}

double CStatBucket::GetStdDev() const
{
    return m_dVariance > 0.0 ? std::sqrt(m_dVariance) : 0.0;
}

std::optional<double> PercentileOfSorted(const std::vector<double>& sorted, double fraction)
{
    const long n = static_cast<long>(sorted.size());
    if (n == 0)
        return std::nullopt;
    const double at = std::trunc(n * fraction);
    if (!(at > 0.0)) // also NaN
        return sorted.front();
    // Five values at 0.5 give index 2; at 1.0 the index would be 5, so the last value is returned.
    if (at >= static_cast<double>(n - 1))
        return sorted.back();
    return sorted[static_cast<size_t>(at)];
}

std::optional<double> LowerMedianOfSorted(const std::vector<double>& sorted)
{
    const size_t n = sorted.size();
    if (n == 0)
        return std::nullopt;
    return n % 2 ? sorted[(n + 1) / 2 - 1] : sorted[n / 2 - 1];
}
