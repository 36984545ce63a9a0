/*
 * Creates the three term tables, each from one DDL statement run under a SchemaSteps guard that
 * turns a database error into false. Only the percentile table starts with rows.
 */
#include "database/schema/TermTables.h"

#include "database/schema/SchemaSteps.h"
#include "platform/db/Database.h"

using namespace SchemaSteps;

bool CreateTermTable(Database& db)
{
    return CreateEmptyTable(db, QStringLiteral(
        "CREATE TABLE [vtlTerm] ([TermID] INTEGER,[Name] CHAR(40),[SIG_Station] CHAR(20),"
        "[StartDate] DATETIME,[Comment] MEMO,[Coeff1] DOUBLE,[Coeff2] DOUBLE,[Coeff3] DOUBLE)"));
}

bool CreateTermDatesTable(Database& db)
{
    return CreateEmptyTable(db, QStringLiteral(
        "CREATE TABLE [vtlTermDates] ([TermID] INTEGER,[Year] INTEGER,[Date] DATETIME,"
        "[Comment] CHAR(150))"));
}

bool CreateTermPercentilesTable(Database& db)
{
    return Guarded([&] {
        db.ExecuteSQL(QStringLiteral(
            "CREATE TABLE [vtlTermPercentiles] ([TermID] INTEGER,[Percentile] DOUBLE)"));
        // Runs inside the same guard as the CREATE, so a failed insert also ends in false. Five
        // rows result, from 0.25 to 0.99.
        for (const double pct : {0.25, 0.5, 0.75, 0.9, 0.99})
            InsertRow(db, QStringLiteral("vtlTermPercentiles"),
                      {QStringLiteral("TermID"), QStringLiteral("Percentile")}, {-1, pct});
    });
}
