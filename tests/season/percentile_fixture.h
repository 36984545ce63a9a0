#pragma once

#include "season/PercentileWeather.h"
#include "season/QuorraFreqTable.h"

#include <QString>

#include <array>
#include <vector>

namespace pwtest {

// Twenty days 1..20, south winds below 11 and north from it, the moistures
// (1-hour 2 + value / fm1Divisor), wind and KBDI rising with the value.
inline void TwentyDays(PercentileWeather& pw, double fm1Divisor)
{
    std::array<std::vector<QuorraObs>, PercentileWeather::kSectors> sectors;
    for (int v = 1; v <= 20; ++v) {
        QuorraObs o;
        o.value = v;
        o.fm1 = 2.0 + v / fm1Divisor;
        o.fm10 = o.fm1 + 1;
        o.fm100 = o.fm1 + 2;
        o.fm1000 = o.fm1 + 3;
        o.herb = 60 + v;
        o.woody = 80 + v;
        o.wind = 4 + v / 2.0;
        o.kbdi = 100 + v;
        sectors[v <= 10 ? 3 : 7].push_back(o);
    }
    for (int i = 0; i < PercentileWeather::kSectors; ++i)
        pw.m_tables[size_t(i)].Fill(1, 20, sectors[size_t(i)]);
    pw.m_nTotalDays = 20;
    pw.m_strStationID = QStringLiteral("ST1");
    pw.m_strModelCode = QStringLiteral("7G1PE2");
}

} // namespace pwtest
