#pragma once

struct ProgramOptions;
class Database;

// The one-row program options table vtlOpts. While a project is open its
// values live in a ProgramOptions (the application object holds it); the run-saving switch lives in the
// project document and is passed in and out here. Closing the project writes
// them back (WriteOptionsOnClose).

// Creates vtlOpts with all its columns and one row from the application's
// current values, run saving off. A database error is shown and the result
// is false; a table made before the error stays.
bool CreateOptsTable(Database& db, const ProgramOptions& options);

// Adds the later columns that are missing, each on its own (errors are
// dropped). When DL_Export was missing, rows with a sort order get 0 in it.
void UpgradeOptsTable(Database& db);

// Copies the non-null columns of the first row over the application's option
// values and sets bRunSaveOn from the row (a null RunSaveOn counts as off).
// A sort order outside 0 to 2 becomes 0, in the row too. Without a row,
// run saving is off and the values stay as they are.
// Throws DbException.
void LoadProgramOptions(Database& db, ProgramOptions& options, int& bRunSaveOn);
