#include "climatology/CForecast.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/CStatBucket.h"
#include "platform/time/DateTimeSpan.h"

#include <algorithm>

void CForecast::BuildPeriodValues(const CClimAnalysis& engine)
{
    const int days = std::min<int>(m_nDays, int(m_pDates.size()));
    std::vector<int> periods(size_t(std::max(0, days)), -1);
    for (int j = 0; j < days; ++j)
        periods[size_t(j)] = engine.GetPeriodIndex(m_pDates[size_t(j)]);

    m_nFirstPeriod = -1;
    m_nPeriods = 0;
    int last = -1;
    for (int p : periods) {
        if (p < 0)
            continue;
        if (m_nFirstPeriod < 0) {
            m_nFirstPeriod = p;
            m_nPeriods = 1;
            last = p;
        } else if (p > last) {
            // Days go on in period order; a period before the last one is
            // a new year past a filter that ends there.
            m_nPeriods += p - last;
            last = p;
        }
    }
    // The line cannot break: it ends before the first covered period that
    // holds none of the days (a 0 there would be a value nobody projected).
    std::vector<bool> held(size_t(m_nPeriods), false);
    for (int p : periods)
        if (p >= m_nFirstPeriod && p < m_nFirstPeriod + m_nPeriods)
            held[size_t(p - m_nFirstPeriod)] = true;
    for (int b = 0; b < m_nPeriods; ++b)
        if (!held[size_t(b)]) {
            m_nPeriods = b;
            break;
        }
    if (m_nPeriods == 0)
        return;

    for (int k = 0; k < engine.m_nVars && k < int(engine.m_pVarIndexes.size()); ++k) {
        const int var = engine.m_pVarIndexes[size_t(k)];
        if (var < 0 || var >= int(m_pPeriodValues.size()))
            continue;
        std::vector<double>& out = m_pPeriodValues[size_t(var)];
        out.assign(size_t(m_nPeriods), 0.0);
        const std::vector<double>& values = m_pDayValues[size_t(var)];
        std::vector<CStatBucket> buckets(static_cast<size_t>(m_nPeriods));
        for (int j = 0; j < days && j < int(values.size()); ++j) {
            const int p = periods[size_t(j)];
            if (p >= m_nFirstPeriod && p < m_nFirstPeriod + m_nPeriods)
                buckets[size_t(p - m_nFirstPeriod)].Add(values[size_t(j)]);
        }
        for (size_t b = 0; b < buckets.size(); ++b) {
            buckets[b].Finalize();
            out[b] = buckets[b].m_nCount > 0 ? buckets[b].m_dMean : 0.0;
        }
    }

    m_bContinues =
        engine.GetPeriodIndex(m_pDates.front() - DateTimeSpan(1, 0, 0, 0)) == m_nFirstPeriod ? 1 : 0;
}
