#pragma once

#include "climatology/CClimHolders.h"
#include "climatology/CForecast.h"
#include "climatology/CFireDay.h"
#include "climatology/CPeriodStats.h"
#include "database/FireCauses.h"
#include "platform/Bool.h"
#include "platform/time/DateTime.h"
#include "shell/FriskExportOptions.h"
#include "shell/ListingOptions.h"
#include "stations/WeatherRow.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <memory>
#include <vector>

class Canadian;
class CClimateSet;
class CFireOptionsSet;
class CRawClim;
class CPeriodDoc;
class CSeasonBinSet;
class CSIGStationSet;
class CVantrelSet;
class CWxSet;
class CTarvex;
class NFDRS2016Model;
struct EventCriterion;
struct WindCollections;
class Database;
class ProgressSink;

using BYTE = unsigned char;

// The climatology engine of one run: compiles the weather of the working
// set's station or SIG into period statistics (one CPeriodStats per
// requested variable and analysis period) and the year-by-period fire-day
// table, then serves the reports and graphs, which read its members.
//
// Variables are addressed by index, VarID - 1: 0..44 built in, 45..99 user
// variables. The engine runs headless: progress goes to m_pProgress and
// messages to GetPrompt().
class CClimAnalysis
{
public:
    explicit CClimAnalysis(Database* pDatabase);
    virtual ~CClimAnalysis();
    CClimAnalysis(const CClimAnalysis&) = delete;
    CClimAnalysis& operator=(const CClimAnalysis&) = delete;

    // Compiles behind the progress dialog ("Please Wait.."): 1 done, 2 failed
    // or cancelled, 3 when the worker could not start. The engine keeps the
    // variable list.
    int CompileWithProgress(std::vector<int> varIndexes, CVantrelSet* workingSet);
    int CompileWithProgress(const int* varIndexes, int count, CVantrelSet* workingSet);
    // The worker's part: the compile, then the narrowing to the working
    // set's years. True when done; a database error is shown and fails it.
    bool CompileThreadProc(ProgressSink* progress, std::vector<int> varIndexes,
                           CVantrelSet* workingSet);
    // The same sequence without a dialog (batch): 0 done, else the
    // compile's nonzero result.
    int Compile(std::vector<int> varIndexes, CVantrelSet* workingSet);

    // Finds the data years, cuts the periods, compiles the station or SIG
    // and tallies the fires: 0 done, -1 cancelled, -2 no values, -3 a
    // working set that cannot be cut into periods, -4 a database error,
    // else the station or SIG compile's code.
    int CompileRunWeather(std::vector<int> varIndexes, CVantrelSet* workingSet,
                          BYTE forceModelG78);
    // The compiled statistics narrowed to the working set's years.
    std::unique_ptr<CStatsTable> RebasePeriodStats() const;
    // The fire-day table narrowed to the working set's years; null and 0
    // rows when none was built.
    std::unique_ptr<CFireDayTable> RebuildFireDayTable(int& rows) const;

    // Compiles the open m_pWxSet of one station (the first six characters
    // of stationText are its id) into m_pStats: 0 done, -1 cancelled.
    int CompileStation(const QString& stationText, BYTE forceModelG78, const QString& sigName);
    // Compiles every member of the working set's SIG and adds their weighted
    // period-year means to m_pStats: 0 done, -1 cancelled, 3 no members.
    int CompileSIG(const QString& filterPrefix, BYTE forceModelG78);

    // The analysis period holding the date's month and day (February 29
    // counts as the 28th), or -1.
    int GetPeriodIndex(const DateTime& date) const;
    // The short NFDRS model code of a station row; the short form in a SIG
    // run.
    QString FormatModelCode(const CSIGStationSet& station) const;

    int CountUserVariables() const;
    // Adds the station's vtlUserVals values of the requested user variables
    // within the working set's annual filter (its other years when
    // m_bExcludeYears is set); returns the rows read with a valid date.
    int AddUserVariableValues(const QString& stationID);
    // The index of the compiled variable of that name (blanks trimmed), or -1.
    int FindVariableIndex(const QString& name) const;
    // The start (14:00) of the latest calendar period, in the latest year, in
    // which the first requested variable has values; else the last period's
    // end.
    void GetLastDataDate(DateTime* out) const;
    // The mean of the date's year in the period of the date; none when that
    // year has no values there, or the date lies in no period or year.
    std::optional<double> GetValueOnDate(int varIndex, const DateTime& date) const;

