#pragma once

#include <QString>

// The project folder in which report and log files are made; the application
// sets it whenever its project folder changes. Safe from any thread.
void SetTempReportFolder(const QString& folder);
QString GetTempReportFolder();

// Reserves the first free "VTL%05d.txt" in the folder (counter from 0; a
// file or folder of that name counts as taken) by creating the file empty,
// so no two callers get one name. Returns the full path as a malloc'd UTF-8
// string that the caller releases with free(), or nullptr when no file could
// be created there (missing or unwritable folder). An empty folder means the
// working one, which is left as it is.
char* GetTempReportFileName(const QString& folder);
// The same in the folder set by SetTempReportFolder.
char* GetTempReportFileName();
