#pragma once

#include <QString>

#include <vector>

class Database;

// A station id that has weather, with its catalogue name.
struct StationWithWeather
{
    QString id;        // as stored in WXObs, trimmed on the right
    QString name;      // Name of the catalogue row found as the layer compares
                       // text (case and trailing blanks ignored); empty for none
    bool exact = false; // a catalogue row has exactly this id (case-sensitive)
    QString exactName; // that row's Name
};
// The distinct ids of WXObs in id order, each with its catalogue row. Callers
// keep their own rule for ids without one. Database errors throw.
std::vector<StationWithWeather> StationsWithWeather(Database* db);
