#pragma once

#include <QString>

// The project folder in which report and log files are made; the application
// sets it whenever its project folder changes. Safe from any thread.
void SetTempReportFolder(const QString& folder);
QString GetTempReportFolder();

// Claims the first free "VTL%05d.txt" in the folder (counter from 0; a file,
// folder or link of that name counts as taken). The claim is made on disk,
// atomically, so no other process, here or on another machine sharing the
// folder, gets the same name: a claim file of this process is linked to the
// name. Until the caller's report replaces it, the name is that empty file;
// a process killed meanwhile leaves it to the leftovers sweep, which knows
// it by the claim. (Where no claim can stand beside it, on a file system
// without links or in a folder whose path leaves no room, the name is made
// exclusively, without a claim.) Returns the full path as a malloc'd UTF-8 string that the
// caller releases with free(), or nullptr when the folder is missing or not
// writable. An empty folder means the working one, which is left as it is.
char* GetTempReportFileName(const QString& folder);
// The same in the folder set by SetTempReportFolder.
char* GetTempReportFileName();
// The message for the last name this thread could not get: the folder and
// the system's reason; what names the file ("report file", "import log file").
QString TempReportNameFailure(const QString& what = QStringLiteral("report file"));
// The same message for a file that could not be made in folder for error.
QString ReportFileFailure(const QString& what, const QString& folder, int error);
// Ends the claim on a name whose report is written: the report stays.
void ReleaseTempReportFileName(const QString& path);
// Gives up a name whose report was not written: the name goes, but only
// while it is still this process's claim, never a file someone else wrote.
void AbandonTempReportFileName(const QString& path);
