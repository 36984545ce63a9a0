/*
 * Creates two fire tables empty and adds newer columns to the fire option tables of existing
 * projects. The upgrade goes by the column list of vtlFireOptions for its first two groups, notes
 * them in the flags passed in, and then looks at the saved runs' table separately.
 */
#include "database/schema/FireOptionTables.h"

#include "database/FireCauses.h"
#include "database/schema/SchemaSteps.h"
#include "platform/db/Database.h"
#include "platform/text/CFormat.h"

using namespace SchemaSteps;

bool CreateFireRiskTable(Database& db)
{
    return CreateEmptyTable(db, QStringLiteral(
        "CREATE TABLE [vtlFireRisk] ([StartYear] INTEGER,[StartMonth] INTEGER,"
        "[StartDay] INTEGER,[StartHour] INTEGER,[StartMin] INTEGER,[EndYear] INTEGER,"
        "[EndMonth] INTEGER,[EndDay] INTEGER,[EndHour] INTEGER,[EndMin] INTEGER,"
        "[WindType] INTEGER)"));
}

// StartUpDay, FFMC, DMC and DC are already included, so UpgradeInitColumns has nothing to add to a
// table made here.
bool CreateInitTable(Database& db)
{
    return CreateEmptyTable(db, QStringLiteral(
        "CREATE TABLE [vtlInit] ([SIG_Station] CHAR(20),[Year] INTEGER,[GreenJulian] DATETIME,"
        "[StartKBDI] INTEGER,[Start1000] REAL,[FFMC] REAL,[DMC] REAL,[DC] REAL,"
        "[Enabled] YESNO NOT NULL,[StartUpDay] DATETIME )"));
}

void UpgradeFireOptionsTables(Database& db, SchemaFlags& flags)
{
    // Listed once before any change; both tests below see the table as it was on entry.
    const QStringList columns = ListColumns(db, QStringLiteral("vtlFireOptions"));

    if (!HasColumn(columns, QStringLiteral("Conditional"))) {
        ExecuteQuietly(db, QStringLiteral(
            "ALTER TABLE [vtlFireOptions] ADD [Conditional] YESNO NOT NULL"));
        flags.m_bUpgraded = true;
    }

    if (!HasColumn(columns, QStringLiteral("CauseFlag"))) {
        ExecuteQuietly(db, QStringLiteral("ALTER TABLE [vtlFireOptions] ADD [CauseFlag] INTEGER"));
        ExecuteQuietly(db, QStringLiteral("ALTER TABLE [vtlRunFireOptions] ADD [CauseFlag] INTEGER"));
        // No WHERE, so that each existing row starts with all human causes selected. The value
        // 1022 is 2 + 4 + ... + 512, that is bits 1 to 9 set and bit 0 clear.
        for (const char* table : {"vtlRunFireOptions", "vtlFireOptions"})
            ExecuteQuietly(db, CFormat("UPDATE [%s] SET [CauseFlag] = %u", table, unsigned(kAllHumanCauseFlags)));
        flags.m_bCauseFlagAdded = true;
    }

    // Saved runs keep the conditional switch as well. Every project made
    // before the run table had it gets it here, so this sets no flag.
    const QStringList runColumns = ListColumns(db, QStringLiteral("vtlRunFireOptions"));
    // An empty list means there is no run table to alter, and the step is skipped. The saved runs
    // are judged by their own columns here, because vtlFireOptions may have had Conditional long
    // before them.
    if (!runColumns.isEmpty() && !HasColumn(runColumns, QStringLiteral("Conditional")))
        ExecuteQuietly(db, QStringLiteral(
            "ALTER TABLE [vtlRunFireOptions] ADD [Conditional] YESNO NOT NULL"));
}
