#pragma once

class Database;

// Staging tables of the weather and fire imports. They are not part of the
// project schema: an import creates one, fills it, moves its rows on and
// drops it, and may leave one behind.

// True when a recordset on "SELECT * FROM vtlTempWx" opens; never throws.
bool TempWxTableExists(Database& db);
// The same for vtlTempFire.
bool TempFireTableExists(Database& db);

// Create the empty table. An existing table is left alone: the statement
// fails and the error is shown. The imports drop a leftover table first.
void CreateTempWxTable(Database& db);
void CreateTempFireTable(Database& db);
// The same, throwing DbException when the table cannot be made: an import
// stops there, its one error logged, instead of failing again on the
// missing table.
void MakeTempWxTable(Database& db);
void MakeTempFireTable(Database& db);
