/*
 * Turns the compiled statistics of an analysis into the plain figures that the statistics and
 * percentile graphs draw. Each PrepareData overload takes the variable index from the graph, finds
 * that variable's periods, and fills the graph before calling its finishing method. Rain is
 * treated apart: its figures are period totals, built from years with enough days, where other
 * variables use means or single values. Overlay years are looked up in the main statistics first
 * and then in the compiled second set, with the fire tallies taken from the table that belongs to
 * the chosen set.
 */
#include "climatology/StatsGraphPrepare.h"

#include "climatology/CClimAnalysis.h"
#include "climatology/CForecastDays.h"
#include "output/CPercentileGraph.h"
#include "output/CStatsGraph.h"

#include <algorithm>

namespace {

// A zero-based index, like the other variable indexes here, and so one less than the VarID in the
// database.
constexpr int kRain = 8;

// The result points into the table and is valid only while the table lives unchanged. Null covers
// both a missing table and a variable without statistics.
const std::vector<CPeriodStats>* VariableStats(const CStatsTable* table, int var)
{
    return table && table->Has(var) ? &(*table)[var] : nullptr;
}

// Title, model code and creation time are set in any case. Without statistics firstYear and years
// keep the values the graph had before.
void SetRunTexts(const CClimAnalysis& analysis, const std::vector<CPeriodStats>* stats, QString& title,
                 QString& modelCode, int& firstYear, int& years, DateTime& created)
{
    title = analysis.m_pdOptions.m_strTitle;
    modelCode = analysis.m_pdOptions.m_strModelCode;
    created = analysis.m_pdOptions.m_timeCreated;
    if (stats && !stats->empty()) {
        firstYear = stats->front().m_nFirstYear;
        years = stats->front().m_nYears;
    }
}

} // namespace

// Turns a calendar year into a bucket index, or -1 when it lies outside the data or there are no
// periods. With a first year of 2000 and 10 years, 2005 gives 5 and 2010 gives -1.
int OverlayYearIndex(const std::vector<CPeriodStats>* periods, int year)
{
    if (!periods || periods->empty())
        return -1;
    const int index = year - periods->front().m_nFirstYear;
    return index >= 0 && index < periods->front().m_nYears ? index : -1;
}

// A mean can be drawn from a single value, but a rain total over too few days would come out too
// low, so rain needs the minimum days for the period. The count must be above zero in both cases.
bool OverlayBucketDraws(const CPeriodStats& period, int index, bool rain)
{
    if (index < 0 || size_t(index) >= period.m_pBuckets.size())
        return false;
    const int count = period.m_pBuckets[size_t(index)].m_nCount;
    return count > 0 && (!rain || count >= GetMinDaysForPeriod(period.m_dtStart, period.m_dtEnd));
}

namespace {

// One overlay year's period means (rain: totals of years with enough days)
// and fire tallies from the set holding the year; none for a year in
// neither set.
void FillOverlay(CStatsGraph::Overlay& overlay, const std::vector<CPeriodStats>* main,
                 const CFireDayTable* mainFires, const std::vector<CPeriodStats>* second,
                 const CFireDayTable* secondFires, bool rain)
{
    overlay.periods.clear();
    auto indexIn = [&](const std::vector<CPeriodStats>* set) { return OverlayYearIndex(set, overlay.year); };
    // The main set wins when both hold the year. Statistics and fire table are switched together,
    // because the year index fits only the table of its own set.
    const std::vector<CPeriodStats>* set = main;
    const CFireDayTable* fires = mainFires;
    int index = indexIn(main);
    if (index < 0) {
        set = second;
        fires = secondFires;
        index = indexIn(second);
    }
    if (index < 0) {
        return;
    }
    // The fire table goes by year and then period, the reverse of the statistics. A table with too
    // few years leaves the tallies at their defaults.
    const bool fireRow = fires && index < int(fires->size());
    for (size_t j = 0; j < set->size(); ++j) {
        const CPeriodStats& period = (*set)[j];
        // The entry is added before the tests, so overlay.periods[j] stays in step with period j
        // even when that period has nothing to draw.
        CStatsGraph::OverlayPeriod& op = overlay.periods.emplace_back();
        if (size_t(index) >= period.m_pBuckets.size()) {
            continue;
        }
        const CStatBucket& bucket = period.m_pBuckets[size_t(index)];
        op.has = OverlayBucketDraws(period, index, rain);
        // For rain, count times mean gives back the total: 10 days with a mean of 0.2 make 2.0.
        // The figure is stored even when op.has is false, so readers must look at has first.
        op.mean = rain ? bucket.m_nCount * bucket.m_dMean : bucket.m_dMean;
        if (fireRow && j < (*fires)[size_t(index)].size()) {
            const CFireDay& day = (*fires)[size_t(index)][j];
            op.fireRow = true;
            op.lightningFires = day.m_nLightningFires;
            op.humanFires = day.m_nHumanFires;
            op.maxLightningAcres = day.m_dMaxLightningAcres;
            op.maxHumanAcres = day.m_dMaxHumanAcres;
        }
    }
}

} // namespace

