#pragma once

// Statistics graphs made up for the drawing tests.
#include "output/CStatsGraph.h"
#include "platform/draw/DrawTools.h"

#include <cmath>

namespace statsgraphtest {

// ERC of 452701-7G3PE2 over ten years from 2011, the overall 90 % and 97 %
// lines on; no periods yet.
inline CStatsGraph ErcGraph()
{
    CStatsGraph g;
    CGraphOptions& o = g.m_options;
    o.m_nVariable = 17;
    o.m_strVarName = "Energy Release Component";
    o.m_dCP1 = 0.90;
    o.m_dCP2 = 0.97;
    o.m_nOverallCP1 = 1;
    o.m_nOverallCP2 = 1;
    g.m_strTitle = "452701-7G3PE2";
    g.m_nFirstYear = 2011;
    g.m_nYears = 10;
    return g;
}

// A period of 300 values, its percentiles and yearly means about the mean.
inline CStatsGraph::Period Period(int month, int day, double mean, double sd)
{
    CStatsGraph::Period p;
    p.count = 300;
    p.mean = mean;
    p.sd = sd;
    p.startMonth = month;
    p.startDay = day;
    p.endMonth = month;
    p.endDay = day + 13;
    p.cp1 = mean + 1.3 * sd;
    p.cp2 = mean + 1.9 * sd;
    p.lowMean = mean - sd;
    p.highMean = mean + sd;
    return p;
}

// A year of ERC: twelve monthly periods or 24 half months, the overall
// 90th and 97th percentiles cp1 and cp2 on an axis to top.
inline CStatsGraph StatsGraph(bool monthly, double cp1, double cp2, double top)
{
    CStatsGraph g = ErcGraph();
    CGraphOptions& o = g.m_options;
    o.m_nOptionType = 1;
    o.m_bHorizontalLines = true;
    g.m_strModelCode = "7G3PE2";
    g.m_nPeriodLength = monthly ? 28 : 15;
    const int n = monthly ? 12 : 24;
    for (int i = 0; i < n; ++i) {
        const int month = monthly ? i + 1 : i / 2 + 1;
        const double mean = 20 + 40 * std::sin(3.14159 * (i + 0.5) / n);
        g.m_periods.push_back(Period(month, monthly || i % 2 == 0 ? 1 : 16, mean, 6));
    }
    g.m_dMin = 0;
    g.m_dMax = top;
    g.FinishPrepare({0, top});
    g.m_dOverallCP1 = cp1;
    g.m_dOverallCP2 = cp2;
    return g;
}

// Up to three overlay years with every kind of fire marker, and a
// projection.
inline void AddOverlays(CStatsGraph& g, int overlays, bool projection)
{
    CGraphOptions& o = g.m_options;
    o.m_bFireDays = true;
    o.m_bLargeFireDays = true;
    o.m_nLargeFireSize = 1000;
    o.m_bMultiFireDays = true;
    o.m_nMultiFireCount = 3;
    o.m_nProjWidth = 2;
    const int n = int(g.m_periods.size());
    for (int k = 0; k < overlays; ++k) {
        CStatsGraph::Overlay& ov = g.m_overlays[k];
        ov.year = 2012 + 3 * k;
        ov.colour = RGB(255, 0, 255);
        ov.width = 1;
        for (int j = 0; j < n; ++j) {
            CStatsGraph::OverlayPeriod p;
            p.has = true;
            p.mean = g.m_periods[size_t(j)].mean + 5 * (k + 1);
            p.fireRow = true;
            p.lightningFires = (j + k) % 5;
            p.humanFires = 1;
            p.maxLightningAcres = 600.0 * ((j + k) % 3);
            g.m_overlays[k].periods.push_back(p);
        }
    }
    if (projection) {
        g.m_projection.firstPeriod = n / 2;
        g.m_projection.values = {55, 62, 70};
        g.m_projectedDays = {50, 58, 63, 71};
    }
}

} // namespace statsgraphtest
