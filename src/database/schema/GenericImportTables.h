#pragma once

class Database;

// Layout tables of the generic fire and weather imports, created empty. A
// database error is shown and the result is false.
bool CreateGenericFireImportsTable(Database& db);
bool CreateGenericFireFieldsTable(Database& db);
bool CreateGenericWxImportsTable(Database& db);
bool CreateGenericWxFieldsTable(Database& db);
