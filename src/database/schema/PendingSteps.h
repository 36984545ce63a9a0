#pragma once

class Database;
struct SchemaFlags;

// Steps of the project open whose work is not in yet. Each one does nothing
// and reports success, so the open runs through. They live in a namespace of
// their own so that the real ones can arrive under the plain names; the open
// then calls those instead.
namespace PendingSteps {

// Reference units of the fire import: creates refDOIUnits.
bool CreateDOIUnitsTable(Database& db);
// Reference causes of the fire import: creates refDOICause.
bool CreateDOICauseTable(Database& db);
// Pocket card settings of saved runs: creates vtlRunPocketCard.
bool CreateRunPocketCardTable(Database& db);

// Climatology variable catalogue brought in line with the master database.
void SyncClimateOptionsTable(Database& db);
// Season bins of variables that no longer exist.
void PurgeOrphanSeasonBins(Database& db);
// The batch column of the saved-run list.
void UpgradeRunsTable(Database& db);
// Newer columns of the pocket card options.
void UpgradePocketCardTable(Database& db);
// Newer station catalogue columns and the station list from the master
// database; raises m_bUpgraded when it adds columns.
void UpgradeWxStationTable(Database& db, SchemaFlags& flags);
// Newer columns of the saved-run station catalogue.
void UpgradeRunWxStationTable(Database& db);
// The filter value column of the saved-run climate options.
void UpgradeRunClimateOptionsTable(Database& db);

// Moves a custom agency 6 out of the way and copies the newer agencies,
// regions and units from the master database. False when the master database
// is missing or cannot be opened (the user has been told); the open fails.
bool RenumberAgency6(Database& db);

} // namespace PendingSteps