// Builds a parallel set of periods in which each year with enough days contributes a single value,
// its total. With a minimum of 6 days, a year with 7 days and a mean of 0.5 adds 3.5, while a year
// with 4 days adds nothing. The order of the periods is kept, so indexes match the input.
std::vector<CPeriodStats> BuildPeriodTotals(const std::vector<CPeriodStats>& periods)
{
    std::vector<CPeriodStats> totals;
    totals.reserve(periods.size());
    for (const CPeriodStats& period : periods) {
        CPeriodStats& total = totals.emplace_back(period.m_dtStart, period.m_dtEnd);
        const int minDays = GetMinDaysForPeriod(period.m_dtStart, period.m_dtEnd);
        for (size_t j = 0; j < period.m_pBuckets.size(); ++j) {
            const CStatBucket& bucket = period.m_pBuckets[j];
            // The second test matters when the minimum is zero: an empty year would otherwise add
            // a total of 0 as if it had been dry.
            if (bucket.m_nCount >= minDays && bucket.m_nCount > 0) {
                // The date carries the year the total belongs to: bucket j stands for the period's
                // first year plus j.
                const DateTime date(period.m_nFirstYear + int(j), period.m_dtStart.GetMonth(),
                                    period.m_dtStart.GetDay(), 13, 0, 0);
                total.Add(bucket.m_nCount * bucket.m_dMean, date);
            }
        }
        // Compute must follow the last Add, since the mean, deviation and extremes are read from
        // the finished period.
        total.Compute();
    }
    return totals;
}