    // Day by day over a one-day-period compile: the day counts of the
    // analysis variable at position k of the requested list, with the fires
    // of days without weather listed in "discards.dat" of the project
    // folder, or, for a count that only shows a result, in memory alone.
    // False, with a message, for a position outside the list. A listing
    // that cannot be written is said; the counts stand.
    struct FireDayCounts
    {
        int analysisDays = 0, fireDays = 0, largeFireDays = 0, multipleFireDays = 0;
        int discardedFires = 0, filledDays = 0;
        // The listing this count wrote to "discards.dat" (empty when it
        // could not be written), or gathered in memory: what a run shows,
        // since the file itself may be another program's by the time it is
        // read.
        QByteArray discardsListing;
    };
    enum class DiscardsListing { ProjectFolder, MemoryOnly };
    bool CountFireDays(const CFireOptionsSet* options, int k, FireDayCounts& counts,
                       DiscardsListing listing = DiscardsListing::ProjectFolder);
    // The same days: fire-day flags and values of every analysis day, then
    // large-fire and multiple-fire flags and values of every analysis day
    // ([Conditional] off) or of the fire days only.
    struct FireDayValues
    {
        std::vector<double> fireFlags, values;
        std::vector<double> largeFlags, largeValues, multipleFlags, multipleValues;
    };
    bool GetFireDayValues(const CFireOptionsSet* options, int k, FireDayValues& out);

    // Fills the engine from the quick batch's raw data over the working
    // set's years (all raw years when allRawYears) and, for the top-level
    // call, the graph set over all raw years. False, with a message, for raw
    // data that do not match the request list.
    bool CompileQuickBatch(CRawClim* raw, bool allRawYears);
    void AddQuickBatchValues(CRawClim* raw);

    void FreeFireDays();

    // Opens the statistics graph of one variable: the first call of a run
    // (existingDoc null) hands the engine to a new graph document, later
    // calls add windows to it. In auto-save mode the graph goes to an image
    // file instead. Returns the document, or existingDoc when no window
    // could open. The compiled tables stay in m_pdOptions.
    CPeriodDoc* ShowStatsGraph(CPeriodDoc* existingDoc, int varIndex, int optionType, int compiledPeriods);

    // Reports of a compiled engine. Each writes a temporary report file,
    // then moves it to the auto-save folder (m_bAutoSave), opens it in a
    // "TextFile" window, or leaves it for the caller; the ones returning a
    // path return where the file is (empty when none could be made).
    int RunClimatologyReports(CClimateSet* options); // 1: a graph took the engine
    QString DataCountReport(int varIndex, BOOL showWindow);
    QString SummaryStatsTotalsReport(int varIndex, BOOL showWindow, double criticalFraction);
    QString SummaryStatsMeansReport(int varIndex, BOOL showWindow, double criticalFraction);
    // Positions are into m_pVarIndexes.
    void ProbabilityAnalysisReport(CSeasonBinSet* firstClasses, CSeasonBinSet* secondClasses,
                                   int firstPos, int secondPos);
    void PersistenceReport(CSeasonBinSet* classes);
    void SeverityListReport(double percentile, BOOL lessThan, int varPos);
    void SeveritySummaryReport(double percentile, BOOL lessThan, int varPos);
    // One line per day of a one-day-period compile; exportToTable also
    // fills DL_Output. A shownVar (index) that the listing does not hold is
    // listed last for this report only: nothing is stored.
    QString DailyListingReport(const ListingOptions& options, BOOL showWindow, BOOL exportToTable,
                               int shownVar = -1);
    // The frequency distribution of a variable's values (rain amount: fixed
    // classes in inches) over the row in m_pClimateOptions.
    QString FrequencyReport(int varIndex, BOOL showWindow);
    QString PrecipFrequencyReport(int varIndex, BOOL showWindow);
    // Period mean, extremes and deviation of a variable, with a column per
    // overlay year of its graph.
    QString FireDayClimoStats(int varIndex, BOOL showWindow);
    // Runs of days of a one-day-period compile on which the criteria held;
    // the rows match the compiled variables in order.
    void EventLocatorReport(const EventCriterion* rows, int rowCount, int days);
    // The fire risk file of a one-day-period compile of ERC and the six
    // moistures; the text window opens on it. Empty when none was written.
    // Weibull draws come from the seed when given, else from the system's
    // random source.
    QString FireRiskExport(const FriskExportOptions& options,
                           std::optional<std::uint32_t> seed = std::nullopt);
    // Adds one station's wind records within the options' years, time of
    // year and time of day.
    void CollectStationWinds(const QString& stationID, const FriskExportOptions& options,
                             WindCollections& winds);
    // "VT+5.0 build <build id> MM/DD/YYYY-HH:MM" of the report clock.
    static QString GetReportStamp();

    // The SIG's member block of a report (nothing for a station run).
    void FormatSIGStationList(QString* text);
    BOOL DLOutputTableExists();
    // Creates DL_Output; a database error is shown and gives FALSE.
    BOOL CreateDLOutputTable();

