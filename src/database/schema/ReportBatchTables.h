#pragma once

#include "database/schema/SchemaFlags.h"

class Database;

// Report and batch tables. Each creator runs its steps under one guard: a
// database error is shown and the result is false; rows written before it
// stay.

// vtlReports with the 16 report names, reportID 0 to 15.
bool CreateReportsTable(Database& db);
// vtlReportOptions with its one row: every header part on, delimiter 0.
bool CreateReportOptionsTable(Database& db);
bool CreateBatchTable(Database& db);
bool CreateBatchRunsTable(Database& db);
// vtlBatchOptions with its one row: scheme 2, 500 runs, no text, no prompt.
bool CreateBatchOptionsTable(Database& db);

// Adds PromptDesc to an older vtlBatchOptions and gives its first row 0.
// Errors are dropped. Sets m_bUpgraded whenever the column was missing.
void UpgradeBatchOptionsTable(Database& db, SchemaFlags& flags);
