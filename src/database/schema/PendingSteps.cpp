/*
 * Makes no database call: steps with a result return true, so a caller that stops on false carries
 * on, and the others have empty bodies. The SchemaFlags passed to UpgradeWxStationTable stays
 * unchanged.
 */
#include "database/schema/PendingSteps.h"

namespace PendingSteps {

bool CreateDOIUnitsTable(Database&)
{
    return true;
}

bool CreateDOICauseTable(Database&)
{
    return true;
}

bool CreateRunPocketCardTable(Database&)
{
    return true;
}

void SyncClimateOptionsTable(Database&) {}

void PurgeOrphanSeasonBins(Database&) {}

void UpgradeRunsTable(Database&) {}

void UpgradePocketCardTable(Database&) {}

void UpgradeWxStationTable(Database&, SchemaFlags&) {}

void UpgradeRunWxStationTable(Database&) {}

void UpgradeRunClimateOptionsTable(Database&) {}

bool RenumberAgency6(Database&)
{
    return true;
}

} // namespace PendingSteps
