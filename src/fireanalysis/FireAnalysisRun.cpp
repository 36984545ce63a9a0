/*
 * Runs a fire analysis: it picks out the working set's fires of the chosen causes, has a series
 * compile the daily values of one variable, and turns both into fire-day statistics, logistic fits
 * and a report. The values come through the FireAnalysisSeries interface; a climatology engine is
 * wrapped here, and a replaceable factory is held for Nelson series. RunFireAnalysis drives a
 * series in a fixed order, Compile, Count, then Values, and stops at the first that fails. The
 * counts give the array lengths that the fits and the statistics share. Results gather in a
 * FireAnalysisResult that owns them, while recordsets and fits last only for the run.
 */
#include "fireanalysis/FireAnalysisRun.h"

#include "database/CClimateSet.h"
#include "database/CFireOptionsSet.h"
#include "database/CFiresSet.h"
#include "database/CVantrelSet.h"
#include "database/FireCauses.h"
#include "database/common/DateWeatherHelpers.h"
#include "database/ProjectFolder.h"
#include "database/ValueFilter.h"
#include "database/common/TempReportFile.h"
#include "fireanalysis/CFireStats.h"
#include "fireanalysis/CLogit.h"
#include "fireanalysis/FireOptions.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/feedback/Prompt.h"
#include "platform/text/CFormat.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Compile, Count and Values share one engine, so they belong on the same object and in that order.
class ClimatologySeries : public FireAnalysisSeries
{
public:
    explicit ClimatologySeries(Database* db) : m_engine(db) {}

    bool Compile(CVantrelSet* workingSet, int varId, const FireCauseChoice& causes) override
    {
        // The compile works on one-day periods.
        workingSet->Edit();
        // Written to the working set's own record, not to a copy, and not put back after the
        // compile.
        workingSet->m_PeriodLength = QStringLiteral("1");
        workingSet->Update();
        m_engine.m_fireCauses = causes;
        // Variable ids start at 1 and the engine's list at 0: varId 1 goes in as 0. Any outcome
        // but kProgressDone counts as failure.
        return m_engine.CompileWithProgress(std::vector<int>{varId - 1}, workingSet) == kProgressDone;
    }
    bool Count(CFiresSet&, const CFireOptionsSet& options, CClimAnalysis::FireDayCounts& counts) override
    {
        // The open fires passed in are not used; the engine counts from its own state.
        return m_engine.CountFireDays(&options, 0, counts);
    }
    bool Values(const CFireOptionsSet& options, CClimAnalysis::FireDayValues& values) override
    {
        return m_engine.GetFireDayValues(&options, 0, values);
    }

private:
    CClimAnalysis m_engine;
};

NelsonSeriesFactory& NelsonFactory()
{
    // Built on the first call, so a setter running during static initialisation still finds it
    // constructed. Setter and getter share this one object.
    static NelsonSeriesFactory factory;
    return factory;
}

// A new temporary report file name in the project folder; empty after a
// message when none can be made.
QString NewTempReportPath(const Database* db)
{
    char* name = GetTempReportFileName(db);
    if (!name) {
        GetPrompt().Message(TempReportNameFailure(), MsgIcon::Stop);
        return QString();
    }
    // The name is a C string this function must release with std::free, so it is copied into the
    // QString first.
    const QString path = QString::fromUtf8(name);
    std::free(name);
    return path;
}

// Copies src into an array of n entries (the rest 0.0).
std::vector<double> Sized(const std::vector<double>& src, int n)
{
    // A negative n gives an empty array, and a longer src is cut: three values with n = 5 gain two
    // zeros, with n = 2 lose the last. The fits and Compute take bare pointers with separate
    // lengths, so an array shorter than its stated length would be read past its end.
    std::vector<double> out(size_t(std::max(n, 0)), 0.0);
    std::copy_n(src.begin(), std::min(src.size(), out.size()), out.begin());
    return out;
}

void SetDescriptiveMembers(CFireStats& stats, const FireAnalysisRequest& r, const CFireOptionsSet& options,
                           const FireCauseChoice& causes,
                           const CClimateSet& climate, bool haveClimate, const QString& shortName,
                           const CClimAnalysis::FireDayCounts& c)
{
    const CVantrelSet& ws = *r.workingSet;
    // Without a climate row the filter keeps its default values and the bin size below becomes
    // 0.0; climate's fields are then not read.
    const ValueFilter filter = haveClimate ? FilterOf(climate) : ValueFilter{};
    stats.m_dFilterValue = filter.value;
    stats.m_bReversed = filter.reversed ? 1 : 0;
    stats.m_strVarShortName = shortName;
    stats.m_nMissingCreated = c.filledDays;
    stats.m_dBinSize = haveClimate ? climate.m_BinSize : 0.0;
    stats.m_nCauseMask = int(causes.HumanFlags());
    stats.m_nLFAcres = int(options.m_LFAcres);
    stats.m_nMFDFires = int(options.m_MFDFires);
    stats.m_nCauseType = causes.StoredType();
    stats.m_startDate = DateTime(int(ws.m_StartYear), MonthNameToNumber(ws.m_StartMonth), int(ws.m_StartDay), 0, 0, 0);
    stats.m_endDate = DateTime(int(ws.m_EndYear), MonthNameToNumber(ws.m_EndMonth), int(ws.m_EndDay), 0, 0, 0);
}

} // namespace

