#include "database/UserVarTables.h"

#include "platform/db/Database.h"

#include <sqlite3.h>

namespace {

bool CanQuery(Database* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    const bool ok = sqlite3_prepare_v2(db->Handle(), sql, -1, &stmt, nullptr) == SQLITE_OK;
    sqlite3_finalize(stmt);
    return ok;
}

} // namespace

bool UserVarTablesExist(Database* pDatabase)
{
    return pDatabase && pDatabase->IsOpen() && CanQuery(pDatabase, "SELECT * FROM vtlUserVars") &&
           CanQuery(pDatabase, "SELECT * FROM  vtlUserVals");
}
