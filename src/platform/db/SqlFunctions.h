#pragma once

#include <sqlite3.h>

// The collation and the SQL functions every connection of the layer has:
// Year, Month, Day, vtl_left, vtl_column_info and the old VTLTEXT collation.
void RegisterExtensions(sqlite3* db);
