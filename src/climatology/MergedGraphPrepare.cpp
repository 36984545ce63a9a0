/*
 * Works out the numbers a merged graph draws: a value per period for each of up to four variables,
 * and the vertical range of a variable. PrepareData takes the slot variables and the year already
 * set in the graph as its input, so those must be set first. Values come from the working-set
 * statistics, or from the compiled ones when the chosen year lies outside the working set. Rain is
 * handled by yearly totals throughout, other variables by means.
 */
#include "climatology/MergedGraphPrepare.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/StatsGraphPrepare.h"
#include "output/CMergedGraph.h"
#include "platform/text/CFormat.h"

#include <algorithm>

namespace {

constexpr int kRain = 8;

// A missing table and a missing variable both give null, so callers need one test. The pointer
// leads into the table and must not outlive it.
const std::vector<CPeriodStats>* StatsOf(const CStatsTable* table, int var)
{
    return table && table->Has(var) ? &(*table)[var] : nullptr;
}

// A year's value in a period: the bucket mean, or for rain the total of a
// year with enough days; false when it has none. count gets the days used.
bool YearValue(const CPeriodStats& period, int year, bool rain, double& value, int& count)
{
    // Buckets are stored by year from the period's first: with 1990 first, 1993 is index 3.
    const int index = year - period.m_nFirstYear;
    if (index < 0 || index >= int(period.m_pBuckets.size())) {
        return false;
    }
    const CStatBucket& bucket = period.m_pBuckets[size_t(index)];
    if (bucket.m_nCount <= 0) {
        return false;
    }
    if (rain) {
        // A total over too few days would come out low, so such a year counts as having no value.
        if (bucket.m_nCount < GetMinDaysForPeriod(period.m_dtStart, period.m_dtEnd)) {
            return false;
        }
        // Mean times count gives back the sum: 30 days with a mean of 0.1 make 3.0.
        value = bucket.m_nCount * bucket.m_dMean;
    } else {
        value = bucket.m_dMean;
    }
    count = bucket.m_nCount;
    return true;
}

// Judged by the first period alone: a first year of 1990 with 10 years holds 1990 to 1999.
bool HoldsYear(const std::vector<CPeriodStats>* stats, int year)
{
    return stats && !stats->empty() && year >= stats->front().m_nFirstYear &&
           year < stats->front().m_nFirstYear + stats->front().m_nYears;
}

} // namespace

bool IsModelVariable(int variable)
{
    return (variable >= 11 && variable <= 21) || variable == 39 || variable == 42 || variable == 43;
}

void MergedRange(const CClimAnalysis& analysis, int variable, double& lower, double& upper)
{
    // These starting values guarantee a range with some height even without data. The loop only
    // widens it: values from 20 to 80 give 0 to 80, values from -5 to 30 give -5 to 30.
    lower = 0;
    upper = 0.1;
    for (const CStatsTable* table : {analysis.m_pStats.get(), analysis.m_pdOptions.m_pCompiledStats.get()}) {
        const std::vector<CPeriodStats>* stats = StatsOf(table, variable);
        if (!stats) {
            continue;
        }
        // Lower is left alone here, so rain keeps its base at 0.
        if (variable == kRain) {
            for (const CPeriodStats& total : BuildPeriodTotals(*stats)) {
                if (total.m_nCount > 0) {
                    upper = std::max(upper, total.m_dMax);
                }
            }
            continue;
        }
        for (const CPeriodStats& period : *stats) {
            if (period.m_nCount > 0) {
                lower = std::min(lower, period.m_dMin);
                upper = std::max(upper, period.m_dMax);
            }
        }
    }
}

void PrepareData(CMergedGraph& graph, const CClimAnalysis& analysis)
{
    // Cleared first because the loop below only adds to these; a graph filled before would
    // otherwise keep its old periods and observations.
    graph.m_bModel = false;
    graph.m_nObservations = 0;
    graph.m_periods.clear();
    graph.m_strTitle = analysis.m_pdOptions.m_strTitle;
    graph.m_strModelCode = analysis.m_pdOptions.m_strModelCode;
    graph.m_nPeriodLength = analysis.m_pdOptions.m_nPeriodLength;
    graph.m_timeCreated = analysis.m_pdOptions.m_timeCreated;
    bool first = true;
    for (int k = 0; k < 4; ++k) {
        CMergedGraph::Slot& slot = graph.m_slots[k];
        slot.values.clear();
        const int var = slot.variable;
        const std::vector<CPeriodStats>* main = StatsOf(analysis.m_pStats.get(), var);
        // An index outside 0 to 99 marks the slot unused. This must come before the name lookup,
        // and the slot does not count as the first one.
        if (var < 0 || var >= 100) {
            slot.variable = -1;
            continue;
        }
        const std::vector<CPeriodStats>* compiled = StatsOf(analysis.m_pdOptions.m_pCompiledStats.get(), var);
        const bool rain = var == kRain;
        graph.m_bModel = graph.m_bModel || IsModelVariable(var);
        slot.name = analysis.m_strVarNames[var].trimmed();
        const size_t n = main ? main->size() : 0;
        // The first used slot supplies the period dates and the year label for the whole graph.
        // Without a chosen year, 30 years from 1990 read 1990 - 2019.
        if (first) {
            first = false;
            if (graph.m_nYear > 0) {
                graph.m_strYear = CFormat("%d", graph.m_nYear);
            } else if (main && !main->empty()) {
                const CPeriodStats& p = main->front();
                graph.m_strYear = CFormat("%d - %d", p.m_nFirstYear, p.m_nFirstYear + p.m_nYears - 1);
            }
            for (size_t i = 0; i < n; ++i) {
                graph.m_periods.push_back({(*main)[i].m_dtStart.GetMonth(), (*main)[i].m_dtStart.GetDay()});
            }
        }
        // Periods without data keep this mark, so they stay apart from a true 0.
        slot.values.assign(n, CMergedGraph::kNoValue);
        // Decided once per slot, so a line never mixes the two tables.
        const bool fromCompiled = graph.m_nYear > 0 && !HoldsYear(main, graph.m_nYear);
        std::vector<CPeriodStats> totals;
        if (rain && graph.m_nYear == 0 && main) {
            totals = BuildPeriodTotals(*main);
        }
        for (size_t i = 0; i < n; ++i) {
            double value = 0;
            int count = 0;
            bool has = false;
            if (graph.m_nYear > 0) {
                const std::vector<CPeriodStats>* set = fromCompiled ? compiled : main;
                // n counts the working set's periods; the compiled table may have fewer, hence the
                // size test.
                has = set && i < set->size() && YearValue((*set)[i], graph.m_nYear, rain, value, count);
            } else if (rain) {
                has = totals[i].m_nCount > 0;
                value = totals[i].m_dMean;
                if (has) {
                    const CPeriodStats& period = (*main)[i];
                    const int minDays = GetMinDaysForPeriod(period.m_dtStart, period.m_dtEnd);
                    for (const CStatBucket& bucket : period.m_pBuckets) {
                        // Only years with enough days are counted, the same rule YearValue applies
                        // to a single year.
                        count += bucket.m_nCount >= minDays ? bucket.m_nCount : 0;
                    }
                }
            } else {
                has = (*main)[i].m_nCount > 0;
                value = (*main)[i].m_dMean;
                count = (*main)[i].m_nCount;
            }
            if (has) {
                slot.values[i] = value;
                // Only the first slot adds its days, or the same days would be counted again for
                // each further variable.
                if (k == 0) {
                    graph.m_nObservations += count;
                }
            }
        }
    }
}
