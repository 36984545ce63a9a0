#pragma once

// Engine statistics made in the test: one-day periods of a month, each
// year's value of a day given by a function (NaN: no value that day).

#include "climatology/CClimAnalysis.h"

#include <cmath>
#include <functional>
#include <vector>

namespace climtest {

// Days first..last of one month (or, with a second month, first of the
// first month through last of the second), years y0..y1.
struct DaySpan
{
    int month, firstDay, lastDay;
};

inline std::vector<CPeriodStats> OneDayPeriods(const std::vector<DaySpan>& spans, int y0, int y1,
                                                const std::function<double(int year, int month, int day)>& value)
{
    std::vector<CPeriodStats> out;
    for (const DaySpan& s : spans)
        for (int d = s.firstDay; d <= s.lastDay; ++d) {
            CPeriodStats ps(DateTime(y0, s.month, d, 13, 0, 0), DateTime(y1, s.month, d, 13, 0, 0));
            for (int y = y0; y <= y1; ++y) {
                const double v = value(y, s.month, d);
                if (!std::isnan(v))
                    ps.Add(v, DateTime(y, s.month, d, 13, 0, 0));
            }
            ps.Compute();
            out.push_back(std::move(ps));
        }
    return out;
}

// Puts the periods under the variables as the engine's compiled request.
inline void Install(CClimAnalysis& e, const std::vector<std::pair<int, std::vector<CPeriodStats>>>& vars,
                    CVantrelSet* ws)
{
    e.m_pStats = std::make_unique<CStatsTable>();
    e.m_pVarIndexes.clear();
    for (const auto& [var, periods] : vars) {
        (*e.m_pStats)[var] = periods;
        e.m_pVarIndexes.push_back(var);
        e.m_nPeriods = static_cast<int>(periods.size());
    }
    e.m_nVars = static_cast<int>(vars.size());
    e.m_pWorkingSet = ws;
}

} // namespace climtest
