#pragma once

class Database;

// Saved-run tables, created empty. A database error is shown and the result
// is false.
bool CreateRunDescriptionTable(Database& db);
bool CreateRunClimateOptionsTable(Database& db);
bool CreateRunFireAssociationsTable(Database& db);
// With Conditional last, after the columns of older releases.
bool CreateRunFireOptionsTable(Database& db);
// The 30 columns through WRCC_ID; the station column upgrade appends the rest.
bool CreateRunWxStationTable(Database& db);
bool CreateRunsTable(Database& db);
bool CreateRunOptionsTable(Database& db);
