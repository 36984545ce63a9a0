/*
 * Creates the tables for graph overlay lines, merge lines and event criteria, and fills each with
 * its first rows. The overlay and merge creators write one row per line from the values passed in.
 * The two event creators share CreateEventsTable and differ only in table name, category and
 * threshold.
 */
#include "database/schema/GraphLineTables.h"

#include "database/schema/SchemaSteps.h"
#include "platform/db/Database.h"

using namespace SchemaSteps;

namespace {

// Appended straight after the table name, hence the leading blank and parenthesis. Both event
// tables use it, so a column added here must suit both, and the insert in CreateEventsTable as
// well.
const char kEventColumns[] =
    " ([SIG_Station] CHAR(20),[Row] INTEGER,[Category] INTEGER,[RowOp] INTEGER,"
    "[ValOp] INTEGER,[ValType] INTEGER,[Value] DOUBLE,[VarID] INTEGER,[VarString] CHAR(30))";

// One default criterion: category, period (RowOp of row 0) and the value that
// "Precipitation Amount" must reach.
bool CreateEventsTable(Database& db, const QString& table, int category, double value)
{
    // The insert needs the table made just before it. No transaction is opened here, so a failed
    // insert leaves the new table without its criterion.
    return Guarded([&] {
        db.ExecuteSQL(QStringLiteral("CREATE TABLE [%1]").arg(table) + QLatin1String(kEventColumns));
        // Values follow the column list by position. The hourly table gets Row 0, Category 4,
        // RowOp 2, ValOp 2, ValType 0, Value 1.0, VarID 8; the daily one differs only in Category
        // 1 and Value 2.0.
        InsertRow(db, table,
                  {QStringLiteral("SIG_Station"), QStringLiteral("Row"), QStringLiteral("Category"),
                   QStringLiteral("RowOp"), QStringLiteral("ValOp"), QStringLiteral("ValType"),
                   QStringLiteral("Value"), QStringLiteral("VarID"), QStringLiteral("VarString")},
                  {QStringLiteral("######"), 0, category, 2, 2, 0, value, 8,
                   QStringLiteral("Precipitation Amount")});
    });
}

} // namespace

bool CreateOverlaysTable(Database& db, const OverlayLineValues& lines)
{
    return Guarded([&] {
        db.ExecuteSQL(QStringLiteral(
            "CREATE TABLE [vtlOverlays] ([runID] INTEGER,[Year] INTEGER,[Color] INTEGER,"
            "[Width] INTEGER,[Style] INTEGER)"));
        // The four arrays have the same fixed length of three, so the size of year bounds the
        // others too.
        for (std::size_t k = 0; k < lines.year.size(); ++k)
            InsertRow(db, QStringLiteral("vtlOverlays"),
                      {QStringLiteral("runID"), QStringLiteral("Year"), QStringLiteral("Color"),
                       QStringLiteral("Width"), QStringLiteral("Style")},
                      {0, lines.year[k], lines.color[k], lines.width[k], lines.style[k]});
    });
}

bool CreateMergesTable(Database& db, const MergeLineValues& lines)
{
    return Guarded([&] {
        db.ExecuteSQL(QStringLiteral(
            "CREATE TABLE [vtlMerges] ([runID] INTEGER,[Color] INTEGER,[Width] INTEGER,"
            "[Style] INTEGER)"));
        // The literal 3 is deliberate: the arrays hold four elements, and looping to their size
        // would also store the fourth merge line.
        for (std::size_t k = 0; k < 3; ++k)
            InsertRow(db, QStringLiteral("vtlMerges"),
                      {QStringLiteral("runID"), QStringLiteral("Color"), QStringLiteral("Width"),
                       QStringLiteral("Style")},
                      {0, lines.color[k], lines.width[k], lines.style[k]});
    });
}

bool CreateHourlyEventsTable(Database& db)
{
    // Hourly "Precipitation Amount" >= 1.0 over a 2-hour period.
    return CreateEventsTable(db, QStringLiteral("vtlHourlyEvents"), 4, 1.0);
}

bool CreateDailyEventsTable(Database& db)
{
    // Sum of "Precipitation Amount" over a 2-day period >= 2.0.
    return CreateEventsTable(db, QStringLiteral("vtlDailyEvents"), 1, 2.0);
}