// These members are defined here, where CFireStats is a complete type, as the owning pointers need
// to destroy one.
FireAnalysisResult::FireAnalysisResult() = default;
FireAnalysisResult::~FireAnalysisResult() = default;
FireAnalysisResult::FireAnalysisResult(FireAnalysisResult&&) noexcept = default;
FireAnalysisResult& FireAnalysisResult::operator=(FireAnalysisResult&&) noexcept = default;

std::unique_ptr<FireAnalysisSeries> MakeClimatologySeries(Database* db)
{
    return std::make_unique<ClimatologySeries>(db);
}

void SetNelsonSeriesFactory(NelsonSeriesFactory factory)
{
    NelsonFactory() = std::move(factory);
}

const NelsonSeriesFactory& GetNelsonSeriesFactory()
{
    return NelsonFactory();
}

// Entry k - 1 holds the number of days with k large fires; days without one are not counted. Days
// with 2, 0, 1 and 2 large fires give {1, 2}. The fires must come grouped by discovery day: a day
// met again after another would be tallied as two days.
std::vector<int> CountLargeFireDays(CFiresSet& fires, long largeAcres, const FireCauseChoice& causes)
{
    std::vector<int> counts;
    if (!fires.IsOpen() || fires.IsEOF())
        return counts;
    const auto counted = [&] { return fires.m_TotalAcres >= largeAcres && causes.Counts(FireCause(fires)); };
    // No real date matches -1, so the first fire opens a day; closing the one before it does
    // nothing, as onDay is 0.
    int year = -1, day = -1, onDay = 0;
    const auto closeDay = [&] {
        if (onDay > 0) {
            if (counts.size() < size_t(onDay))
                counts.resize(size_t(onDay), 0);
            ++counts[size_t(onDay - 1)];
        }
        onDay = 0;
    };
    for (fires.MoveFirst(); !fires.IsEOF(); fires.MoveNext()) {
        const int y = fires.m_Discovery.GetYear();
        const int d = fires.m_Discovery.GetDayOfYear();
        // The year is compared too, or fires on the same day number of two successive years could
        // merge into one day.
        if (y != year || d != day) {
            closeDay();
            year = y;
            day = d;
        }
        if (counted())
            ++onDay;
    }
    // The last day has no later fire to close it.
    closeDay();
    return counts;
}

