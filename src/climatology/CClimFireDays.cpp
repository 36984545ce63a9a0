/*
 * Walks the analysis days of a compile year by year, joins each day's weather value with its
 * fires, and delivers day counts or flag and value vectors. Both entry points have PrepareWalk
 * check the request, then pass callbacks to WalkFireDays, so they agree on which gaps are filled
 * and which days are fire days. Only the counting one uses the days passed over, whose fires go to
 * the discards listing. The statistics, period starts and fire table are matched by position
 * alone, so they must come from the same compile.
 */
#include "climatology/CClimAnalysis.h"
#include "climatology/CFireDay.h"
#include "climatology/DiscardsFile.h"

#include "database/CClimateSet.h"
#include "database/CFireOptionsSet.h"
#include "database/CVantrelSet.h"
#include "database/FireCauses.h"
#include "database/common/DateWeatherHelpers.h"
#include "platform/db/DbException.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"
#include "shell/CVantrelApp.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kRainAmount = 8, kRainDuration = 9, kWindSpeed = 10, kWindDirection = 23,
              kStateOfWeather = 24;

// One analysis day of the walk.
struct WalkDay
{
    double value;
    bool filled, fire, large, multiple;
};

// Rows of the compile the walk reads.
struct WalkInput
{
    const std::vector<CPeriodStats>* stats = nullptr;
    int var = -1;
    int years = 0;
    int firstYear = 0;
    int periods = 0;
};

// Null options, a position outside the request list and a variable without statistics all give the
// same message and false, and the callers stop before the walk.
bool PrepareWalk(const CClimAnalysis& engine, const CFireOptionsSet* options, int k, WalkInput& in)
{
    if (options && k >= 0 && k < static_cast<int>(engine.m_pVarIndexes.size())) {
        in.var = engine.m_pVarIndexes[static_cast<size_t>(k)];
        if (engine.m_pStats && engine.m_pStats->Has(in.var)) {
            in.stats = &(*engine.m_pStats)[in.var];
            // The first period's year range stands for that of every period.
            in.years = in.stats->front().m_nYears;
            in.firstYear = in.stats->front().m_nFirstYear;
            // Cutting to the shortest of the three keeps the walk's period indexes valid in both
            // the statistics and the period starts.
            in.periods = std::min(engine.m_nPeriods, static_cast<int>(in.stats->size()));
            in.periods = std::min(in.periods, static_cast<int>(engine.m_pPeriodStart.size()));
            return true;
        }
    }
    GetPrompt().Message(
        QStringLiteral("Error: The analysis variable is not among the compiled variables."),
        MsgIcon::Stop);
    return false;
}

const CFireDay& FireCell(const CClimAnalysis& engine, int row, int period)
{
    // Missing cells need an object that outlives the call, as a reference is returned.
    static const CFireDay kNone;
    if (!engine.m_pFireDays || row < 0 || row >= static_cast<int>(engine.m_pFireDays->size()))
        return kNone;
    const std::vector<CFireDay>& cells = (*engine.m_pFireDays)[static_cast<size_t>(row)];
    return period >= 0 && period < static_cast<int>(cells.size())
               ? cells[static_cast<size_t>(period)]
               : kNone;
}

// The one day walk of both consumers. onPassed gets the days without
// weather that were not filled, each once, when the next analysis day of
// the year is reached or, after the year's last one, at the year's end.
void WalkFireDays(const CClimAnalysis& engine, const CFireOptionsSet& options, const WalkInput& in,
                  const std::function<void(int, int, const WalkDay&)>& onDay,
                  const std::function<void(int, int)>& onPassed)
{
    const int maxMiss = theApp.m_nMaxMissWx;
    const FireCauseChoice causes = FireCauseChoice::Of(options);
    std::vector<int> dayNumber(static_cast<size_t>(in.periods));
    for (int d = 0; d < in.periods; ++d)
        dayNumber[static_cast<size_t>(d)] =
            GetDayOfYear(engine.m_pPeriodStart[static_cast<size_t>(d)]);

    for (int y = 0; y < in.years; ++y) {
        const auto bucket = [&](int d) -> const CStatBucket& {
            return (*in.stats)[static_cast<size_t>(d)].m_pBuckets[static_cast<size_t>(y)];
        };
        const auto hasWeather = [&](int d) { return bucket(d).m_nCount > 0; };
        const auto valueOf = [&](int d) {
            const double mean = bucket(d).m_dMean;
            // Rain keeps its fraction, since an amount such as 0.12 would round away to 0.
            return in.var == kRainAmount ? mean : RoundHalfUp(mean);
        };
        bool seen = false;
        int h = 0;
        double s = 0.0;
        int next = 0; // first day not yet examined
        for (int d = 0; d < in.periods; ++d) {
            WalkDay day{};
            if (hasWeather(d)) {
                h = dayNumber[static_cast<size_t>(d)];
                day.value = s = valueOf(d);
                seen = true;
            } else {
                // Before the year's first weather day there is no value to fill from, so the day
                // is passed over.
                if (!seen)
                    continue;
                int j = -1;
                for (int t = d + 1; t < in.periods && t - d <= maxMiss && j < 0; ++t)
                    if (hasWeather(t))
                        j = t;
                if (j < 0)
                    continue;
                // The test covers the whole gap between weather days h and n, so a gap is filled
                // entirely or not at all. With maxMiss 2 and weather on days 100 and 104, the
                // search from day 102 does reach 104, but 104 - 100 - 1 = 3 exceeds 2, so day 102
                // stays unfilled like day 101.
                const int n = dayNumber[static_cast<size_t>(j)];
                // A later day numbered lower lies over the year end: no gap
                // is filled across it.
                if (n <= 0 || n <= h || n - h - 1 > maxMiss)
                    continue;
                day.filled = true;
                switch (in.var) {
                // Missing rain is taken as none, not interpolated.
                case kRainAmount:
                case kRainDuration:
                    day.value = 0.0;
                    break;
                // These repeat the last observed value; for direction a midpoint would mislead, as
                // 350 and 10 degrees average to 180.
                case kWindSpeed:
                case kWindDirection:
                case kStateOfWeather:
                    day.value = s;
                    break;
                default:
                    // Interpolates linearly between the two weather days. Filling leaves s and h
                    // at the last observed day, so filled values do not build on one another: with
                    // 40 on day 100 and 49 on day 103, days 101 and 102 get 43 and 46.
                    day.value = RoundHalfUp(
                        s + (valueOf(j) - s) * (dayNumber[static_cast<size_t>(d)] - h) / (n - h));
                    break;
                }
            }
            // Days left by continue did not move next, so they are reported here, before the day
            // that follows them.
            for (int passed = next; passed < d; ++passed)
                onPassed(y, passed);
            next = d + 1;

            // Filled days take their fires as well, so a fire in a short gap is counted, not
            // discarded.
            const ChosenFires fires = FireCell(engine, y, d).For(causes);
            day.fire = fires.IsFireDay();
            day.large = fires.IsLargeFireDay(double(options.m_LFAcres));
            day.multiple = fires.IsMultipleFireDay(options.m_MFDFires);
            onDay(y, d, day);
        }
        // Fires after the year's last analysis day have no weather either.
        for (int passed = next; passed < in.periods; ++passed)
            onPassed(y, passed);
    }
}

} // namespace

