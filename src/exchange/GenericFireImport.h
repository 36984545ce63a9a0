#pragma once

#include "exchange/GenericImportFormat.h"

#include <QString>

#include <cstdio>

class Database;
class ProgressSink;

// A delimited fire file of one agency described by a layout: every line is
// checked, placed in the agency's regions, units and subunits (adding units
// and subunits it names that the project lacks) and staged, then merged
// into Fires. A fire is the same as a stored one when agency, region, fire
// number and discovery year agree, and the unit too when the line gives
// one. The whole file is one transaction: a database error or a cancel
// leaves the project as it was.
struct GenericFireJob
{
    Database* pDb = nullptr;
    FILE* pLog = nullptr;
    QString path;
    GenericLayout layout;
    long agencyId = 0;
    long defaultRegion = -1;  // for lines without a known region; -1 for none
    long defaultUnit = -1;    // for lines without a unit; 0 or -1 for none
    long defaultSubunit = -1; // for lines without a subunit; 0 or -1 for none

    // Results.
    long read = 0;
    long appended = 0;
    long updated = 0;
    long duplicates = 0; // stored fires met with "Reject Duplicates"
    // Rows of Fires the file added or changed: a row changed by several
    // lines, or added and then changed, counts once.
    long stored = 0;
    long badData = 0;
    // When every record was refused for one region code the agency lacks:
    // what is missing and where to add it, said once (also in the log).
    QString regionNote;
};

// The rejected records (bad data and duplicates), 1 for a file that cannot
// be read, the rejected records plus 1 after a database error, or
// kGenericImportCancelled (see GenericWxImport.h).
long ImportGenericFireFile(GenericFireJob& job, ProgressSink& sink);
