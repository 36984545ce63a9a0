#pragma once

#include <QString>

#include <vector>

class Database;

// Batches and the marks of saved runs ("Include?", vtlRuns.BatchInc) that
// the batch dialogs keep in the project. Each write is one transaction;
// database errors are thrown with nothing half-written.

// Sets or clears the mark of one run; false when the run does not exist.
bool SetRunMark(Database& db, int runID, bool on);
// Sets or clears the mark of every saved run.
void SetAllRunMarks(Database& db, bool on);
// The runs whose mark is 1 (an empty mark counts as clear), by runID.
std::vector<int> MarkedRuns(Database& db);
// Clears every mark, then marks the runs of the batch that still exist.
void MarkBatchRuns(Database& db, int batchID);

// The first free batch number: one more than the highest, 1 for none.
int NextBatchID(Database& db);

enum class BatchWrite { Written, DescriptionInUse, BatchNotFound };
// A new batch of the marked runs, stamped with the current time; refused
// when another batch has the description.
BatchWrite CreateBatch(Database& db, const QString& description, int* pNewID = nullptr);
// Renames the batch and replaces its runs by the marked runs.
BatchWrite SaveBatch(Database& db, int batchID, const QString& description);
// The batch's vtlBatch row and its vtlBatchRuns rows; false when gone.
bool DeleteBatch(Database& db, int batchID);

// The sort of the management grid for a column and direction.
QString BatchSortFor(int col, bool descending);

// Saved run maintenance.
struct RunMaintenanceScheme
{
    long scheme = 2;
    long value = 1000;
};
// The scheme from a radio choice and the limit typed in the enabled edit
// (its whole number as the one reader reads it, 0 when none or refused:
// the dialog refuses such a text at OK first); scheme 2 keeps 1000.
RunMaintenanceScheme MaintenanceSchemeFrom(int scheme, const QString& limitText);
// Reads vtlBatchOptions, adding the row (2, 1000) when missing.
RunMaintenanceScheme ReadMaintenanceScheme(Database& db);
// Stores the scheme, and the run-saving switch when vtlOpts has a row.
void StoreMaintenanceScheme(Database& db, const RunMaintenanceScheme& scheme, int runSaveOn);
// Every saved run and batch; the current overlay lines (run 0) stay.
void PurgeAllRuns(Database& db);

// The batches holding a run, in vtlBatchRuns order.
std::vector<int> BatchesOfRun(Database& db, int runID);
// "In Batches": "0", or "2 (3,5)".
QString InBatchesText(const std::vector<int>& batches);
// Deletes the runs and the batches in one transaction.
void DeleteRunsAndBatches(Database& db, const std::vector<int>& runs, const std::vector<int>& batches);
