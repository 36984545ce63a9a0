#pragma once

#include <QString>

class Database;

// The folder of the project open on db; an empty folder forgets it. The
// document sets it when it connects.
void SetProjectFolder(const Database* db, const QString& folder);
// The folder set for db; the one set by SetTempReportFolder when none is.
QString ProjectFolderOf(const Database* db);
// GetTempReportFileName in the folder of db's project, so each project's
// reports stay in its own folder whichever project was opened last.
char* GetTempReportFileName(const Database* db);
