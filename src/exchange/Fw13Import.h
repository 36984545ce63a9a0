#pragma once

#include "exchange/HourlyMerge.h"
#include "exchange/WxImportRows.h"
#include "platform/time/DateTime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>

class Database;
class ProgressSink;
class WrccChooser;

// What one weather import run needs: the project, the log, where progress
// goes and who answers the WRCC question. pImported is the processed-record
// count the merge raises.
struct WxImportContext
{
    Database* pDb = nullptr;
    FILE* pLog = nullptr;
    ProgressSink* pSink = nullptr;
    WrccChooser* pChooser = nullptr;
    bool bOverwrite = false;
    bool bEnableFuture = false; // records dated after now are accepted
    bool bHumid = false;        // humid-climate flag of stations the import adds
    long* pImported = nullptr;
};

// Counters of one FW9/FW13 file. errors is -1 when the run was cancelled
// before the file started.
struct Fw13Counts : MergeCounts
{
    long nonWeather = 0;
    long forecast = 0;
    long otherWeather = 0;
    long raws = 0;
    long badDate = 0;
    int stations = 0;
    int added = 0;
    long kept = 0; // records of the stations whose merge was committed
};

// The lines of an import file. Text whose first two bytes, as a little-endian
// 16-bit number, are at most 0x100, or that starts with a UTF-16LE byte order
// mark, is 16-bit: one column per code unit. Other text is 8-bit, one column
// per byte. LF and CR LF end lines alike; a last line without a break counts.
QStringList SplitImportLines(const QByteArray& bytes);

// The precipitation code (column 63, 1 to 4) of the first record that
// gives one; 0 when none does.
int FindPrecipCode(const QStringList& lines);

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

// Imports one FW13 or FW9 file: stages its records, resolves its stations
// and merges them into WXObs, each station in a transaction of its own.
Fw13Counts ImportFw13File(const WxImportContext& ctx, const QString& path);
