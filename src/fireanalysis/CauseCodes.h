#pragma once

#include <vector>

class CDOICauseSet;
class CStatCauseSet;
class Recordset;

// The writes of the cause code dialogs. Each is one transaction; database
// errors pass to the caller.

// The lowest number from 1 up that the ascending codes leave free: the
// walk stops at the first code above the count so far.
long LowestFreeCode(const std::vector<long>& ascendingCodes);

// Adds a user DOI code: general cause 10, the next free specific cause,
// empty descriptions, "USER". The set is requeried; returns the new code.
long AddDoiCauseCode(CDOICauseSet& set);
// Adds a statistical cause code with the next free number and empty texts.
long AddStatCauseCode(CStatCauseSet& set);
// Deletes the row at the 0-based position and requeries the set.
void DeleteCauseCodeRow(Recordset& set, long row);
