#pragma once

// Decision point classes with two equal default limits.

#include "fireanalysis/CFireStats.h"

#include <algorithm>
#include <numeric>

namespace emptyclass {

// A hundred values, 21 of them equal where two default limits fall: the
// 3rd and 10th percentiles of a falling variable (both 7), or the 40th and
// 60th of a rising one (both 46). The class between the equal limits holds
// no value.
struct Case
{
    int varId;
    int empty; // the class between the equal limits, from 0
    const char* oldRange; // what it read as a range before
};

inline CFireStats WithTenEqual(const Case& c)
{
    CFireStats s("X", 100, 0, 0, 0, false, c.varId);
    std::iota(s.m_pAllDays.begin(), s.m_pAllDays.end(), 1.0);
    const int from = c.varId == 18 ? 0 : 39;
    std::fill(s.m_pAllDays.begin() + from, s.m_pAllDays.begin() + from + 21, s.m_pAllDays[size_t(from + 6)]);
    std::sort(s.m_pAllDays.begin(), s.m_pAllDays.end());
    s.m_strSite = "452701-Saddle Mountain";
    s.m_strVarShortName = "X";
    for (int m = 0; m < 3; ++m) {
        s.m_nFitStatus[m] = 0;
        s.m_dCoef[m][0] = -3.0;
        s.m_dCoef[m][1] = 0.05;
    }
    return s;
}

inline const Case kCases[] = {{18, 3, "  7-  8"}, {13, 1, " 46- 45"}};

} // namespace emptyclass
