#pragma once

#include "exchange/GenericImportFormat.h"

#include <QString>

#include <cstdio>

class Database;
class ProgressSink;

// A delimited weather file described by a layout: every line is checked and
// staged, then merged into WXObs station by station; stations the catalogue
// lacks are added. The whole file is one transaction: a database error or
// a cancel leaves the project as it was.
struct GenericWxJob
{
    Database* pDb = nullptr;
    FILE* pLog = nullptr;
    QString path;
    GenericLayout layout;
    QString defaultStation; // for lines without a station; empty for none
    QString defaultType;    // replaces every line's Obs Type when set
    QString defaultTime;    // replaces every line's Obs Time when set
    bool bEnableFuture = false;

    // Results.
    long read = 0;
    long appended = 0;
    long updated = 0;
    long duplicates = 0; // rows of WXObs met with "Reject Duplicates"
    long badData = 0;
    int stations = 0;
    int stationsAdded = 0;
    bool bDegrees = false;
};

inline constexpr long kGenericImportCancelled = -1;

// The rejected records (bad data and duplicates), 1 for a file that cannot
// be read, the rejected records plus 1 after a database error, or
// kGenericImportCancelled.
long ImportGenericWxFile(GenericWxJob& job, ProgressSink& sink);

// Missing-value markers of the weather fields; an empty field or one of
// blanks alone is missing too.
bool IsMissingValue(std::string_view text);

// Compass class and azimuth of a wind direction value.
void GenericWindDirection(long value, bool bDegrees, long& wdir, long& azimuth);