    CPDOptions m_pdOptions;
    CPocketCardOptions m_pocketCard;
    CForecast m_forecast;
    QString m_strVarNames[100];
    int m_nUserVarRecords = 0;
    CanadianState m_canadianEnd;
    BYTE m_bCompileFireDays = 1;
    BYTE m_bExcludeYears = 0; // also keeps the no-data message quiet
    int m_nFireDayYears = 0;
    int m_nVars = 0;
    std::vector<int> m_pVarIndexes;
    Database* m_pDatabase;
    BYTE m_bLiveFuel = 0;
    BYTE m_bNFDRS = 0;
    BYTE m_bOwnsStats = 0; // informational: the tables below are owned by whoever holds them
    BYTE m_bCanadian = 0;
    std::unique_ptr<CStatsTable> m_pStats;
    std::unique_ptr<CFireDayTable> m_pFireDays;
    int m_nPeriods = 0;
    CClimateSet* m_pClimateOptions = nullptr; // not owned
    ProgressSink* m_pProgress = nullptr;       // not owned; set during a compile
    BYTE m_bAutoSave = 0;
    QString m_strAutoSaveDir;
    CVantrelSet* m_pWorkingSet = nullptr;
    QString m_strModelCode;
    QString m_strStationName;
    BYTE m_bCustomInitUsed = 0;
    BYTE m_bOwnsWorkingSet = 0; // the destructor deletes m_pWorkingSet
    int m_nRecordsProcessed = 0;
    int m_nRunID = 0;
    FireCauseChoice m_fireCauses; // the fire-day tally's causes (FireCauseChoice::Tally)
    BYTE m_bHighIsCritical[100] = {};
    BYTE m_bDailyExtremes = 0;
    std::unique_ptr<CWxSet> m_pWxSet;
    std::vector<DateTime> m_pPeriodStart;
    std::vector<DateTime> m_pPeriodEnd;
    QString m_strHourlyFilter;
    int m_nFireDayFirstYear = 0;
    // Threads of a SIG compile: 0 one per core (up to the member count),
    // 1 the members one after another on this connection.
    int m_nCompileThreads = 0;
    // Worker threads the last SIG compile ran its members on; 0 when they
    // ran one after another on this connection.
    int m_nCompileWorkersUsed = 0;

    // The 2016 model's moistures of one recomputed row, written back after
    // a parallel compile.
    struct MoistureWrite
    {
        qint64 row;
        ModelMoistures moistures;
    };

private:
    struct SigMember;
    // Compiles the members on worker threads, each with its own connection,
    // rating objects and statistics; false when they must run serially.
    bool CompileMembersInParallel(std::vector<SigMember>& members, BYTE forceModelG78,
                                  const QString& sigText);
    // Compiles one member into its own statistics on this engine's connection.
    void CompileMember(SigMember& member, BYTE forceModelG78, const QString& sigText);
    // Adds the SOW options and live fuel rows the members' compiles would
    // add, so the workers only read; false when the compile must run
    // serially instead.
    bool AddMissingRowsForWorkers(const std::vector<SigMember>& members, const QString& sigText,
                                  bool inTransaction);
    // Writes a worker's held moistures of one member in one transaction.
    void WriteDeferredMoistures(SigMember& member);
    // After a station's rows: its user variables, the statistics, the
    // rating object's state file and the Canadian end state.
    void FinishStation(const QString& stationID, bool saveRatingState, CTarvex& tarvex,
                       const Canadian& canadian);
    bool Cancelled() const;
    // Widens first..last to the years of the station's daily rows.
    void WidenByDailyRows(const QString& stationID, int& first, int& last);
    void WidenByUserValues(const QStringList& stationIDs, int& first, int& last);
    // The data years of the working set's station or SIG members.
    void FindDataYears(int& first, int& last);
    // Cuts m_pPeriodStart/m_pPeriodEnd over the data years; false with a
    // message when the working set's filter cannot be cut.
    bool CutPeriods(int firstYear, int lastYear);
    std::unique_ptr<CStatsTable> NewStatsTable() const;
    // The weather filter of one station: the prefix (years), then its clause.
    QString StationWeatherFilter(const CSIGStationSet& station, const QString& prefix);
    void TallyFireDays(int firstYear, int lastYear);
    void ReportRecords(bool force);

    std::chrono::steady_clock::time_point m_lastReport{};

    // Set on a worker engine of a parallel SIG compile.
    CTarvex* m_pTarvex = nullptr;                    // else the application's
    NFDRS2016Model* m_pModel = nullptr;              // else the application's
    std::vector<MoistureWrite>* m_pDeferredWrites = nullptr; // write-back held here
    std::atomic<long>* m_pSharedRecords = nullptr;   // records counted across workers
    int m_nRecordsPublished = 0;
    // The connection's change count when the compile's own transaction
    // began; -1 outside it.
    qint64 m_nChangesAtBegin = -1;
    // That transaction is the connection's outermost one.
    bool m_bOwnsTransaction = false;
};

// True for fuel models V to Z (first letter, either case).
bool IsNfdrs2016FuelModel(const QString& fuelModel);
// The 2016 model's stored moistures are usable on the first and the last
// row of the open set (positive moistures, a fuel temperature above -999).
bool StoredMoisturesUsableAtEnds(CWxSet& rs);
