#pragma once

#include <QString>

#include <functional>

class CRunOutput;
class CVantrelSet;
class Database;

// The report ids under which saved runs keep their reports.
enum class BatchReport : int {
    Climatology = 1,
    EventLocator = 2,
    FireDanger = 3,
    HourlyListings = 4,
    DiurnalGraphs = 5,
    Exports = 6,
    PocketCard = 7,
    Persistence = 8,
    SeverityList = 9,
    SeveritySummary = 10,
    ProbabilityAnalysis = 11,
    DailyListing = 12,
    PercentileWeather = 13,
    Winds = 14,
    FiresSummary = 15,
    FiresAnalysis = 16,
};

// What one saved report of a batch run is produced with.
struct BatchReportContext
{
    CRunOutput& run;
    CVantrelSet* workingSet; // the run's working set, given to the engine
    Database* db;
    bool autoSave;
    // Auto-save: where the engine writes (the engine's auto-save path), and
    // the image settings of the graph options.
    QString imageType;
    int imageWidth = 640;
    int imageHeight = 480;
};

// Produces one kind of saved report from a compiled run. Returns the
// outputs made (windows opened; in auto-save mode the files written are
// counted by the caller, so the value is only used in windows mode). A
// window that takes the engine over calls run.ReleaseEngine().
using BatchReportOutput = std::function<int(BatchReportContext& context)>;

// Registers the output of a report id whose window lives in another part of
// the program (7, the pocket card); an empty function removes it. Report
// ids without an output registered are skipped with a line in the batch's
// completion message.
void SetBatchReportOutput(int reportID, BatchReportOutput output);
const BatchReportOutput& GetBatchReportOutput(int reportID);

// The report names of the saved runs, by report id ("Pocket Card" for 7);
// empty outside 1..16.
QString BatchReportName(int reportID);
