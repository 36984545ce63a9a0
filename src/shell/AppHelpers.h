#pragma once

#include <QString>

// Status-bar text of a variable sort order (0 id, 1 alphabetical, 2 group).
QString GetSortOrderText(int order);

// Degrees, minutes and seconds as decimal degrees; the sign is the degrees'.
void DMSToDecimal(int degrees, int minutes, int seconds, double* result);

// "VT+5.0 build <build id> MM/DD/YYYY-HH:MM", the stamp of fire analysis
// headers and term data.
QString BuildVersionStamp();
