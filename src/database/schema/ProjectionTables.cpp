/*
 * Creates the two projection option tables, one seeded with a single row and one left empty. Both
 * go through the SchemaSteps guard, which turns a DbException into a shown message and a false
 * result.
 */
#include "database/schema/ProjectionTables.h"

#include "database/schema/SchemaSteps.h"
#include "platform/db/Database.h"

using namespace SchemaSteps;

bool CreateFxOptsTable(Database& db)
{
    return Guarded([&] {
        db.ExecuteSQL(QStringLiteral(
            "CREATE TABLE [vtlFxOpts] ([AddType] INTEGER,[TempPct] DOUBLE,[RHPct] DOUBLE,"
            "[WindPct] DOUBLE,[LineColor] INTEGER,[LineWidth] INTEGER,[LineStyle] INTEGER)"));
        // Runs after the CREATE under the same guard, so a failed insert gives false but leaves
        // vtlFxOpts behind without its row.
        InsertRow(db, QStringLiteral("vtlFxOpts"),
                  {QStringLiteral("AddType"), QStringLiteral("TempPct"), QStringLiteral("RHPct"),
                   QStringLiteral("WindPct"), QStringLiteral("LineColor"),
                   QStringLiteral("LineWidth"), QStringLiteral("LineStyle")},
                  {0, 90.0, 10.0, 90.0, 0, 1, 1});
    });
}

bool CreateFxVarsTable(Database& db)
{
    return CreateEmptyTable(db, QStringLiteral("CREATE TABLE [vtlFxVars] ([VarID] INTEGER)"));
}
