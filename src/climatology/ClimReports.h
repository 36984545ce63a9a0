#pragma once

#include <QString>

class CClimAnalysis;

// Shared checks of the engine's report functions.

// The variable index has compiled statistics over every period; otherwise
// the user is told and false is returned.
bool ReportVariableCompiled(const CClimAnalysis& engine, int varIndex);
// The variable index at a position of m_pVarIndexes, or -1 after telling the
// user when the position is outside the list or the variable was not
// compiled.
int ReportVariableAt(const CClimAnalysis& engine, int pos);
// "JAN".."DEC".
const char* MonthAbbrev(int month);
