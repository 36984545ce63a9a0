#pragma once

class Database;

// True when both user variable tables (vtlUserVars, vtlUserVals) can be
// queried on the connection; a project made before user variables has
// neither.
bool UserVarTablesExist(Database* pDatabase);
