/*
 * Carries out the steps that take a project file to the current schema: a backup copy, the missing
 * tables, the column upgrades and a few repairs of single tables. Most table creators are run by
 * CreateMissing, which walks a list of table, message and function and skips what the probes
 * found. Creators report a failure and return false, while several other steps let a DbException
 * pass to the caller. SchemaFlags carries back what the upgrade touched.
 */
#include "database/schema/UpgradeStage.h"

#include "database/schema/EarlyTables.h"
#include "database/schema/FireOptionTables.h"
#include "database/schema/GraphOptionsUpgrade.h"
#include "database/schema/LiveFuelIndexTable.h"
#include "database/schema/ClimateOptionsSync.h"
#include "database/schema/RunTableUpgrades.h"
#include "database/schema/StationCatalogUpgrade.h"
#include "database/schema/UnitCauseTables.h"
#include "database/schema/ProgramOptionsTable.h"
#include "database/schema/ReportBatchTables.h"
#include "database/schema/SavedRunTables.h"
#include "database/schema/SchemaFlags.h"
#include "database/schema/SchemaSteps.h"
#include "database/schema/WxObsTable.h"
#include "platform/db/CColumns.h"
#include "platform/db/Database.h"
#include "platform/feedback/Prompt.h"
#include "platform/file/PathParts.h"
#include "platform/file/ShownFile.h"
#include "platform/file/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <iterator>

using namespace SchemaSteps;

namespace {

struct Creator
{
    const char* table;
    const char* failure;
    bool (*create)(Database&);
};

// A creator that returns false does not stop the loop, but makes the result false; with nothing
// missing the result is true. The create argument adapts the call, so lists whose functions take
// different parameters share the loop. An exception from a creator is not caught and ends it.
template <class Creators, class Create>
bool CreateMissing(Database& db, const TableProbes& probes, const Creators& creators,
                   const Create& create)
{
    bool bAll = true;
    for (const auto& c : creators) {
        if (probes.Has(QLatin1String(c.table)))
            continue;
        if (!create(c, db)) {
            GetPrompt().Message(QLatin1String(c.failure));
            bAll = false;
        }
    }
    return bAll;
}

} // namespace

QString UpgradeBackupPath(const QString& projectPath)
{
    const int slash = LastPathSeparator(projectPath);
    int dot = projectPath.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder name must not count: "/p.x/a" gives "/p.x/a_v3", and "/p/.vtdb" gives
    // "/p/.vtdb_v3".
    if (dot <= slash + 1) // no extension, or a name that only starts with a dot
        dot = projectPath.size();
    return projectPath.left(dot) + QStringLiteral("_v3") + projectPath.mid(dot);
}

// Only tests for existence and reserves nothing, so the name may be taken before it is used;
// MakeUpgradeBackup copes with that by asking again. The search has no upper limit.
QString FreeBackupPath(const QString& projectPath)
{
    const QString first = UpgradeBackupPath(projectPath);
    if (!QFileInfo::exists(first))
        return first;
    // "a_v3.vtdb", then "a_v3_2.vtdb", "a_v3_3.vtdb", ...
    const int slash = LastPathSeparator(first);
    int dot = first.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash + 1)
        dot = first.size();
    for (int n = 2;; ++n) {
        const QString next = first.left(dot) + QStringLiteral("_%1").arg(n) + first.mid(dot);
        if (!QFileInfo::exists(next))
            return next;
    }
}

// Either pointer may be null. *pBackup is set before the first copy, so after a failure it holds
// the first name tried; *pError is written only on failure, with the reason of the last attempt.
bool MakeUpgradeBackup(const QString& projectPath, QString* pBackup, QString* pError)
{
    QString backup = FreeBackupPath(projectPath);
    if (pBackup)
        *pBackup = backup;
    // The copy takes a free name only, so no earlier backup is lost; one
    // taken meanwhile sends it to the next free name.
    QString reason;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A backup in place whose folder could not be synced is one, said.
        WholeFileOutcome outcome = WholeFileOutcome::NotInPlace;
        CopyWholeFile(projectPath, backup, &reason, CopyOnto::FreeNameOnly, &outcome);
        if (ShownFileStands(backup, outcome, reason)) {
            if (pBackup)
                *pBackup = backup;
            return true;
        }
        // Nothing under that name means the name was not the obstacle, so another one would not
        // help.
        if (!QFileInfo::exists(backup))
            break;
        backup = FreeBackupPath(projectPath);
    }
    if (pError)
        *pError = reason;
    return false;
}

bool CreateNewerTables(Database& db, const TableProbes& probes)
{
    static const Creator creators[] = {
        {"vtlRunDescription", "Error: Could not create batch run Description table.",
         CreateRunDescriptionTable},
        {"vtlRunClimateOptions", "Error: Could not create batch run Climate Options table.",
         CreateRunClimateOptionsTable},
        {"vtlRunFireAssociations", "Error: Could not create batch run Fire Associations table.",
         CreateRunFireAssociationsTable},
        {"vtlRunFireOptions", "Error: Could not create batch run Fire Options table.",
         CreateRunFireOptionsTable},
        {"vtlRunWxStation", "Error: Could not create batch run Wx Station table.",
         CreateRunWxStationTable},
        {"vtlRuns", "Error: Could not create batch run Runs table.", CreateRunsTable},
        {"vtlLFI", "Error: Could not create vtlLFI table.", CreateLFITable},
        {"vtlReports", "Error: Could not create Reports table.", CreateReportsTable},
        {"vtlRunOptions", "Error: Could not create batch run Run Options table.",
         CreateRunOptionsTable},
        {"vtlReportOptions", "Error: Could not create batch run Report Options table.",
         CreateReportOptionsTable},
        {"vtlBatch", "Error: Could not create batch run Batch table.", CreateBatchTable},
        {"vtlBatchRuns", "Error: Could not create batch run BatchRuns table.",
         CreateBatchRunsTable},
        {"vtlBatchOptions", "Error: Could not create batch run BatchOptions table.",
         CreateBatchOptionsTable},
    };
    return CreateMissing(db, probes, creators, [](const Creator& c, Database& d) { return c.create(d); });
}

