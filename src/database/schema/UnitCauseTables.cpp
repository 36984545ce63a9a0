/*
 * Builds the DOI unit and cause tables from the master database and fits the project's own
 * regions, units and subunits around the master's numbers. Both creators go through
 * CreateFromMaster, which holds the transaction, opens the master and hands it to a fill function.
 * For units that fill copies the rows and then reconciles: Renumber moves the project's own rows
 * out of the way at each level, and only then does TakeOver write the master's rows.
 */
#include "database/schema/UnitCauseTables.h"

#include "database/CDOICauseSet.h"
#include "database/CDOIUnitSet.h"
#include "database/schema/FireHierarchy.h"
#include "database/schema/MasterDatabase.h"
#include "database/schema/SchemaSteps.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"

using namespace FireHierarchy;

namespace {

const char kUnitsTable[] =
    "CREATE TABLE [refDOIUnits] ([WFMIcode] CHAR(6),[AgencyID] INTEGER,[RegionID] INTEGER,"
    "[UnitID] INTEGER,[SubunitID] INTEGER)";
const char kCauseTable[] =
    "CREATE TABLE [refDOICause] ([GeneralCause] INTEGER,[SpecificCause] INTEGER,"
    "[GeneralDescription] CHAR(15),[SpecificDescription] CHAR(35),[Abbr] CHAR(4))";

// QVariant has no constructor for long, so ids are widened to qlonglong before they are bound.
QVariant Id(long id)
{
    return QVariant(static_cast<qlonglong>(id));
}

// One level of the reconciliation: the largest standard number and the
// offset used when the master's table is empty.
struct Pass
{
    const Level& level;
    const Level* child;
    long lastStandard;
    long emptyOffset;
};

// Works on a snapshot of the level, so a row that has just moved is not visited again under its
// new number. A later run would move numbers above the standard range once more.
void Renumber(Database& db, Database& master, const Pass& pass, References& refs)
{
    const Level& level = pass.level;
    const std::map<long, Row> masterRows = ById(ReadRows(master, level));
    const std::map<long, Row> rows = ById(ReadRows(db, level));

    long offset = pass.emptyOffset;
    if (!masterRows.empty())
        offset = masterRows.rbegin()->first;
    // With a master maximum of 49 and a project maximum of 52 the offset is 53, so region 50 asks
    // for 103. An empty master table leaves emptyOffset as the lower bound.
    if (!rows.empty() && rows.rbegin()->first > offset)
        offset = rows.rbegin()->first + 1;

    // Numbers in use in the project and in the master are both barred, and each new number joins
    // them below, so that two moved rows do not share one.
    std::set<long> taken = TakenIds(db, level, pass.child, refs);
    for (const auto& [id, row] : masterRows)
        taken.insert(id);

    for (const auto& [id, row] : rows) {
        if (id <= pass.lastStandard) {
            const auto m = masterRows.find(id);
            if (m == masterRows.end() || SameName(m->second.name, row.name))
                continue; // the master's own row, or one the master no longer has
        }
        const long newId = FreeId(id + offset, offset > 0 ? offset : 1, taken);
        taken.insert(newId);
        db.ExecuteSQL(QStringLiteral("UPDATE [%1] SET [%2] = ? WHERE [%2] = ?")
                          .arg(QLatin1String(level.table), QLatin1String(level.idColumn)),
                      {Id(newId), Id(id)});
        // The children still name the old parent number, so they move in step; subunits have no
        // child level.
        if (pass.child)
            db.ExecuteSQL(
                QStringLiteral("UPDATE [%1] SET [%2] = ? WHERE [%2] = ?")
                    .arg(QLatin1String(pass.child->table), QLatin1String(pass.child->parentColumn)),
                {Id(newId), Id(id)});
        refs.Move(level.idColumn, id, newId);
    }
}

// The master's rows written over the project's first row of the same
// number, or added.
void TakeOver(Database& db, Database& master, const Level& level)
{
    const std::map<long, Row> rows = ById(ReadRows(db, level));
    const QString table = QLatin1String(level.table);
    const QString id = QLatin1String(level.idColumn);
    const QString parent = QLatin1String(level.parentColumn);
    for (const Row& m : ReadRows(master, level)) {
        if (rows.count(m.id)) {
            // MIN(rowid) confines the write to one row where the project holds a number twice; the
            // other rows keep their name and parent.
            db.ExecuteSQL(QStringLiteral("UPDATE [%1] SET [%2] = ?, [Name] = ? WHERE rowid = "
                                         "(SELECT MIN(rowid) FROM [%1] WHERE [%3] = ?)")
                              .arg(table, parent, id),
                          {Id(m.parent), m.name, Id(m.id)});
        } else {
            SchemaSteps::InsertRow(db, table, {id, parent, QStringLiteral("Name")},
                                   {Id(m.id), Id(m.parent), m.name});
        }
    }
}

void CopyUnits(Database& db, Database& master)
{
    CDOIUnitSet rs(&master);
    rs.Open();
    // Names and values expand from the same column macro, which keeps the two lists in the same
    // order.
    const QStringList columns = {CDOIUNITSET_COLUMNS(VTL_COLUMN_NAME)};
    for (; !rs.IsEOF(); rs.MoveNext())
        SchemaSteps::InsertRow(db, QStringLiteral("refDOIUnits"), columns,
                               {CDOIUNITSET_COLUMNS(VTL_COLUMN_VALUE)});
}

void CopyCauses(Database& db, Database& master)
{
    CDOICauseSet rs(&master);
    rs.Open();
    const QStringList columns = {CDOICAUSESET_COLUMNS(VTL_COLUMN_NAME)};
    for (; !rs.IsEOF(); rs.MoveNext())
        SchemaSteps::InsertRow(db, QStringLiteral("refDOICause"), columns,
                               {CDOICAUSESET_COLUMNS(VTL_COLUMN_VALUE)});
}

// Creates the table and fills it from the master, all or nothing.
template <class Fill>
bool CreateFromMaster(Database& db, const QString& programDir, const char* ddl, Fill fill)
{
    // Leaving before Commit, by return or by exception, undoes the CREATE TABLE as well as the
    // rows.
    Transaction trans(db);
    try {
        db.ExecuteSQL(QLatin1String(ddl));
    } catch (const DbException& e) {
        ReportDBException(e);
        return false;
    }
    Database master;
    if (!OpenMasterDatabase(master, programDir))
        return false; // rolled back: the table is made again at the next open
    fill(master);
    trans.Commit();
    return true;
}

} // namespace

void ReconcileFireHierarchy(Database& db, Database& master)
{
    // All levels are renumbered before one is taken over: TakeOver writes over names, and Renumber
    // compares those names to tell the project's own rows from the master's.
    References refs(db);
    Renumber(db, master, {kSubunits, nullptr, 660, 100}, refs);
    Renumber(db, master, {kUnits, &kSubunits, 1230, 1000}, refs);
    Renumber(db, master, {kRegions, &kUnits, 49, 100}, refs);
    TakeOver(db, master, kRegions);
    TakeOver(db, master, kUnits);
    TakeOver(db, master, kSubunits);
}

bool CreateDOIUnitsTable(Database& db, const QString& programDir)
{
    return CreateFromMaster(db, programDir, kUnitsTable, [&](Database& master) {
        CopyUnits(db, master);
        ReconcileFireHierarchy(db, master);
    });
}

bool CreateDOICauseTable(Database& db, const QString& programDir)
{
    return CreateFromMaster(db, programDir, kCauseTable,
                            [&](Database& master) { CopyCauses(db, master); });
}


