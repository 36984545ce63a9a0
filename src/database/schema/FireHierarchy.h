#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <set>
#include <vector>

class Database;

// The fire reporting hierarchy (agency > region > unit > subunit) as the
// renumbering steps of an open see it, and the tables whose rows point into
// it, so that a renumbered id is followed everywhere.
namespace FireHierarchy {

// One level: its table, its own id column and its parent's id column.
struct Level
{
    const char* table;
    const char* idColumn;
    const char* parentColumn; // null for agencies
};

extern const Level kAgencies;
extern const Level kRegions;
extern const Level kUnits;
extern const Level kSubunits;

struct Row
{
    long id = 0;
    long parent = 0; // 0 for agencies and for a null parent
    QString name;
    bool permanent = false; // agencies only
};

// The rows of a level in id order (rows with a null id are left out), with
// an optional WHERE body. Database errors throw.
std::vector<Row> ReadRows(Database& db, const Level& level, const QString& filter = QString());

// Rows by id; of several rows with one id, the first in id and table order.
std::map<long, Row> ById(const std::vector<Row>& rows);

// Names of the hierarchy compare as the text columns do: trailing blanks
// and letter case do not count.
bool SameName(const QString& a, const QString& b);

// The tables of a project that point into the hierarchy: the fire records
// (the older Fire, the current Fires) and the fire associations, current and
// saved. Only the tables and columns the project has are touched.
class References
{
public:
    explicit References(Database& db);

    // Every row whose column holds oldId gets newId.
    void Move(const char* column, long oldId, long newId);
    // The ids the referring tables hold in column.
    std::set<long> Used(const char* column) const;

private:
    Database& m_db;
    std::vector<std::pair<QString, QStringList>> m_tables; // table, its columns
};

// Every id that is taken at a level: the level's own ids, the parent ids of
// the level below (child, may be null) and those the referring tables use,
// so that a new number never lands on a row that already names it.
std::set<long> TakenIds(Database& db, const Level& level, const Level* child,
                        const References& refs);

// first, or the first of first + k * step (k = 1, 2, ...) that is not in
// taken.
long FreeId(long first, long step, const std::set<long>& taken);

} // namespace FireHierarchy
