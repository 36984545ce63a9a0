/*
 * Reads the levels of the fire hierarchy through one recordset that a Level description adapts to
 * each table, and follows ids into the tables that refer to them. For a renumbering, TakenIds
 * collects the numbers in use, FreeId picks one outside them, and References::Move carries it into
 * the referring tables. Move does not touch the hierarchy tables themselves: a level's own row and
 * the parent ids of the level below are left to the caller.
 */
#include "database/schema/FireHierarchy.h"

#include "database/schema/SchemaSteps.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace FireHierarchy {

const Level kAgencies = {"FireAgency", "AgencyID", nullptr};
const Level kRegions = {"FireRegions", "RegionID", "AgencyID"};
const Level kUnits = {"FireUnits", "UnitID", "RegionID"};
const Level kSubunits = {"FireSubunits", "SubunitID", "UnitID"};

namespace {

const char* const kReferringTables[] = {"Fire", "Fires", "vtlFireAssociations",
                                        "vtlRunFireAssociations"};

QString Bracketed(const char* name)
{
    return QLatin1Char('[') + QLatin1String(name) + QLatin1Char(']');
}

// The rows of one level, bound by the level's column names.
class LevelSet : public Recordset
{
public:
    LevelSet(Database* pDatabase, const Level& level) : Recordset(pDatabase), m_level(level) {}

    QString GetDefaultSQL() const override { return Bracketed(m_level.table); }
    void DoFieldExchange(FieldExchange& fx) override
    {
        fx.Field(Bracketed(m_level.idColumn), FieldKind::Long, &m_id);
        // Only agencies have no parent column, and only for them is Permanent bound; m_parent then
        // keeps its 0.
        if (m_level.parentColumn)
            fx.Field(Bracketed(m_level.parentColumn), FieldKind::Long, &m_parent);
        else
            fx.Field(QStringLiteral("[Permanent]"), FieldKind::Bool, &m_permanent);
        fx.Field(QStringLiteral("[Name]"), FieldKind::Text, &m_name);
    }

    long m_id = 0;
    long m_parent = 0;
    int m_permanent = 0;
    QString m_name;

private:
    // Held by reference, so the Level must outlive the set; the four constants above do.
    const Level& m_level;
};

// One integer column of a caller's statement.
class IdSet : public Recordset
{
public:
    explicit IdSet(Database* pDatabase) : Recordset(pDatabase) {}
    void DoFieldExchange(FieldExchange& fx) override { fx.Long("id", m_id); }
    long m_id = 0;
};

} // namespace

std::vector<Row> ReadRows(Database& db, const Level& level, const QString& filter)
{
    std::vector<Row> rows;
    LevelSet rs(&db, level);
    rs.m_strFilter = filter;
    // Sorting by id gives callers a fixed order and puts rows that share an id next to each other.
    rs.m_strSort = Bracketed(level.idColumn);
    rs.Open();
    for (; !rs.IsEOF(); rs.MoveNext()) {
        if (rs.IsFieldNull(&rs.m_id))
            continue;
        Row row;
        row.id = rs.m_id;
        if (level.parentColumn && !rs.IsFieldNull(&rs.m_parent))
            row.parent = rs.m_parent;
        // The test for a parent comes first because Permanent is not bound at the lower levels,
        // and the null state of an unbound field must not be asked for.
        row.permanent = !level.parentColumn && !rs.IsFieldNull(&rs.m_permanent) && rs.m_permanent;
        row.name = rs.IsFieldNull(&rs.m_name) ? QString() : rs.m_name;
        rows.push_back(row);
    }
    return rows;
}

std::map<long, Row> ById(const std::vector<Row>& rows)
{
    std::map<long, Row> map;
    for (const Row& row : rows)
        map.emplace(row.id, row); // keeps the first of an id
    return map;
}

// "Region 1  " and "region 1" are the same name, " Region 1" is another, as leading blanks count.
// A name of blanks only equals an empty one.
bool SameName(const QString& a, const QString& b)
{
    QString x = a;
    QString y = b;
    while (x.endsWith(QLatin1Char(' ')))
        x.chop(1);
    while (y.endsWith(QLatin1Char(' ')))
        y.chop(1);
    return x.compare(y, Qt::CaseInsensitive) == 0;
}

// The column lists are taken once, here. A referring table or column added later is not seen by
// Move or Used, so create the object after such steps. It keeps a reference to the database, which
// must outlive it.
References::References(Database& db) : m_db(db)
{
    for (const char* table : kReferringTables) {
        const QStringList columns = SchemaSteps::ListColumns(db, QLatin1String(table));
        if (!columns.isEmpty())
            m_tables.emplace_back(QLatin1String(table), columns);
    }
}

// The order of calls matters: moving 5 to 7 and then 7 to 9 takes the former 5s along to 9. Move 7
// away first, and exchange two ids by way of a free third one. There is one UPDATE for each table
// and no transaction here, so the caller must provide one if all tables are to change together.
void References::Move(const char* column, long oldId, long newId)
{
    for (const auto& [table, columns] : m_tables) {
        if (!SchemaSteps::HasColumn(columns, QLatin1String(column)))
            continue;
        m_db.ExecuteSQL(QStringLiteral("UPDATE [%1] SET [%2] = ? WHERE [%2] = ?")
                            .arg(table, QLatin1String(column)),
                        {static_cast<qlonglong>(newId), static_cast<qlonglong>(oldId)});
    }
}

std::set<long> References::Used(const char* column) const
{
    std::set<long> ids;
    for (const auto& [table, columns] : m_tables) {
        if (!SchemaSteps::HasColumn(columns, QLatin1String(column)))
            continue;
        // Nulls are left out by the statement itself, so that a row without a reference does not
        // add an id to the set.
        IdSet rs(&m_db);
        rs.Open(Recordset::forwardOnly,
                QStringLiteral("SELECT DISTINCT [%1] FROM [%2] WHERE [%1] IS NOT NULL")
                    .arg(QLatin1String(column), table),
                Recordset::readOnly);
        for (; !rs.IsEOF(); rs.MoveNext())
            ids.insert(rs.m_id);
    }
    return ids;
}

// The child has to be the level directly below, because its parent ids are taken as ids of this
// level. A child row without a parent adds 0 to the set.
std::set<long> TakenIds(Database& db, const Level& level, const Level* child,
                        const References& refs)
{
    std::set<long> taken = refs.Used(level.idColumn);
    for (const Row& row : ReadRows(db, level))
        taken.insert(row.id);
    if (child) {
        for (const Row& row : ReadRows(db, *child))
            taken.insert(row.parent);
    }
    return taken;
}

// With first 1, step 1 and 1, 2 and 4 taken, the result is 3. A negative step searches downwards;
// a step of 0 would never end if first is taken. The number returned is not entered in taken, so a
// caller that needs several must insert each before asking again.
long FreeId(long first, long step, const std::set<long>& taken)
{
    long id = first;
    while (taken.count(id))
        id += step;
    return id;
}

} // namespace FireHierarchy
