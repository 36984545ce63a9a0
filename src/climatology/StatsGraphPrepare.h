#pragma once

#include <vector>

class CClimAnalysis;
class CPercentileGraph;
class CPeriodStats;
class CStatsGraph;

// Per period, statistics of the yearly totals: one value per year with at
// least the period's minimum days of data, dated in that year.
std::vector<CPeriodStats> BuildPeriodTotals(const std::vector<CPeriodStats>& periods);

// The year bucket of an overlay year in a variable's periods, or -1 when the
// periods do not reach that year (or there are none).
int OverlayYearIndex(const std::vector<CPeriodStats>* periods, int year);

// Whether the year bucket at index of a period gives an overlay a point:
// values, and for rain enough days of data for the year's period total.
bool OverlayBucketDraws(const CPeriodStats& period, int index, bool rain);

// Fills a statistics graph's per-period data, overall percentiles, range and
// tick step, and the run's texts, from the engine's statistics of the
// graph's variable (m_options.m_nVariable).
void PrepareData(CStatsGraph& graph, const CClimAnalysis& analysis);
// Collects the percentile graph's values (filtered, or yearly totals for
// rain) and its range and texts.
void PrepareData(CPercentileGraph& graph, const CClimAnalysis& analysis);
