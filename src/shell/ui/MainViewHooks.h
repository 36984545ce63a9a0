#pragma once

#include "shell/ListingOptions.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CBatchSet;
class CCustomInitSet;
class CDOICauseSet;
class CPocketCardSet;
class CRunSaveViewSet;
class CRunsSet;
class CStatCauseSet;
class CTermsSet;
class CVTLDailyEventsSet;
class CFireAgencySet;
class ClimCompiler;
class CSIGSet;
class CSIGStationSet;
class CSowOptionsSet;
class CSowThresholdsSet;
class CVantrelSet;
class CWxSet;
class Database;
class Document;
class QWidget;
struct FriskExportOptions;
class Recordset;

// Windows of other parts of the program that the project window opens. Each
// is installed by the part that builds the window; until then the command
// that needs it is disabled.
struct MainViewHooks
{
    // Data > Import...: runs the import dialog modally.
    std::function<void(QWidget* parent, Database* db)> runImportDialog;
    // Data > SIGS: runs the SIG dialog modally over the open SIG recordset.
    std::function<void(QWidget* parent, CSIGSet* sigs, CVantrelSet* workingSet)> runSIGDialog;
    // Weather > Climatology: the climatology window's document over the
    // working set (not owned by it).
    std::function<std::unique_ptr<Document>(CVantrelSet* workingSet)> makeClimatologyDoc;

    // Weather > Season Reports > Glimfen Fire Risk Export: the wind options
    // dialog, starting from the working set's years and annual filter; true
    // on OK with the options filled in.
    std::function<bool(QWidget* parent, CVantrelSet* workingSet, FriskExportOptions& options)>
        runFriskExportDialog;
    // The export itself, once its dialog gave the options.
    std::function<void(CVantrelSet& workingSet, const FriskExportOptions& options)>
        runFireRiskExport;

    // Weather > Season Reports > Daily Listing, first step: the output
    // variable dialog (bDaily 1 = daily listing, 0 = hourly listing); true on
    // OK, with the choices stored in vtlClimateOptions.
    std::function<bool(QWidget* parent, CVantrelSet* workingSet, int bDaily)> runListingDialog;
    // Hourly listing of the working set: the variables (VarID - 1) in
    // column order, the listing options and the export switch; 0 once the
    // listing is written, else the listing dialog stays open.
    std::function<int(QWidget* parent, CVantrelSet* workingSet, const std::vector<int>& varIndexes,
                      const ListingOptions& options, bool bExport)>
        runHourlyListing;
    // Daily Listing, last step: writes the report from a completed compile
    // (the engine behind `compiled`), bExport from vtlOpts' DL_Export.
    std::function<void(QWidget* parent, ClimCompiler& compiled, CVantrelSet* workingSet, bool bExport)>
        showDailyListing;

    // Data > Stations: the stations dialog modally over the open station
    // catalogue recordset (sorted by StationID).
    std::function<void(QWidget* parent, CSIGStationSet* stations, CVantrelSet* workingSet)>
        runStationsDialog;
    // Data > Agencies: the agencies dialog over the open recordset of the
    // custom agencies ([Permanent] = 0), with the next free agency id.
    std::function<void(QWidget* parent, Database* db, CFireAgencySet* customAgencies, long nextAgencyId)>
        runAgenciesDialog;

    // Weather > View Observations: opens the observation window, which owns
    // the open, non-empty weather recordset from then on.
    std::function<void(std::unique_ptr<CWxSet> observations)> showObservations;
    // Weather > View Observations > NFDRS2016 Weather Inputs: the read-only
    // inputs viewer over the working set's observations, which it owns.
    std::function<void(std::unique_ptr<CWxSet> observations)> showNfdrs2016Inputs;
    // Fires > Associations: the fire query sheet with this caption for the
    // SIG/Station key, no years page.
    std::function<void(QWidget* parent, const QString& caption, Database* db, const QString& sigStation,
                       CVantrelSet* workingSet)>
        runFireAssociations;
    // Options > GSI Options: the "GSI Options" sheet for a SIG/Station key
    // ("######" for the defaults).
    std::function<void(QWidget* parent, Database* db, const QString& sigStation)> runGsiOptions;
    // Weather > Custom Yearly Initialization: the custom inits dialog over
    // the open recordset of the station's inits.
    std::function<void(QWidget* parent, CCustomInitSet* inits, CVantrelSet* workingSet, const QString& caption)>
        runCustomInitsDialog;
    // Calculated SOW/WetFlag > SR_SOW Thresholds and > Options: the two
    // dialogs over the open row of the working set's SIG/Station.
    std::function<void(QWidget* parent, CSowThresholdsSet* thresholds)> runSowThresholdsDialog;
    std::function<void(QWidget* parent, CSowOptionsSet* options)> runSowOptionsDialog;
    // Data > User Variables > View Observations: the browse dialog over the
    // open, non-empty user values.
    std::function<void(QWidget* parent, Recordset* userValues)> runUserVarBrowser;