bool CClimAnalysis::CountFireDays(const CFireOptionsSet* options, int k, FireDayCounts& counts,
                                  DiscardsListing listing)
{
    // Cleared first, so a refused request leaves zeros, not an earlier call's counts.
    counts = FireDayCounts{};
    WalkInput in;
    if (!PrepareWalk(*this, options, k, in))
        return false;

    QString shortName;
    try {
        CClimateSet climate(m_pDatabase);
        climate.m_strFilter = CFormat("[VarID] = %d", int(options->m_VarID));
        climate.Open();
        if (!climate.IsEOF())
            shortName = climate.m_ShortName.trimmed();
    } catch (const DbException&) {
        // The listing goes without the name.
    }

    DiscardsFile file(m_pWorkingSet, shortName);

    const FireCauseChoice causes = FireCauseChoice::Of(*options);
    const auto onPassed = [&](int y, int d) {
        const CFireDay& cell = FireCell(*this, y, d);
        const DateTime& start = m_pPeriodStart[static_cast<size_t>(d)];
        const auto list = [&](int fires, const char* cause) {
            counts.discardedFires += fires;
            file.AddFires(start.GetMonth(), start.GetDay(), in.firstYear + y, long(fires), cause);
        };
        // A cell can hold both causes; each chosen one is listed separately and adds to the same
        // total.
        if (cell.m_nHumanFires > 0 && causes.TakesHuman())
            list(cell.m_nHumanFires, "human");
        if (cell.m_nLightningFires > 0 && causes.TakesLightning())
            list(cell.m_nLightningFires, "lightning");
    };
    const auto onDay = [&](int, int, const WalkDay& day) {
        ++counts.analysisDays;
        counts.fireDays += day.fire;
        counts.largeFireDays += day.large;
        counts.multipleFireDays += day.multiple;
        counts.filledDays += day.filled;
    };
    WalkFireDays(*this, *options, in, onDay, onPassed);
    // A look at the counts writes nothing: the folder's listing stays the
    // one of the last run.
    if (listing == DiscardsListing::MemoryOnly) {
        counts.discardsListing = file.Text();
        return true;
    }
    // A listing that cannot be written is said; the counts stand.
    if (file.Write(theApp.m_strDataDir))
        counts.discardsListing = file.Text();
    return true;
}

bool CClimAnalysis::GetFireDayValues(const CFireOptionsSet* options, int k, FireDayValues& out)
{
    out = FireDayValues{};
    WalkInput in;
    if (!PrepareWalk(*this, options, k, in))
        return false;
    const bool conditional = options->m_Conditional != 0;
    const auto onDay = [&](int, int, const WalkDay& day) {
        out.fireFlags.push_back(day.fire ? 1.0 : 0.0);
        out.values.push_back(day.value);
        // When conditional, five analysis days with two fire days give five fireFlags but two
        // largeFlags, so positions in the two groups of vectors no longer correspond.
        if (conditional && !day.fire)
            return;
        out.largeFlags.push_back(day.large ? 1.0 : 0.0);
        out.largeValues.push_back(day.value);
        out.multipleFlags.push_back(day.multiple ? 1.0 : 0.0);
        out.multipleValues.push_back(day.value);
    };
    WalkFireDays(*this, *options, in, onDay, [](int, int) {});
    return true;
}
