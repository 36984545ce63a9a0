#pragma once

#include <QString>

class CVantrelSet;
class Database;

// Putting a saved run back into the project.

// Restores the run's working set (into pSet's current row, stamping the
// run's LastRun, with its fire associations and overlay lines), its
// climatology options, station parameters and fire analysis options, in one
// transaction. False, with nothing changed, when the run does not exist. A
// database error rolls every step back, reloads pSet's row and is thrown.
bool RestoreSavedRun(int runID, CVantrelSet* pSet);

// The restore dialogs' check of a run id: 1 to one more than the highest
// saved run number (the limit, also kept as g_nCurrentRunID). Empty when the
// run exists, else the message to show.
QString CheckRestoreRunID(Database* db, int runID);

// The statement of the restore dialog's run list: saved runs joined with
// their working sets by runID (descending when reverse), restricted to the
// runs whose SIG/station and description contain the given texts (each
// character standing for itself, case ignored; an empty text matches all).
QString RunListSql(const QString& sigStation, const QString& description, bool reverse);
// The same restriction as a condition, "" when both texts are empty.
QString RunListCondition(const QString& sigStation, const QString& description);
// A condition true when the column contains the text as a plain substring,
// case ignored.
QString ContainsText(const QString& column, const QString& text);
