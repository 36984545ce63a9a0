#pragma once

#include "platform/time/DateTime.h"

#include <QString>

struct ProgramOptions;
class Database;

// Upkeep of the saved runs of a project, and what closing a project writes
// and removes. Database errors are not caught: they reach the caller.

// Removes one saved run from the eight run tables (vtlRuns, vtlRunClimateOptions,
// vtlRunDescription, vtlRunFireAssociations, vtlRunFireOptions, vtlRunOptions,
// vtlRunPocketCard, vtlRunWxStation) and its overlay lines; batches keep their
// vtlBatchRuns rows. All or nothing. Returns 0.
int DeleteSavedRun(Database& db, int runID);

// Purges saved runs by the maintenance scheme of vtlBatchOptions, once per
// open. Without an options row it adds one (scheme 2, 1000 runs) and purges
// nothing. Runs are visited newest first (highest runID); the first
// maintValue of them are kept. Scheme 0 removes every later run; scheme 1
// removes the later runs last used more than 14 days and 1 second before now
// (a LastRun that does not read as a date counts as now); any other scheme,
// or a scheme or count left null, removes nothing. Removed runs leave every
// batch as well. Returns 0.
int PurgeSavedRuns(Database& db, const DateTime& now = DateTime::GetCurrentTime());

// Stores the run-saving switch in the vtlOpts row at once. Throws DbException
// when the table has no row.
void StoreRunSaving(Database& db, int bRunSaveOn);

// Writes the program-wide option values of the application back into the
// vtlOpts row (EventHours and EventDays as 1; VarSortOrder and DL_Export keep
// what the row holds). Nothing is written when the table has no row.
void WriteOptionsOnClose(Database& db, const ProgramOptions& options, int bRunSaveOn);

// Deletes the rating state files this process saved in the project folder;
// a file that cannot be removed stays, and so does any other program's. An
// empty folder name deletes nothing.
void DeleteRatingStateFiles(const QString& projectDir);
