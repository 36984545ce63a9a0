/*
 * Lets a fire analysis draw its daily series from a Nelson run. One run object is kept through all
 * the steps: compiling fills its grid of daily values, counting tallies the fires against that
 * grid, and the last step copies both into flat arrays. The steps must come in that order, because
 * the arrays are sized from the counts saved in the step before.
 */
#include "fireanalysis/NelsonAnalysisSeries.h"

#include "database/CFireOptionsSet.h"
#include "fireanalysis/CNelsonDFM.h"

#include <algorithm>

namespace {

class NelsonSeries : public FireAnalysisSeries
{
public:
    NelsonSeries(CVantrelSet* workingSet, bool half) : m_nelson(nullptr), m_bHalf(half)
    {
        m_nelson.m_pWorkingSet = workingSet;
    }

    // The causes passed here are not used; counting and building take them from the options
    // instead.
    bool Compile(CVantrelSet* workingSet, int varId, const FireCauseChoice&) override
    {
        m_nelson.m_pWorkingSet = workingSet;
        return m_nelson.RunForFireAnalysis(nullptr, varId, m_bHalf) == 0;
    }
    bool Count(CFiresSet& fires, const CFireOptionsSet& options, CClimAnalysis::FireDayCounts& c) override
    {
        m_counts = {};
        // A listing that cannot be written has been said; the counts stand.
        m_nelson.WriteDiscards(&fires, const_cast<CFireOptionsSet*>(&options), 0, &c.analysisDays, &c.fireDays,
                               &c.largeFireDays, &c.multipleFireDays, &c.discardedFires, &c.filledDays,
                               &c.discardsListing);
        m_counts = c;
        return true;
    }
    bool Values(const CFireOptionsSet& options, CClimAnalysis::FireDayValues& v) override
    {
        // A negative count would turn into a huge size_t, hence the floor of zero.
        const size_t all = size_t(std::max(m_counts.analysisDays, 0));
        // A conditional analysis looks at large and multiple fires on fire days only: 1000
        // analysis days with 40 fire days give two arrays of 1000 and four of 40. The builder
        // writes through bare pointers, so these lengths must match what it writes.
        const size_t sub = options.m_Conditional ? size_t(std::max(m_counts.fireDays, 0)) : all;
        v.fireFlags.assign(all, 0.0);
        v.values.assign(all, 0.0);
        v.largeFlags.assign(sub, 0.0);
        v.largeValues.assign(sub, 0.0);
        v.multipleFlags.assign(sub, 0.0);
        v.multipleValues.assign(sub, 0.0);
        m_nelson.BuildFireAnalysisSeries(const_cast<CFireOptionsSet*>(&options), 0, v.fireFlags.data(),
                                         v.values.data(), v.largeFlags.data(), v.largeValues.data(),
                                         v.multipleFlags.data(), v.multipleValues.data());
        return true;
    }

private:
    CNelsonDFM m_nelson;
    bool m_bHalf;
    CClimAnalysis::FireDayCounts m_counts;
};

} // namespace

std::unique_ptr<FireAnalysisSeries> MakeNelsonSeries(CVantrelSet* workingSet, bool half)
{
    return std::make_unique<NelsonSeries>(workingSet, half);
}