// Prepares the statistics graph: scale and period figures first, then overlays and forecast
// values. It reads the graph's options, which must be set beforehand, and resets the lists it
// fills, so a graph can be prepared again.
void PrepareData(CStatsGraph& graph, const CClimAnalysis& analysis)
{
    const int var = graph.m_options.m_nVariable;
    const bool rain = var == kRain;
    const std::vector<CPeriodStats>* main = VariableStats(analysis.m_pStats.get(), var);
    const std::vector<CPeriodStats>* second = VariableStats(analysis.m_pdOptions.m_pCompiledStats.get(), var);
    // Declared at this level because main and second may point to them until the period loop is
    // done.
    std::vector<CPeriodStats> mainTotals, secondTotals;
    if (rain && main) {
        mainTotals = BuildPeriodTotals(*main);
        main = &mainTotals;
    }
    if (rain && second) {
        secondTotals = BuildPeriodTotals(*second);
        second = &secondTotals;
    }

    // The years are read from the raw statistics again, not through main, because rain totals
    // leave out years with too few days.
    SetRunTexts(analysis, VariableStats(analysis.m_pStats.get(), var), graph.m_strTitle, graph.m_strModelCode,
                graph.m_nFirstYear, graph.m_nYears, graph.m_timeCreated);
    graph.m_nPeriodLength = analysis.m_pdOptions.m_nPeriodLength;
    graph.m_bDailyExtremes = analysis.m_bDailyExtremes != 0;
    graph.m_bHighIsCritical = var >= 0 && var < 100 && analysis.m_bHighIsCritical[var] != 0;

    graph.m_periods.clear();
    // Both limits start at zero, so the scale includes zero whatever the data: values from 5 to 30
    // give a range of 0 to 30.
    graph.m_dMax = 0;
    graph.m_dMin = 0;
    std::vector<double> all;
    // Without statistics the loop is skipped, but the graph is still finished and can still
    // receive overlays and a projection.
    const size_t n = main ? main->size() : 0;
    for (size_t i = 0; i < n; ++i) {
        const CPeriodStats& stats = (*main)[i];
        CStatsGraph::Period period;
        period.mean = stats.m_dMean;
        period.sd = stats.m_dStdDev;
        period.startMonth = stats.m_dtStart.GetMonth();
        period.startDay = stats.m_dtStart.GetDay();
        period.endMonth = stats.m_dtEnd.GetMonth();
        period.endDay = stats.m_dtEnd.GetDay();
        // The pooled values give the percentiles, while the yearly means give the highest and
        // lowest year.
        std::vector<double> values, means;
        if (stats.m_nCount >= 1) {
            for (const CStatBucket& bucket : stats.m_pBuckets) {
                if (bucket.m_nCount > 0) {
                    values.insert(values.end(), bucket.m_pValues.begin(), bucket.m_pValues.end());
                    all.insert(all.end(), bucket.m_pValues.begin(), bucket.m_pValues.end());
                    means.push_back(bucket.m_dMean);
                }
            }
            graph.m_dMax = std::max(graph.m_dMax, stats.m_dMax);
            graph.m_dMin = std::min(graph.m_dMin, stats.m_dMin);
        }
        // A period without values has a count of 0, which the drawing takes
        // for no value: none of its figures is drawn, at 0 or anywhere.
        period.count = int(values.size());
        if (!values.empty()) {
            // Both lists are put in ascending order first: the critical values are taken from the
            // ordered values, and the ends of means are the extremes. Yearly means of 12, 8 and 15
            // give a lowMean of 8 and a highMean of 15.
            std::sort(values.begin(), values.end());
            std::sort(means.begin(), means.end());
            period.cp1 = CriticalValue(values, graph.m_options.m_dCP1);
            period.cp2 = CriticalValue(values, graph.m_options.m_dCP2);
            period.highMean = means.back();
            period.lowMean = means.front();
        }
        // The second set only widens the scale, so that its overlay years fit in the drawing. It
        // adds nothing to the period's own figures, and it is matched by period index.
        if (second && i < second->size() && (*second)[i].m_nCount > 0) {
            graph.m_dMax = std::max(graph.m_dMax, (*second)[i].m_dMax);
            graph.m_dMin = std::min(graph.m_dMin, (*second)[i].m_dMin);
        }
        graph.m_periods.push_back(period);
    }
    // The values are moved into the graph, so the local list must not be used after this call.
    graph.FinishPrepare(std::move(all));
    const CPDOptions& pd = analysis.m_pdOptions;
    // The overlays need the raw statistics, even for rain: FillOverlay makes the totals itself and
    // compares the number of days with the minimum. In the totals each year has shrunk to a single
    // value, which would be taken for one day.
    const std::vector<CPeriodStats>* mainRaw = VariableStats(analysis.m_pStats.get(), var);
    const std::vector<CPeriodStats>* secondRaw = VariableStats(pd.m_pCompiledStats.get(), var);
    // The table set in the options comes first; the analysis's own table is the fallback when none
    // was set.
    const CFireDayTable* mainFires = pd.m_pFireDays ? pd.m_pFireDays : analysis.m_pFireDays.get();
    for (int slot = 0; slot < 3; ++slot) {
        CStatsGraph::Overlay& overlay = graph.m_overlays[slot];
        overlay.year = pd.m_nOverlayYear[slot];
        overlay.colour = pd.m_nOverlayColor[slot];
        overlay.width = pd.m_nOverlayWidth[slot];
        overlay.style = pd.m_nOverlayStyle[slot];
        overlay.periods.clear();
        // A year of zero or less marks an unused slot, which is left without periods.
        if (overlay.year > 0) {
            FillOverlay(overlay, mainRaw, mainFires, secondRaw, pd.m_pCompiledFireDays.get(), rain);
        }
    }
    graph.m_projection = {};
    // Guards the index into the forecast arrays; for another index the projection stays empty.
    if (var >= 0 && var < 100) {
        const CForecast& f = analysis.m_forecast;
        const std::vector<double>& values = f.m_pPeriodValues[size_t(var)];
        // Limits the count to what the list really holds and treats a negative period count as
        // zero: 7 periods with 5 stored values copy 5.
        const size_t count = std::min(size_t(std::max(0, f.m_nPeriods)), values.size());
        graph.m_projection.firstPeriod = f.m_nFirstPeriod;
        graph.m_projection.singleDay = f.m_nPeriods == 1;
        graph.m_projection.circleColour = pd.m_nProjLineColor;
        graph.m_projection.values.assign(values.begin(), values.begin() + ptrdiff_t(count));
        graph.m_projection.unrated = UnratedDaysNote(f);
    }
    if (var >= 0 && var < 100) {
        const std::vector<double>& days = analysis.m_forecast.m_pDayValues[size_t(var)];
        // The day count of the forecast may exceed the stored values, so the smaller of the two
        // sets the end of the copy.
        graph.m_projectedDays.assign(days.begin(),
                                     days.begin() + std::min<ptrdiff_t>(analysis.m_forecast.m_nDays, ptrdiff_t(days.size())));
    }
}

// Prepares the percentile graph from the main statistics alone; the compiled second set plays no
// part. The variable and the filter must already be set in the graph.
void PrepareData(CPercentileGraph& graph, const CClimAnalysis& analysis)
{
    const int var = graph.m_nVariable;
    const std::vector<CPeriodStats>* stats = VariableStats(analysis.m_pStats.get(), var);
    SetRunTexts(analysis, stats, graph.m_strTitle, graph.m_strModelCode, graph.m_nFirstYear, graph.m_nYears,
                graph.m_timeCreated);
    // Reset together with the values, so preparing the same graph twice does not count anything
    // double.
    graph.m_nFilteredOut = 0;
    graph.m_values.clear();
    if (stats) {
        if (var == kRain) {
            // The list returned by BuildPeriodTotals lives until the loop ends, so the references
            // into it are valid throughout. Rain totals go in through Add, not through the value
            // filter that the other variables pass.
            for (const CPeriodStats& total : BuildPeriodTotals(*stats)) {
                for (const CStatBucket& bucket : total.m_pBuckets) {
                    for (double v : bucket.m_pValues) {
                        graph.Add(v);
                    }
                }
            }
        } else {
            for (const CPeriodStats& period : *stats) {
                for (const CStatBucket& bucket : period.m_pBuckets) {
                    for (double v : bucket.m_pValues) {
                        graph.AddFiltered(v);
                    }
                }
            }
        }
    }
    // Runs even when no value was added, so the graph is finished in the empty case too.
    graph.Finish();
}
