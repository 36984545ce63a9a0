#pragma once

#include <QString>

class Database;
class TableProbes;
struct SchemaFlags;

// Steps of the open that bring a project to the current schema after the
// upgrade question. A creator that fails has shown its database error; its
// caller then names the missing table and the open goes on. Database errors
// that a step does not handle itself are thrown (DbException).

// The name of the copy kept before an upgrade: "_v3" before the file's
// extension ("a.vtdb" gives "a_v3.vtdb").
QString UpgradeBackupPath(const QString& projectPath);

// Copies the project file to its backup name, replacing an older copy only
// once the new one is complete. False with the reason in *pError when the
// copy could not be made.
bool MakeUpgradeBackup(const QString& projectPath, QString* pError);

// Saved-run, report and batch tables that did not answer the probes.
void CreateNewerTables(Database& db, const TableProbes& probes);

// The reference, fire risk, custom initialisation and saved-run pocket card
// tables that did not answer; these need no question. The reference tables
// come from the master database in programDir.
void CreateRemainingTables(Database& db, const TableProbes& probes, const QString& programDir);

// The synchronisations and column upgraders that run at every open, in their
// fixed order. A database error while the graph options get their first
// auto-save values is shown and the rest goes on. programDir holds the master
// database; bHumidMXD is the humid switch of the NFDRS 2016 model.
void RunColumnUpgraders(Database& db, SchemaFlags& flags, const QString& programDir,
                        bool bHumidMXD);

// Sets every observation's Hour from its ObsDate, in one transaction. True
// when the weather table has rows.
bool RecomputeObservationHours(Database& db);

// Makes vtlDescription's Description a TEXT(100) unless it already is.
void FitDescriptionColumn(Database& db);

// The indexes the older fire table gets after an upgrade; one that exists is
// skipped.
void IndexOldFireTable(Database& db);