    // Season reports. Each dialog does its report in its own OK.
    std::function<void(QWidget* parent, CVantrelSet* workingSet)> runProbabilityAnalysis;
    std::function<void(QWidget* parent, CVantrelSet* workingSet)> runPersistenceDialog;
    // Severity list (mode 0) or summary (mode 1).
    std::function<void(QWidget* parent, CVantrelSet* workingSet, int mode)> runSeverityDialog;
    // Percentile weather: the variable dialog (the chosen VarID on OK), then
    // the report dialog, which calls `calculated` once its calculation is
    // over and shows itself when it found data.
    std::function<std::optional<int>(QWidget* parent)> runPercentileVarDialog;
    std::function<void(QWidget* parent, CVantrelSet* workingSet, int varId,
                       const std::function<void()>& calculated)>
        runPercentileReport;
    // Pocket card: the dialog over the open card (on OK the chosen variable
    // index and the year-to-date box), then the card's window from the
    // completed compiles (yearToDate null unless asked for).
    struct PocketCardChoice
    {
        int varIndex = 0;
        bool bYearToDate = false;
    };
    std::function<std::optional<PocketCardChoice>(QWidget* parent, CVantrelSet* workingSet, CPocketCardSet* card)>
        runPocketCardDialog;
    std::function<void(QWidget* parent, CVantrelSet* workingSet, CPocketCardSet* card, int varIndex,
                       std::unique_ptr<ClimCompiler> engine, std::unique_ptr<ClimCompiler> yearToDate)>
        showPocketCard;

    // Fires: the fire query sheet with a years page when the years are given
    // (they come back as chosen); true on OK.
    std::function<bool(QWidget* parent, const QString& caption, Database* db, const QString& sigStation,
                       int* startYear, int* endYear, CVantrelSet* workingSet)>
        runFireQuerySheet;
    // The fire summaries: 0 with the summary's window open, below 0 when
    // cancelled, 1 or 2 for the fire filter messages.
    std::function<int(QWidget* parent, Database* db, CVantrelSet* workingSet, const QString& key)>
        runWorkingSetFireSummary;
    std::function<int(QWidget* parent, Database* db, const QString& yearFilter)> runGeneralFireSummary;
    // Fire analysis options (nelson 1: with Nelson moistures, half 1: the
    // 1-hour and 10-hour ones only).
    std::function<void(QWidget* parent, CVantrelSet* workingSet, int nelson, int half)> runFireAnalysis;
    // True once the Nelson series of the fire analysis is installed; the two
    // Nelson variants stay disabled until then.
    std::function<bool()> fireAnalysisNelsonReady;
    // The cause code dialogs over their open tables.
    std::function<void(QWidget* parent, CStatCauseSet* causes, Database* db, CVantrelSet* workingSet)>
        runStatCauseDialog;
    std::function<void(QWidget* parent, CDOICauseSet* causes, Database* db, CVantrelSet* workingSet)>
        runDoiCauseDialog;

    // Weather windows.
    std::function<void(QWidget* parent, CVantrelSet* workingSet)> runWindsDialog;
    std::function<void(QWidget* parent, CVantrelSet* workingSet, CVTLDailyEventsSet* criteria)> runEventLocator;
    std::function<void(QWidget* parent, CVantrelSet* workingSet)> runHourlyEventLocator;
    std::function<void(QWidget* parent, CVantrelSet* workingSet)> runDiurnalDialog;
    // Nelson dead fuel moisture runs.
    enum class NelsonRun { Report, FullComparison, HalfComparison };
    std::function<void(QWidget* parent, CVantrelSet* workingSet, NelsonRun run)> runNelson;
    // Terms: General (mode 1, empty key) or of the working set (mode 0).
    std::function<void(QWidget* parent, CTermsSet* terms, const QString& key, int mode, CVantrelSet* workingSet)>
        runTermsDialog;
    std::function<void(Database* db)> showCandidatesView;

    // Batch.
    std::function<bool(QWidget* parent, CRunSaveViewSet* runs, CVantrelSet* workingSet)> runRunRestoreDialog;
    std::function<void(QWidget* parent, CVantrelSet* workingSet, CRunSaveViewSet* joined, CRunsSet* runs)>
        runBatchCreateDialog;
    std::function<void(QWidget* parent, CBatchSet* batches, CVantrelSet* workingSet)> runBatchManageDialog;
    // Saved run maintenance with the run-saving switch; true on OK.
    std::function<bool(QWidget* parent, Database* db, CVantrelSet* workingSet, int runSaveOn)>
        runSavedRunMaintenance;
    std::function<void(QWidget* parent, Database* db, CVantrelSet* workingSet)> runQuickBatchDialog;
    // Weather > Fire Danger Projections: opens the modeless projections
    // window on the completed one-day compile, whose engine it takes over;
    // onClosed runs when that window closes. Returns the window (null when
    // none opened).
    std::function<QWidget*(QWidget* view, ClimCompiler& compiled, CVantrelSet* workingSet,
                           std::function<void()> onClosed)>
        openProjections;
    // Weather > Glimfen/Tarnwick Exports: the weather stream dialog of the
    // working set's station.
    std::function<void(QWidget* parent, CVantrelSet* workingSet, Database* db)> runTarnwickDialog;
    // Main frame, Options > Snow Flag > Set By Filter and > Set Hourly from
    // Daily, and Set Daily Obs: the dialogs on the project connection of the
    // active window.
    std::function<void(QWidget* parent, Database* db)> runSnowFlagDialog;
    std::function<void(QWidget* parent, Database* db)> runFillSnowFlagDialog;
    std::function<void(QWidget* parent, Database* db)> runDailyObsDialog;
    // Data > User Variables > Manage and > Import: the two dialogs on the
    // project connection, once its user variable tables exist.
    std::function<void(Database* db)> runUserVarsDialog;
    std::function<void(Database* db)> runUserImportDialog;
};

MainViewHooks& GetMainViewHooks();
