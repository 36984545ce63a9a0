/*
 * Updates a project's climatology catalogue in two stages, columns first and rows second. The
 * master's rows are read once; that list decides whether a rebuild is needed, tells which project
 * rows must survive it, and supplies the new rows. A rebuild rewrites the catalogue and the season
 * bins with the same deletion clause inside one transaction, so both tables keep the same user
 * variables. Names and values are paired by position, both being expanded from one column macro.
 */
#include "database/schema/ClimateOptionsSync.h"

#include "database/CClimateSet.h"
#include "database/CSeasonBinSet.h"
#include "database/schema/MasterDatabase.h"
#include "database/schema/SchemaSteps.h"
#include "platform/db/CColumns.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

const char kTable[] = "vtlClimateOptions";
// A project row the master lacks survives a rebuild only from this number up: 46 stays, 45 goes.
constexpr int kFirstUserVarID = 46;

// Names and type names of a table's columns; a database error is thrown.
std::vector<std::pair<QString, QString>> CatalogColumns(Database& db)
{
    std::vector<std::pair<QString, QString>> columns;
    CColumns rs(&db);
    rs.m_strCatalogTable = QLatin1String(kTable);
    rs.Open(Recordset::forwardOnly, QString(), Recordset::readOnly);
    for (; !rs.IsEOF(); rs.MoveNext())
        columns.emplace_back(rs.column_name, rs.type_name);
    return columns;
}

// Adds the master's columns the project lacks; true when one was added.
bool AddMissingColumns(Database& db, Database& master)
{
    QStringList present;
    for (const auto& column : CatalogColumns(db))
        present << column.first;
    bool added = false;
    for (const auto& [name, type] : CatalogColumns(master)) {
        if (SchemaSteps::HasColumn(present, name))
            continue;
        db.ExecuteSQL(
            QStringLiteral("ALTER TABLE [vtlClimateOptions] ADD [%1] %2").arg(name, type));
        // The list grows with each addition, so a name that the master lists twice does not lead
        // to a second ALTER TABLE.
        present << name;
        added = true;
    }
    return added;
}

struct MasterVariable
{
    int varID = 0;
    QString name;
    QVariantList values; // in the order of CCLIMATESET_COLUMNS
};

std::vector<MasterVariable> ReadMasterVariables(Database& master)
{
    std::vector<MasterVariable> rows;
    CClimateSet rs(&master);
    rs.m_strSort = QStringLiteral("[VarID]");
    rs.Open();
    for (; !rs.IsEOF(); rs.MoveNext()) {
        MasterVariable v;
        // A null VarID is read as 0, the same as in ProjectNames, so that both sides of the
        // comparison treat such a row alike.
        v.varID = rs.IsFieldNull(&rs.m_VarID) ? 0 : rs.m_VarID;
        v.name = rs.IsFieldNull(&rs.m_VariableName) ? QString() : rs.m_VariableName;
        v.values = {CCLIMATESET_COLUMNS(VTL_COLUMN_VALUE)};
        rows.push_back(std::move(v));
    }
    return rows;
}

// The name of the first project row of each VarID.
std::map<int, QString> ProjectNames(Database& db)
{
    std::map<int, QString> names;
    CClimateSet rs(&db);
    rs.Open();
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int varID = rs.IsFieldNull(&rs.m_VarID) ? 0 : rs.m_VarID;
        // emplace leaves an existing key alone, which is what makes the first row win. Rows
        // without a VarID share the key 0.
        names.emplace(varID, rs.IsFieldNull(&rs.m_VariableName) ? QString() : rs.m_VariableName);
    }
    return names;
}

// Looks from the master towards the project only: a project row unknown to the master does not
// cause a rebuild. A difference in letter case or a trailing blank is enough to cause one, while a
// null name and an empty one compare as equal.
bool NeedsRebuild(Database& db, const std::vector<MasterVariable>& variables)
{
    const std::map<int, QString> names = ProjectNames(db);
    for (const MasterVariable& v : variables) {
        const auto it = names.find(v.varID);
        if (it == names.end() || it->second != v.name)
            return true;
    }
    return false;
}

