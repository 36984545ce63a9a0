#pragma once

#include "climatology/CClimAnalysis.h"
#include "climatology/HeldDiscards.h"
#include "database/FireCauses.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CFireOptionsSet;
class CFireStats;
class CFiresSet;
class CVantrelSet;

// Where the daily series of a fire analysis comes from: the climatology
// compile of the variable (plain run) or the Nelson moistures. Each step
// false refuses the run (its own message shown, if any).
class FireAnalysisSeries
{
public:
    virtual ~FireAnalysisSeries() = default;
    // Compiles the variable of the working set day by day, its fire days
    // tallied for the run's causes.
    virtual bool Compile(CVantrelSet* workingSet, int varId, const FireCauseChoice& causes) = 0;
    // Day counts (analysis, fire, large-fire, multiple-fire days, discarded
    // fires, filled days); writes "discards.dat" into the project folder,
    // and gives the listing written there.
    virtual bool Count(CFiresSet& fires, const CFireOptionsSet& options,
                       CClimAnalysis::FireDayCounts& counts) = 0;
    // Flags and values of every analysis day, and of the large- and
    // multiple-fire series.
    virtual bool Values(const CFireOptionsSet& options, CClimAnalysis::FireDayValues& values) = 0;
};

// The climatology engine's series of one variable. Its compile stores the
// working set's period length as one day first.
std::unique_ptr<FireAnalysisSeries> MakeClimatologySeries(Database* db);

// The Nelson series (full moistures, or 1-hr and 10-hr only when half) is
// installed by the Nelson runs; until then the Nelson commands stay off.
using NelsonSeriesFactory =
    std::function<std::unique_ptr<FireAnalysisSeries>(CVantrelSet* workingSet, int varId, bool half)>;
void SetNelsonSeriesFactory(NelsonSeriesFactory factory);
const NelsonSeriesFactory& GetNelsonSeriesFactory();

// What a run is asked for. The run reads the options and writes nothing to
// them: the variable and the causes are the request's, and a caller that
// stores the user's choice (the options dialog) has stored it before.
struct FireAnalysisRequest
{
    CVantrelSet* workingSet = nullptr;
    const CFireOptionsSet* options = nullptr; // large-fire acres, fires of a multiple-fire day, ...
    int varId = 0;                             // the variable analysed; 0: the options' VarID
    std::optional<FireCauseChoice> causes;     // the causes counted; none: the options' choice
    bool conditional = true; // the dialog's check box (the statistics' flag)
    bool probability = true;
    bool cumulative = true;
    // The report file and the discards listing beside it; off for a window
    // that only shows the statistics, which then writes no file.
    bool report = true;
    bool nelson = false;
    bool halfNelson = false;
};

// What a completed run leaves for the windows.
struct FireAnalysisResult
{
    std::unique_ptr<CFireStats> probability; // null unless asked for
    std::unique_ptr<CFireStats> cumulative;  // null unless asked for
    QString reportPath;                      // fires analysis report
    HeldDiscards discards;                   // this run's discards under a report name, or empty
    std::vector<int> largeFireDayCounts;     // entry k-1: days with exactly k large fires
    FireAnalysisResult();
    ~FireAnalysisResult();
    FireAnalysisResult(FireAnalysisResult&&) noexcept;
    FireAnalysisResult& operator=(FireAnalysisResult&&) noexcept;
};

// Runs a fire analysis up to the statistics and the report file. False when
// refused (no fires of the chosen causes, compile not done, a report file
// that could not be made); messages go to the prompt. status receives the
// step texts. Database errors pass to the caller.
bool RunFireAnalysis(const FireAnalysisRequest& request, FireAnalysisSeries& series, FireAnalysisResult& result,
                     const std::function<void(const QString&)>& status = {});

// Days with exactly k large fires of the chosen causes (entry k-1), from
// the open fire records in discovery order.
std::vector<int> CountLargeFireDays(CFiresSet& fires, long largeAcres, const FireCauseChoice& causes);