// The reference tables need programDir, so they have a list of their own and a lambda that passes
// it on. A database error thrown while copying from the master leaves the function before the
// later tables are tried.
bool CreateRemainingTables(Database& db, const TableProbes& probes, const QString& programDir)
{
    struct FromMaster
    {
        const char* table;
        const char* failure;
        bool (*create)(Database&, const QString&);
    };
    static const FromMaster fromMaster[] = {
        {"refDOIUnits", "Error: Could not create RefDOIUnits table.",
         CreateDOIUnitsTable},
        {"refDOICause", "Error: Could not create RefDOICause table.",
         CreateDOICauseTable},
    };
    const bool bAll = CreateMissing(
        db, probes, fromMaster,
        [&](const FromMaster& c, Database& d) { return c.create(d, programDir); });
    static const Creator creators[] = {
        {"vtlFireRisk", "Error: Could not create vtlFireRisk table.", CreateFireRiskTable},
        {"vtlInit", "Error: Could not create vtlInit table.", CreateInitTable},
        {"vtlRunPocketCard", "Error: Could not create vtlRunPocketCard table.",
         CreateRunPocketCardTable},
    };
    // The call stands left of && so that these tables are tried even when a reference table
    // failed; with bAll first, the short circuit would skip them.
    return CreateMissing(db, probes, creators, [](const Creator& c, Database& d) { return c.create(d); }) && bAll;
}

bool CreateFireSubunitsTable(Database& db, SchemaFlags& flags)
{
    if (ProbeTable(db, QStringLiteral("FireSubunits")))
        return true;
    // Raised before the attempt, so it stays set even if the CREATE fails.
    flags.m_bUpgraded = true;
    try {
        db.ExecuteSQL(QStringLiteral(
            "CREATE TABLE [FireSubunits] ([SubunitID] INTEGER,[UnitID] INTEGER,[Name] CHAR(30))"));
        return true;
    } catch (const DbException& e) {
        ReportDBException(e);
        GetPrompt().Message(QStringLiteral("Error: Could not create FireSubunits table."));
        return false;
    }
}

// Apart from the graph options, a DbException that leaves a step passes to the caller, and the
// steps after it do not run.
void RunColumnUpgraders(Database& db, SchemaFlags& flags, const QString& programDir,
                        bool bHumidMXD)
{
    SyncClimateOptionsTable(db, programDir);
    PurgeOrphanSeasonBins(db);
    try {
        UpgradeGraphOptionsTable(db, flags);
    } catch (const DbException& e) {
        // Only the first auto-save values are lost; the project opens.
        ReportDBException(e);
    }
    UpgradeRunsTable(db);
    UpgradeBatchOptionsTable(db, flags);
    UpgradePocketCardTable(db);
    UpgradeFireOptionsTables(db, flags);
    UpgradeWxObsTable(db, flags);
    UpgradeWxStationTable(db, flags, programDir, bHumidMXD);
    UpgradeRunWxStationTable(db);
    UpgradeRunClimateOptionsTable(db);
    UpgradeOptsTable(db);
    // Whether vtlLFI was there before comes from a global, not from flags, so it has to be set
    // before this function runs.
    UpgradeLFITable(db, g_bLFITableExisted);
}

bool RecomputeObservationHours(Database& db)
{
    Transaction trans(db);
    // strftime gives two digits and the cast drops the leading zero: an ObsDate at 07:00 gives 7.
    // A date SQLite cannot read gives null.
    db.ExecuteSQL(
        QStringLiteral("UPDATE [WXObs] SET [Hour] = CAST(strftime('%H', [ObsDate]) AS INTEGER)"));
    // The UPDATE has no WHERE, so it affects every row of the table, and a count of zero means an
    // empty table. The count is read before Commit, while the UPDATE is still the last statement.
    const bool bHasRows = db.GetRowsAffected() > 0;
    trans.Commit();
    return bHasRows;
}

// Looks in the catalogue first, so a column that already fits is not altered. With no such column
// listed the ALTER is still tried, and its error goes to the caller.
void FitDescriptionColumn(Database& db)
{
    bool bFits = false;
    CColumns columns(&db);
    columns.m_strCatalogTable = QStringLiteral("vtlDescription");
    columns.Open();
    for (; !columns.IsEOF(); columns.MoveNext())
        if (columns.column_name.compare(QLatin1String("Description"), Qt::CaseInsensitive) == 0 &&
            columns.precision == 100)
            bFits = true;
    columns.Close();
    if (!bFits)
        db.ExecuteSQL(
            QStringLiteral("ALTER TABLE [vtlDescription] ALTER COLUMN Description TEXT(100)"));
}

// Each statement is quiet on its own, so an index that exists does not keep the next from being
// made.
void IndexOldFireTable(Database& db)
{
    ExecuteQuietly(db, QStringLiteral("CREATE INDEX iyear ON Fire (Year)"));
    ExecuteQuietly(db, QStringLiteral("CREATE INDEX iFireNumber ON Fire (FireNumber)"));
    ExecuteQuietly(db, QStringLiteral("CREATE INDEX iStatisticalCause ON Fire (StatisticalCause)"));
}
