/*
 * Probes the two tables in turn; a null or closed connection gives false before any probe.
 */
#include "database/UserVarTables.h"

#include "database/schema/EarlyTables.h"
#include "platform/db/Database.h"

bool UserVarTablesExist(Database* pDatabase)
{
    return pDatabase && pDatabase->IsOpen() && ProbeTable(*pDatabase, QStringLiteral("vtlUserVars")) &&
           ProbeTable(*pDatabase, QStringLiteral("vtlUserVals"));
}
