#pragma once

#include <QString>

// Status-bar text of a variable sort order (0 id, 1 alphabetical, 2 group).
QString GetSortOrderText(int order);

class Database;

// ORDER BY of a variable sort order: 1 by name, 2 by group, else by VarID.
QString VariableSort(int order);
// 0 -> 1 -> 2 -> 0; anything else counts as 0.
int NextSortOrder(int order);
// Steps the program's sort order and writes it into vtlOpts when there is a
// database and its vtlOpts has a row; returns the new order.
int StepVarSortOrder(Database* db);

// Degrees, minutes and seconds as decimal degrees; the sign is the degrees'.
void DMSToDecimal(int degrees, int minutes, int seconds, double* result);

// "VT+5.0 build <build id> MM/DD/YYYY-HH:MM", the stamp of fire analysis
// headers and term data.
QString BuildVersionStamp();
