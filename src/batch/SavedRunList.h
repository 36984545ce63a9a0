#pragma once

#include <QString>

#include <vector>

class CRunSaveViewSet;

// One saved run as the run lists show it.
struct SavedRunRow
{
    long runID = 0;
    bool hasRunID = false;
    QString sigStation; // "Station" when the run kept none
    QString years;      // "%4d-%4d", empty when either year is missing
    QString annualFilter; // "Jan  1 - Dec 31", empty when any part is missing
    QString description;
    QString createdOn;
    QString lastRun;
    bool included = false; // BatchInc is 1, or the run is marked for deletion
    QString inBatches;     // "In Batches" of the maintenance list
};

// Reads every row of the open joined run list from its first row on.
std::vector<SavedRunRow> ReadSavedRuns(CRunSaveViewSet& runs);

// Column headings of the restore list: "RunID", "SIG/Sta", "Years",
// "Ann. Filter", "Description", "Created", "LastRun".
const std::vector<QString>& SavedRunHeadings();
// The text of one column (0..6 as the headings) of a row.
QString SavedRunCell(const SavedRunRow& row, int col);
