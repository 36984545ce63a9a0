#pragma once

#include <QString>

class CFiresSet;

// Every fire column from the fire staging table, in CFiresSet's order: the
// statement to open the staged set with.
QString StagedFiresSql();

// Appends the staged fires (a set open on the fire staging table) to the
// table of fires (a set open on Fires; it lists the new rows only once it is
// requeried), leaving out each one whose (unit, fire number) an agency's
// Fires rows, or an earlier staged row, already hold; returns how many were
// left out. agencyId 0 checks each staged row against its own agency. Fire
// numbers compare by character codes, case included. One transaction: a
// database error rolls every append back and reaches the caller.
int MoveStagedFires(CFiresSet& staged, CFiresSet& fires, long agencyId);
