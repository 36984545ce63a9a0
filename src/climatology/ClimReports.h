#pragma once

#include <QString>

#include <vector>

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

// One value class of a frequency distribution: the printed range and how
// many of the values fell in it.
struct FrequencyClass
{
    double from = 0.0, to = 0.0;
    long count = 0;
};
// The classes of ascending values: whole-number widths from the floor of the
// smallest value (widened to keep at most about 100 classes), tenths for the
// growing season index (VarID 40) or when one class would hold them all.
std::vector<FrequencyClass> FrequencyClasses(const std::vector<double>& sorted, int varID);
