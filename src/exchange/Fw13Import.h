#pragma once

#include "exchange/Fw13Record.h"
#include "exchange/HourlyMerge.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>

class Database;
class ProgressSink;
class WrccChooser;

// What one weather import run needs: the project, the log, where progress
// goes and who answers the WRCC question. pImported is the processed-record
// count the merge raises; once the file is done, the records it stored
// (appended or updated).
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
    long kept = 0; // records stored by the stations whose merge was committed
};

// The lines of an import file. Text whose first two bytes, as a little-endian
// 16-bit number, are at most 0x100, or that starts with a UTF-16LE byte order
// mark, is 16-bit: one column per code unit. Other text is 8-bit, one column
// per byte. LF and CR LF end lines alike; a last line without a break counts.
QStringList SplitImportLines(const QByteArray& bytes);

// Imports one FW13 or FW9 file: stages its records, resolves its stations
// and merges them into WXObs, each station in a transaction of its own.
Fw13Counts ImportFw13File(const WxImportContext& ctx, const QString& path);
