#pragma once

#include "exchange/WxImportRows.h"
#include "platform/time/DateTime.h"

#include <QString>
#include <QStringList>

// One line read as an FW13/FW9 record.
struct Fw13Record
{
    enum Kind { Staged, NonWeather, Forecast, OtherWeather, Rejected };
    Kind kind = NonWeather;
    bool bRaws = false;     // a type R record, counted before the other checks
    bool bBadDate = false;  // rejected for its date
    bool bListed = false;   // its station id passed the date checks
    QString stationID;
    QString logLine;        // the rejection's log text
    WxRowValues row;
};

// Reads one line. fileCode is the file's precipitation code, fixed by the
// first record that reaches the code check when it is not positive.
Fw13Record ParseFw13Line(const QString& line, long lineNumber, int& fileCode,
                         const DateTime& now, bool bEnableFuture);

// The precipitation code (column 63, 1 to 4) of a weather record line; 0
// when it gives none.
int Fw13PrecipCode(const QString& line);

// The precipitation code of the first record that gives one; 0 when none
// does.
int FindPrecipCode(const QStringList& lines);
