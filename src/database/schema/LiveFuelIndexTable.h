#pragma once

class Database;

// vtlLFI in its first form (eight columns), empty. A database error is shown
// and the result is false.
bool CreateLFITable(Database& db);

// Brings vtlLFI to its 45 columns at every open and writes the values that
// belong to columns added in this open: the first row of a table created in
// this open (bLFITableExisted false), the default row "######" when the
// herbaceous and woody columns were added, and the precipitation values of
// every row when their columns were added.
//
// Listing and additions drop their errors; the first row's error is shown.
// A database error while writing the default row or the precipitation values
// is thrown to the caller (DbException).
void UpgradeLFITable(Database& db, bool bLFITableExisted);
