#pragma once

#include <QString>

// The project folder in which report and log files are made; the application
// sets it whenever its project folder changes. Safe from any thread.
void SetTempReportFolder(const QString& folder);
QString GetTempReportFolder();

// Reserves the first free "VTL%05d.txt" in the folder (counter from 0; a
// file, folder or link of that name counts as taken, and so does a name this
// process reserved and has not yet written). The reservation lives in this
// process only: nothing is created, so a killed process leaves no empty file
// behind. Once the caller's file stands in the folder, the file itself keeps
// the name taken. Returns the full path as a malloc'd UTF-8 string that the
// caller releases with free(), or nullptr when the folder is missing or not
// writable. An empty folder means the working one, which is left as it is.
char* GetTempReportFileName(const QString& folder);
// The same in the folder set by SetTempReportFolder.
char* GetTempReportFileName();
// Gives back a name from GetTempReportFileName once its file is written or
// will not be: a file standing there still keeps the name taken.
void ReleaseTempReportFileName(const QString& path);
