/*
 * Builds the report and batch tables, seeds those that need starting rows, and upgrades a batch
 * options table that lacks PromptDesc. Creators with rows run the CREATE first and the inserts
 * after it in a single Guarded call, so the first DbException ends the sequence. The upgrade asks
 * the column catalogue whether there is work and tells its caller through SchemaFlags instead of a
 * return value.
 */
#include "database/schema/ReportBatchTables.h"

#include "database/schema/SchemaSteps.h"
#include "platform/db/Database.h"

using namespace SchemaSteps;

bool CreateReportsTable(Database& db)
{
    // A name's position becomes its reportID: Weather/Climatology is 0 and Fires/Analysis is 15.
    // Inserting or reordering names would number the reports differently from projects already
    // created.
    static const char* const kNames[] = {
        "Weather/Climatology",           "Weather/Event Locator",
        "Weather/Fire Danger",           "Weather/Hourly Listings",
        "Weather/Diurnal Graphs",        "Weather/Tarnwick Exports",
        "Weather/Pocket Card",           "Weather/Persistence Probability",
        "Weather/Severity List",         "Weather/Severity Summary",
        "Weather/Probability Analysis",  "Weather/Daily Listing",
        "Weather/Percentile Weather",    "Weather/Winds",
        "Fires/Summary",                 "Fires/Analysis",
    };
    return Guarded([&] {
        db.ExecuteSQL(QStringLiteral(
            "CREATE TABLE [vtlReports] ([reportID] INTEGER,[reportName] CHAR(50))"));
        int id = 0;
        for (const char* name : kNames) {
            InsertRow(db, QStringLiteral("vtlReports"),
                      {QStringLiteral("reportID"), QStringLiteral("reportName")},
                      {id, QString::fromLatin1(name)});
            ++id;
        }
    });
}

bool CreateReportOptionsTable(Database& db)
{
    return Guarded([&] {
        db.ExecuteSQL(QStringLiteral(
            "CREATE TABLE [vtlReportOptions] ([WorkingSet] YESNO NOT NULL,"
            "[AnnualFilter] YESNO NOT NULL,[SIGStation] YESNO NOT NULL,[Addtl] YESNO NOT NULL,"
            "[Delimiter] INTEGER)"));
        // Names and values pair by position, so the two lists must change together.
        InsertRow(db, QStringLiteral("vtlReportOptions"),
                  {QStringLiteral("WorkingSet"), QStringLiteral("AnnualFilter"),
                   QStringLiteral("SIGStation"), QStringLiteral("Addtl"),
                   QStringLiteral("Delimiter")},
                  {1, 1, 1, 1, 0});
    });
}

bool CreateBatchTable(Database& db)
{
    return CreateEmptyTable(db, QStringLiteral(
        "CREATE TABLE [vtlBatch] ([batchID] INTEGER,[CreatedOn] CHAR(20),[LastRun] CHAR(20),"
        "[Description] CHAR(100))"));
}

bool CreateBatchRunsTable(Database& db)
{
    return CreateEmptyTable(db, QStringLiteral(
        "CREATE TABLE [vtlBatchRuns] ([batchID] INTEGER,[runID] INTEGER)"));
}

bool CreateBatchOptionsTable(Database& db)
{
    return Guarded([&] {
        db.ExecuteSQL(QStringLiteral(
            "CREATE TABLE [vtlBatchOptions] ([maintScheme] INTEGER,[maintValue] INTEGER,"
            "[runDesc] CHAR(80),[PromptDesc] INTEGER )"));
        InsertRow(db, QStringLiteral("vtlBatchOptions"),
                  {QStringLiteral("maintScheme"), QStringLiteral("maintValue"),
                   QStringLiteral("runDesc"), QStringLiteral("PromptDesc")},
                  {2, 500, QString(QLatin1String("")), 0});
    });
}

void UpgradeBatchOptionsTable(Database& db, SchemaFlags& flags)
{
    // An absent table or a catalogue error also gives a list without PromptDesc, so the upgrade is
    // then tried.
    const QStringList columns = ListColumns(db, QStringLiteral("vtlBatchOptions"));
    if (HasColumn(columns, QStringLiteral("PromptDesc")))
        return;

    // Both statements share one try, so a failed ALTER skips the UPDATE, which would have no
    // column to write.
    try {
        db.ExecuteSQL(QStringLiteral("ALTER TABLE [vtlBatchOptions] ADD [PromptDesc] INTEGER"));
        // Only the first row gets a value; a table without rows gets none.
        db.ExecuteSQL(QStringLiteral(
            "UPDATE [vtlBatchOptions] SET [PromptDesc] = 0 "
            "WHERE rowid = (SELECT MIN(rowid) FROM [vtlBatchOptions])"));
    } catch (const DbException&) {
    }
    // Stands after the try, so the flag does not depend on how the statements ended.
    flags.m_bUpgraded = true;
}
