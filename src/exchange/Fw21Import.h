#pragma once

#include <QString>

#include <cstdio>
#include <functional>

class Database;
class ProgressSink;

// What the FW21 worker needs and reports.
struct Fw21ImportJob
{
    int errors = 0;           // set at the end
    bool bOverwrite = false;
    FILE* pLog = nullptr;
    QString path;
    QString stationID;        // the catalogue station the rows go to
    Database* pDb = nullptr;
    long processed = 0;       // staged rows merged
    long updated = 0;
    long appended = 0;
    // Told the reader's failure text; the window side shows it.
    std::function<void(const QString&)> onReadFailure;
};

// Reads one FW21 file, stages its rows with their 24-hour extremes and
// precipitation, and merges them into WXObs for the job's station. False when
// cancelled: nothing of the file is merged then.
bool ImportFw21File(Fw21ImportJob& job, ProgressSink& sink);