bool RunFireAnalysis(const FireAnalysisRequest& r, FireAnalysisSeries& series, FireAnalysisResult& result,
                     const std::function<void(const QString&)>& status)
{
    // Clears what an earlier run left, so a run refused early returns an empty result.
    result = FireAnalysisResult();
    CVantrelSet* ws = r.workingSet;
    Database* db = ws->m_pDatabase;
    // The options as this run uses them, with the request's variable and
    // causes: one choice for the whole run (its filter, tally, counts and
    // heading). Never stored.
    CFireOptionsSet options(db);
    CopyFireOptionValues(*r.options, options);
    // An id of 0 or less keeps the variable of the options.
    if (r.varId > 0)
        options.m_VarID = static_cast<unsigned char>(r.varId);
    if (r.causes)
        SetFireCauses(options, *r.causes);
    const FireCauseChoice causes = FireCauseChoice::Of(options);
    const auto say = [&](const char* text) {
        if (status)
            status(QString::fromLatin1(text));
    };

    // The fires of the chosen causes; none refuses the run, saying whether
    // the working set has fires of other causes.
    CFiresSet fires(db);
    if (!fires.OpenForWorkingSet(ws, causes)) {
        // With all causes already chosen, a second query could tell nothing new, so it is skipped.
        const bool otherCauses = causes != FireCauseChoice::All() && fires.OpenForWorkingSet(ws, FireCauseChoice::All());
        if (fires.IsOpen())
            fires.Close();
        GetPrompt().Message(otherCauses ? QStringLiteral("No fires of the chosen causes found.\nThe working set has "
                                                         "fires, but none of the chosen causes:\nchoose other "
                                                         "causes, or All.")
                                        : QStringLiteral("No fires found.\nSet fire associations, adjust working "
                                                         "set dates,\nor import fires."));
        return false;
    }

    // The variable's names and whether its report shows the model.
    const int varId = int(options.m_VarID);
    CClimateSet climate(db);
    climate.m_strFilter = CFormat("[VarID] = %d", varId);
    climate.Open();
    // A variable without a row does not stop the run: it is called "VAR" and its report shows no
    // model.
    const bool haveClimate = !climate.IsEOF();
    const QString shortName = haveClimate ? climate.m_ShortName : QStringLiteral("VAR");
    const bool showModel = haveClimate && climate.m_OptionType == 1;

    // The daily values of the variable.
    if (!series.Compile(ws, varId, causes))
        return false;

    // Day counts, then the fire flags and values of each analysis day.
    say("Preparing Analysis...");
    CClimAnalysis::FireDayCounts c;
    if (!series.Count(fires, options, c))
        return false;
    CClimAnalysis::FireDayValues v;
    if (!series.Values(options, v))
        return false;
    const int a = c.analysisDays;
    // Length of the large-fire and multiple-fire arrays: a conditional run looks at fire days
    // only. With 1000 analysis days and 120 fire days s is 120; with no fire days it falls back to
    // 1000. The fire arrays keep length a either way.
    const int s = (options.m_Conditional == 1 && c.fireDays > 0) ? c.fireDays : a;
    const std::vector<double> fireFlags = Sized(v.fireFlags, a), values = Sized(v.values, a);
    const std::vector<double> largeFlags = Sized(v.largeFlags, s), largeValues = Sized(v.largeValues, s);
    const std::vector<double> multiFlags = Sized(v.multipleFlags, s), multiValues = Sized(v.multipleValues, s);

    // How many days had one, two, ... large fires.
    result.largeFireDayCounts = CountLargeFireDays(fires, options.m_LFAcres, causes);
    fires.Close();

    // Logistic fits of fire, large-fire and multiple-fire days on the value.
    CLogit fits[3];
    // One row for each fit, one entry for each of its two columns. The fits point into these
    // arrays and the vectors above, so all of them must outlive the Compute call that takes the
    // fits.
    double coef[3][2] = {}, stdErr[3][2] = {}, ratio[3][2] = {}, pValue[3][2] = {};
    if (r.probability) {
        say("Performing Logistic Regressions...");
        const double* responses[3] = {fireFlags.data(), largeFlags.data(), multiFlags.data()};
        const double* covariates[3] = {values.data(), largeValues.data(), multiValues.data()};
        const int counts[3] = {a, s, s};
        for (int m = 0; m < 3; ++m) {
            CLogit& f = fits[m];
            f.m_nObs = counts[m];
            f.m_nStatus = 0;
            f.m_nColumns = 2;
            f.m_pResponse = responses[m];
            f.m_pCovariates = covariates[m];
            f.m_pCoef = coef[m];
            f.m_pStdErr = stdErr[m];
            f.m_pRatio = ratio[m];
            f.m_pPValue = pValue[m];
            f.Fit();
        }
    }

    say("Building Analysis Structures...");
    if (r.probability) {
        auto stats = std::make_unique<CFireStats>(shortName, a, c.fireDays, c.largeFireDays, c.multipleFireDays,
                                                  showModel, varId);
        SetDescriptiveMembers(*stats, r, options, causes, climate, haveClimate, shortName, c);
        stats->m_nDiscardedFires = c.discardedFires;
        stats->Compute(ws, true, r.conditional, a, s, fireFlags.data(), values.data(), largeFlags.data(),
                       largeValues.data(), multiFlags.data(), multiValues.data(), &fits[0], &fits[1], &fits[2]);
        result.probability = std::move(stats);
    }
    // A second, separate statistics object from the same arrays, without fits and never
    // conditional, so either kind can be asked for alone.
    if (r.cumulative) {
        auto stats = std::make_unique<CFireStats>(shortName, a, c.fireDays, c.largeFireDays, c.multipleFireDays,
                                                  showModel, varId);
        SetDescriptiveMembers(*stats, r, options, causes, climate, haveClimate, shortName, c);
        const QString key = ws->m_SIGStation;
        // Keys of up to six characters get the prefix, as in "Station: 123456"; longer ones stand
        // as they are.
        stats->m_strSite = key.size() > 6 ? key : QStringLiteral("Station: ") + key;
        stats->Compute(ws, false, false, a, s, fireFlags.data(), values.data(), largeFlags.data(),
                       largeValues.data(), multiFlags.data(), multiValues.data(), nullptr, nullptr, nullptr);
        result.cumulative = std::move(stats);
    }
    // Both statistics blocks read the climate row, so it stays open until here.
    climate.Close();

    // The report, and the discards under a name of their own.
    if (r.probability && r.report) {
        // The header writer reports failure by leaving the path empty. The run then returns false,
        // though the statistics are already in the result.
        result.probability->WriteAnalysisHeader(result.reportPath, r.nelson, r.halfNelson);
        if (result.reportPath.isEmpty())
            return false;
        // The listing this count gathered, written under a name of the
        // run's own: "discards.dat" is never read back, as another program
        // may have replaced it since.
        if (c.discardedFires > 0 && !c.discardsListing.isEmpty()) {
            // Without a name the user has already had a message; the run still succeeds, only
            // without its discards.
            const QString target = NewTempReportPath(db);
            if (!target.isEmpty())
                result.discards = HeldDiscards::Write(target, c.discardsListing);
        }
    }
    return true;
}
