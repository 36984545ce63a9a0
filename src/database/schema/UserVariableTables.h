#pragma once

class Database;

// User variable and fire business candidate tables, created empty. A
// database error is shown and the result is false.
bool CreateUserVarsTable(Database& db);
// Only StationID and ObsDate: the user-variable manager adds a value column
// per variable.
bool CreateUserValsTable(Database& db);
bool CreateCandidatesTable(Database& db);
