#pragma once

#include <QString>

class Database;

// Brings vtlClimateOptions, the catalogue of climatology variables, in line
// with the master of the program folder: adds the master's columns that the
// project lacks (with the master's type names), and rebuilds the rows when a
// column was added or when a master variable is missing from the project or
// has another "Variable Name" there (exact comparison).
//
// A rebuild replaces the project's rows of the built-in variables with the
// master's, each report switch and "Daily List" cleared, and their
// vtlSeasonBins rows with the master's. The rows of user variables (VarID
// 46 and up) that the master does not hold are kept, with their season
// bins, so that a rebuild never takes a user variable's catalogue entry
// away. The rebuild is one transaction.
//
// True when it ran to its end. False when the master could not be opened
// (message shown) or when listing or adding a column failed (no message;
// columns added before stay, rows are not synchronised). A database error
// while comparing or rebuilding rows is thrown (DbException).
bool SyncClimateOptionsTable(Database& db, const QString& programDir);

// Deletes the vtlSeasonBins rows whose VarID has no vtlClimateOptions row.
// Database errors are thrown.
void PurgeOrphanSeasonBins(Database& db);
