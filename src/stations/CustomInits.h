#pragma once

#include "platform/time/DateTime.h"

#include <QString>

class CCustomInitSet;
class Database;

// Custom yearly initialisations (vtlInit): the create dialog's start values
// and checks, the switch of a station's rows, and the grid's value checks.
// Free of widgets.

inline constexpr int kFirstInitYear = 1960;

// The values of a new row, as the create dialog starts them: the station's
// green-up date, KBDI and 1000-hour moisture from the catalogue (today, 100
// and 15 when it is not catalogued), FFMC 85, DMC 6, DC 15.
struct CustomInitValues
{
    DateTime green, startUp;
    long kbdi = 100;
    double start1000 = 15, ffmc = 85, dmc = 6, dc = 15;
};
CustomInitValues CustomInitStartValues(Database* db, const QString& station);

// The create dialog's start year: counting down from currentYear, the first
// year without a row of any station, but not below 1960.
int CustomInitStartYear(Database* db, int currentYear);

// Checks the year range, then adds one row per year (Enabled left false) in
// one transaction. Returns the message of a refusal (nothing written), or
// empty when the rows were written.
QString CreateCustomInits(Database* db, const QString& station, int fromYear, int toYear,
                          int currentYear, const CustomInitValues& values);

// Sets Enabled on every row of the station (re-filtering the set to them)
// in one transaction, and leaves the set on the first row.
void ApplyCustomInitsEnabled(CCustomInitSet& set, const QString& station, bool enabled);

// The filter of a station's rows.
QString CustomInitStationFilter(const QString& station);
// Opens (or requeries) the set on the station's row of one year.
void OpenCustomInitYear(CCustomInitSet& set, const QString& station, int year);

// The grid's check of the number read from a typed value in a column
// (2 StartKBDI, 3 Start1000, 6 FFMC, 7 DMC, 8 DC): the refusal's message,
// or empty.
QString CheckCustomInitCell(int col, double value);