// "VarID NOT IN (...)" of the user variables a rebuild keeps; "" when none.
QString KeptClause(Database& db, const std::vector<MasterVariable>& variables)
{
    std::set<int> master;
    for (const MasterVariable& v : variables)
        master.insert(v.varID);
    QStringList kept;
    for (const auto& entry : ProjectNames(db)) {
        // A row without a VarID arrives here as 0, falls below the limit and is therefore not
        // kept.
        if (entry.first >= kFirstUserVarID && !master.count(entry.first))
            kept << QString::number(entry.first);
    }
    // With 3, 46 and 50 in the project and 3 and 46 in the master, only 50 is kept and the clause
    // ends in NOT IN (50). The IS NULL test is needed because NULL NOT IN (50) is not true in SQL,
    // so rows without a VarID would outlive the deletion. Without kept variables the DELETE has no
    // WHERE and empties the table.
    return kept.isEmpty() ? QString()
                          : QStringLiteral(" WHERE [VarID] IS NULL OR [VarID] NOT IN (%1)")
                                .arg(kept.join(QLatin1Char(',')));
}

void Rebuild(Database& db, Database& master, const std::vector<MasterVariable>& variables)
{
    // Everything up to Commit belongs together: an exception on the way leaves the project with
    // its former rows and bins.
    Transaction trans(db);
    // Worked out once and used for both deletions, so that a kept variable keeps its bins and a
    // removed one loses them.
    const QString notKept = KeptClause(db, variables);
    db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlClimateOptions]") + notKept, {});

    // The report switches and the daily listing start cleared.
    const QStringList columns = {CCLIMATESET_COLUMNS(VTL_COLUMN_NAME)};
    // These are matched exactly against the names from CCLIMATESET_COLUMNS; a spelling that
    // differs would leave the master's value in place.
    const QStringList cleared = {QStringLiteral("Stats Table"), QStringLiteral("Stats Graph"),
                                 QStringLiteral("Daily Freqs"), QStringLiteral("Period Mins"),
                                 QStringLiteral("Period Maxs"), QStringLiteral("Data Count"),
                                 QStringLiteral("Daily List")};
    for (const MasterVariable& v : variables) {
        // A copy, because the list of master rows is const and only the inserted values are to be
        // cleared.
        QVariantList values = v.values;
        // The index serves both lists, so columns and values must come from the same macro in the
        // same order.
        for (int i = 0; i < columns.size(); ++i) {
            if (cleared.contains(columns[i]))
                values[i] = 0;
        }
        SchemaSteps::InsertRow(db, QLatin1String(kTable), columns, values);
    }

    db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlSeasonBins]") + notKept, {});
    CSeasonBinSet rs(&master);
    rs.Open();
    const QStringList binColumns = {CSEASONBINSET_COLUMNS(VTL_COLUMN_NAME)};
    for (; !rs.IsEOF(); rs.MoveNext())
        SchemaSteps::InsertRow(db, QStringLiteral("vtlSeasonBins"), binColumns,
                               {CSEASONBINSET_COLUMNS(VTL_COLUMN_VALUE)});
    trans.Commit();
}

} // namespace

bool SyncClimateOptionsTable(Database& db, const QString& programDir)
{
    Database master;
    if (!OpenMasterDatabase(master, programDir))
        return false;

    bool added = false;
    try {
        added = AddMissingColumns(db, master);
    } catch (const DbException&) {
        return false;
    }

    const std::vector<MasterVariable> variables = ReadMasterVariables(master);
    // A column that was just added holds no master values yet, which the comparison of names
    // cannot notice; added forces the rebuild that fills it.
    if (added || NeedsRebuild(db, variables))
        Rebuild(db, master, variables);
    return true;
}


// Tests each bin row against the catalogue. A bin without a VarID stays only if a catalogue row
// has VarID 0; a catalogue row whose own VarID is null matches no bin, since equality with null is
// not true.
void PurgeOrphanSeasonBins(Database& db)
{
    // A bin row without a VarID is looked up as VarID 0.
    db.ExecuteSQL(
        QStringLiteral(
            "DELETE FROM [vtlSeasonBins] WHERE NOT EXISTS (SELECT 1 FROM "
            "[vtlClimateOptions] AS c WHERE c.[VarID] = IFNULL([vtlSeasonBins].[VarID], 0))"),
        {});
}
