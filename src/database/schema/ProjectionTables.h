#pragma once

class Database;

// Option tables of the fire danger projection. Each creator runs its steps
// under one guard: a database error is shown and the result is false.

// vtlFxOpts with its one row of settings.
bool CreateFxOptsTable(Database& db);
// vtlFxVars, empty.
bool CreateFxVarsTable(Database& db);
