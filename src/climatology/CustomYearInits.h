#pragma once

#include <QString>

#include <map>

class Database;

// A station's custom yearly initialisation of one year, as the compiles use it.
struct CustomInit
{
    bool nfdrs = false, canadian = false;
    short greenDay = 0, startKBDI = 0;
    double start1000 = 0.0;
    int startUpDay = 0;
    double ffmc = 0.0, dmc = 0.0, dc = 0.0;
};

// The station's enabled custom yearly initialisations by year, the first row
// of each year.
std::map<int, CustomInit> ReadCustomInits(Database* db, const QString& stationID);
