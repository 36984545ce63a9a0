/*
 * Sorts observations into classes of their value, and keeps the mean of eight weather values per
 * class. Fill uses ClassOf for the class number, so the layout must be set before the first
 * observation is added.
 */
#include "season/QuorraFreqTable.h"

#include <algorithm>
#include <cmath>

void QuorraFreqTable::Fill(double minimum, double maximum, const std::vector<QuorraObs>& observations)
{
    if (m_nClasses < 1) {
        m_nWidth = 1;
        const double low = std::floor(minimum);
        const int span = static_cast<int>(std::ceil(maximum) - low);
        if (span > 50) {
            // Keeps the count within kMaxClasses: a span of 51 gives width 2 and 26 classes, a
            // span of 99 gives width 2 and 50.
            m_nWidth = span / 50 + 1;
            m_nClasses = span / m_nWidth + (span % 2 != 0 ? 1 : 0);
        } else {
            m_nClasses = span >= 1 ? span : (span == 0 ? 1 : 0);
        }
        m_dOrigin = low;
    }
    // A maximum below the minimum leaves no classes, and ClassOf would return -1 as an index.
    if (m_nClasses < 1)
        return;
    for (const QuorraObs& o : observations) {
        const int k = ClassOf(o.value);
        m_classes[k].Add(o.value);
        const double values[kAverages] = {o.fm1, o.fm10, o.fm100, o.fm1000, o.herb, o.woody, o.wind, o.kbdi};
        for (int a = 0; a < kAverages; ++a)
            m_averages[a][k] += values[a];
    }
    for (int k = 0; k < m_nClasses; ++k) {
        CStatBucket& c = m_classes[k];
        if (c.m_nCount < 1 && c.m_values.empty())
            continue;
        const int n = c.m_nCount;
        c.Finalize();
        if (n > 0)
            for (int a = 0; a < kAverages; ++a)
                m_averages[a][k] /= n;
    }
}

int QuorraFreqTable::ClassOf(double value) const
{
    if (m_nClasses < 1)
        return -1;
    // With origin 0, width 1 and 10 classes, the value 10 is clamped into class 9.
    const double k = std::trunc((value - m_dOrigin) / m_nWidth);
    return static_cast<int>(std::clamp(k, 0.0, double(m_nClasses - 1)));
}
