#pragma once

#include "database/schema/SchemaFlags.h"

class Database;

// vtlFireRisk, empty. A database error is shown and the result is false.
bool CreateFireRiskTable(Database& db);
// vtlInit, the custom yearly initialisations, empty; same failure handling.
bool CreateInitTable(Database& db);

// Adds Conditional to vtlFireOptions and CauseFlag to vtlFireOptions and
// vtlRunFireOptions, selecting every human cause (1022) in every row; the
// columns of vtlFireOptions decide whether these run, and the flags are set
// for each group that was tried. Then adds Conditional to vtlRunFireOptions
// when it lacks it, without a flag. Errors are dropped.
void UpgradeFireOptionsTables(Database& db, SchemaFlags& flags);
