#pragma once

// Engine steps of the main view's report commands that hand over to the
// season, fire and batch windows.

#include "database/common/ConstantTables.h"
#include "shell/ReportCommand.h"

#include <QString>

#include <memory>
#include <optional>

class CVantrelSet;
class Database;

inline const QString kPercentileForSIG = QStringLiteral("ERROR: Quorra analysis can not be done with SIGs.\n");
inline const QString kFireSummaryCancelled = QStringLiteral("Fire Summary cancelled.\n");
inline const QString kNoRunsForBatch =
    QStringLiteral("No runs found. You must run at least one report before creating a new batch.");
// What a command that needs a saved run says when there is none: its own
// sentence and, with run saving off, why no report was saved.
QString NoRunsText(const QString& sentence, Database* db);
inline const QString kNoBatches = QStringLiteral("No batches have been created.");
inline const QString kRunsViewSql = QStringLiteral(
    "SELECT *  FROM vtlRuns, vtlRunDescription WHERE vtlRuns.runID = vtlRunDescription.runID "
    "ORDER BY vtlRuns.runID");

// "Percentile Weather: " and the variable's short name (none when the
// variable has no options row).
QString PercentileWeatherTitle(Database* db, int varId);
// Run saving of the percentile weather report: the run and its options, and
// the chosen VarID ("%2d") under report 13.
void SavePercentileWeatherRun(CVantrelSet* pSet, int varId);

// "Select Fires for Summary for Station %s" for a station key (at most six
// characters), else "... for %s".
QString FireSummaryCaption(const QString& key);
// The discovery-year condition of the general fire summary; the years in
// either order.
QString FireSummaryYearFilter(int startYear, int endYear);
// What a fire summary's result says: nothing for 0 (its window is open).
QString FireSummaryMessage(int result);

// The pocket card's compiles: the chosen index over one-day periods (the
// period length "1" is stored and stays), and with bYearToDate a second
// compile of the current year alone without the fire-day table; the
// working set's years are stored back whatever that compile does. Null
// engines when a compile did not complete.
struct PocketCardEngines
{
    std::unique_ptr<ClimCompiler> engine;
    std::unique_ptr<ClimCompiler> yearToDate;
};
std::optional<PocketCardEngines> CompilePocketCard(CVantrelSet& set, int varIndex, bool bYearToDate,
                                                   int currentYear);

// RunSaveOn of the options row; none without the row.
std::optional<int> ReadRunSaveOn(Database* db);
// Writes RunSaveOn into the options row when there is one.
void WriteRunSaveOn(Database* db, int on);
