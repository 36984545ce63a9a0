/*
 * Creates the two state-of-weather option tables, one empty and one with a default row of
 * thresholds. The CREATE and the insert of the second share one guard, so a false result can also
 * mean that the table exists without its row.
 */
#include "database/schema/SowOptionTables.h"

#include "database/schema/SchemaSteps.h"
#include "platform/db/Database.h"

using namespace SchemaSteps;

bool CreateSowOptionsTable(Database& db)
{
    return CreateEmptyTable(db, QStringLiteral(
        "CREATE TABLE [vtlSowOptions] ([SIG_Station] CHAR(20),[SOW_Usage] INTEGER,"
        "[WetFlag_Usage] INTEGER)"));
}

bool CreateSowThresholdsTable(Database& db)
{
    return Guarded([&] {
        db.ExecuteSQL(QStringLiteral(
            "CREATE TABLE [vtlSowThresholds] ([SIG_Station] CHAR(20),[PCNT_Clear] INTEGER,"
            "[PCNT_Scattered] INTEGER,[PCNT_Broken] INTEGER,[1HR_Drizzle] DOUBLE,"
            "[1HR_Rain] DOUBLE,[1HR_Showers] DOUBLE,[3HR_DUR_WetFlag] INTEGER,"
            "[3HR_AMT_WetFlag] DOUBLE,[24HR_DUR_WetFlag] INTEGER,[24HR_AMT_WetFlag] DOUBLE)"));
        // Names and values pair by position: PCNT_Clear gets 85, PCNT_Scattered 75 and PCNT_Broken
        // 50. Swapping two numbers would raise no error, so keep both lists in the same order.
        InsertRow(db, QStringLiteral("vtlSowThresholds"),
                  {QStringLiteral("SIG_Station"), QStringLiteral("PCNT_Clear"),
                   QStringLiteral("PCNT_Scattered"), QStringLiteral("PCNT_Broken"),
                   QStringLiteral("1HR_Drizzle"), QStringLiteral("1HR_Rain"),
                   QStringLiteral("1HR_Showers"), QStringLiteral("3HR_DUR_WetFlag"),
                   QStringLiteral("3HR_AMT_WetFlag"), QStringLiteral("24HR_DUR_WetFlag"),
                   QStringLiteral("24HR_AMT_WetFlag")},
                  {QStringLiteral("######"), 85, 75, 50, 0.05, 0.1, 0.25, 3, 0.5, 12, 1.0});
    });
}
