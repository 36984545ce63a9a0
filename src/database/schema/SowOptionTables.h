#pragma once

class Database;

// State-of-weather option tables. Each creator runs its steps under one
// guard: a database error is shown and the result is false.

// vtlSowOptions, empty.
bool CreateSowOptionsTable(Database& db);
// vtlSowThresholds with its default row "######".
bool CreateSowThresholdsTable(Database& db);
