#pragma once

class Database;

// Column upgrades of the saved-run and pocket card tables, run at every
// open. Each reads the table's column catalogue and adds what is missing,
// one statement at a time; a statement's database error is dropped without
// a message, so an upgrade that is already done fails harmlessly. None of
// them sets a schema flag.

// vtlRuns: BatchInc.
void UpgradeRunsTable(Database& db);
// vtlRunClimateOptions: FilterValue.
void UpgradeRunClimateOptionsTable(Database& db);
// vtlRunWxStation: WRCC_ID, UseStick, UseDormant, DormantJulian, RegSchedObs,
// NESDIS_ID, and the groups SCM_V..SCM_Z and MX_Humid_V..MX_Humid_Z (a
// failure skips the rest of its group only).
void UpgradeRunWxStationTable(Database& db);

// vtlPocketCard: adds SIG/Station, pcRyVal, pcGyVal, pcYVal, ExtraVar, CP,
// NWCGStd and RespAgency, then drops the old key and the old StationID
// column. A row whose SIG/Station is null takes its StationID first, so the
// cards of an older project stay with their stations; when that copy fails
// StationID is kept for the next open to try again.
void UpgradePocketCardTable(Database& db);

// Creates vtlRunPocketCard. A database error is shown and the result is
// false.
bool CreateRunPocketCardTable(Database& db);
