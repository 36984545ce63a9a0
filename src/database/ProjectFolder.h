#pragma once

#include <QString>

class Database;

// The folder of the project open on db (the folder its file lies in); the
// folder set by SetTempReportFolder when db is null, closed or in memory.
QString ProjectFolderOf(const Database* db);
// GetTempReportFileName in the folder of db's project, so each project's
// reports stay in its own folder whichever project was opened last.
char* GetTempReportFileName(const Database* db);
