#pragma once

#include <QString>

#include <cstdio>

class Database;

// First eight characters of a station block's marker line.
extern const char* const StationCatalogMarker;

// Reads one station catalogue listing into WxStation, in one transaction:
// each station block adds or updates its station. Writes what it finds and
// every problem to log; returns the error count (1 for a file that cannot
// be opened or holds no marker line). humid: the humid-extinction flag every
// written station gets.
long ImportStationCatalog(Database& db, const QString& path, FILE* log, bool bHumid);
