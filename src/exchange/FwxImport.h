#pragma once

#include "exchange/Fw13Import.h"

// One FWX line read as a daily observation.
struct FwxRecord
{
    bool bStaged = false;
    bool bImpossible = false; // refused for a value no station can report
    QString stationID;
    QString logLine; // the rejection's log text
    WxRowValues row;
};

// Reads one line (without its line end). now: the current local time, for
// the future-date check.
FwxRecord ParseFwxLine(const QString& line, long lineNumber, const DateTime& now, bool bEnableFuture);

// Counters of one FWX file. errors is -1 when the run was cancelled before
// the file started; cancelled is set when it stopped inside it.
struct FwxCounts
{
    long errors = 0;
    bool bCancelled = false;
    int stations = 0;
    int added = 0;
    long appended = 0;
    long duplicates = 0;
};

// Stages the lines of one FWX file and merges them station by station. A
// cancel discards the file's staged rows and merges nothing of it.
FwxCounts ImportFwxFile(const WxImportContext& ctx, const QString& path);
