/*
 * Frees agency number 6 in a project database and adds agencies, regions and units from the master
 * database. RenumberAgency6 decides whether anything is due, opens the master, then runs the move
 * and the copy in one transaction; the copy can also run by itself. Both work from sets and maps
 * held in memory: the move picks numbers outside the taken sets, and the copy goes down from
 * agency to unit, so a parent is settled before its children are considered.
 */
#include "database/schema/AgencyRows.h"

#include "database/schema/FireHierarchy.h"
#include "database/schema/MasterDatabase.h"
#include "database/schema/SchemaSteps.h"
#include "platform/db/Database.h"

using namespace FireHierarchy;

namespace {

constexpr long kReservedAgency = 6;
constexpr long kMovedAgency = 206;
constexpr long kAgencyStep = 200;
// The offsets serve as the step for FreeId too: unit 40 goes to 10040, or to 20040 when 10040 is
// held.
constexpr long kRegionOffset = 500;
constexpr long kUnitOffset = 10000;
constexpr long kFirstCopiedAgency = 6;
constexpr long kFirstCopiedRegion = 53;

QVariant Id(long id)
{
    // QVariant has no constructor for long, and the call would be ambiguous without the cast.
    return QVariant(static_cast<qlonglong>(id));
}

QString TrimmedRight(QString text)
{
    // Blanks at the front stay, so "NASF  " counts as "NASF" but " NASF" does not.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// The project's row at an id is the master's own: same name and parent.
bool IsMasters(const std::map<long, Row>& project, const std::map<long, Row>& master, long id)
{
    const auto p = project.find(id);
    const auto m = master.find(id);
    return p != project.end() && m != master.end() && SameName(p->second.name, m->second.name) &&
           p->second.parent == m->second.parent;
}

// Needs the caller's transaction: a failure between two updates would otherwise leave children and
// records on different numbers from their parents.
void MoveAgency6(Database& db)
{
    References refs(db);
    const long newAgency =
        FreeId(kMovedAgency, kAgencyStep, TakenIds(db, kAgencies, &kRegions, refs));
    std::set<long> regionsTaken = TakenIds(db, kRegions, &kUnits, refs);
    std::set<long> unitsTaken = TakenIds(db, kUnits, &kSubunits, refs);

    // The 6 in this condition is kReservedAgency written out; the two have to change together.
    for (const auto& [r, region] :
         ById(ReadRows(db, kRegions, QStringLiteral("([AgencyID] = 6)")))) {
        const long nr = FreeId(r + kRegionOffset, kRegionOffset, regionsTaken);
        // Recorded at once for the regions still to come. If 512 is held, region 12 gets 1012;
        // region 512, moved later in this loop, must then step on to 1512.
        regionsTaken.insert(nr);
        for (const auto& [u, unit] :
             ById(ReadRows(db, kUnits, QStringLiteral("([RegionID] = %1)").arg(r)))) {
            const long nu = FreeId(u + kUnitOffset, kUnitOffset, unitsTaken);
            unitsTaken.insert(nu);
            // Subunits and records follow by unit number alone, while the unit's own row must also
            // match its old region.
            db.ExecuteSQL(
                QStringLiteral("UPDATE [FireSubunits] SET [UnitID] = ? WHERE [UnitID] = ?"),
                {Id(nu), Id(u)});
            refs.Move("UnitID", u, nu);
            db.ExecuteSQL(QStringLiteral("UPDATE [FireUnits] SET [UnitID] = ?, [RegionID] = ? "
                                         "WHERE [UnitID] = ? AND [RegionID] = ?"),
                          {Id(nu), Id(nr), Id(u), Id(r)});
        }
        refs.Move("RegionID", r, nr);
        db.ExecuteSQL(QStringLiteral("UPDATE [FireRegions] SET [RegionID] = ?, [AgencyID] = ? "
                                     "WHERE [RegionID] = ? AND [AgencyID] = ?"),
                      {Id(nr), Id(newAgency), Id(r), Id(kReservedAgency)});
    }
    db.ExecuteSQL(QStringLiteral("UPDATE [FireAgency] SET [AgencyID] = ? WHERE [AgencyID] = ?"),
                  {Id(newAgency), Id(kReservedAgency)});
    refs.Move("AgencyID", kReservedAgency, newAgency);
}

} // namespace

// Begins no transaction itself, so the caller must hold one if a failure is to leave nothing
// behind.
void CopyMasterAgencies(Database& db, Database& master)
{
    // Agencies: a number the project holds stays the project's.
    std::map<long, Row> agencies = ById(ReadRows(db, kAgencies));
    const std::map<long, Row> masterAgencies = ById(ReadRows(master, kAgencies));
    for (const Row& a :
         ReadRows(master, kAgencies, QStringLiteral("[AgencyID] >= %1").arg(kFirstCopiedAgency))) {
        if (agencies.count(a.id))
            continue;
        SchemaSteps::InsertRow(
            db, QStringLiteral("FireAgency"),
            {QStringLiteral("AgencyID"), QStringLiteral("Name"), QStringLiteral("Permanent")},
            {Id(a.id), a.name, a.permanent ? 1 : 0});
        // The region check below looks for the parent in this map; without the new entry it would
        // skip the regions of an agency just added.
        agencies.emplace(a.id, a);
    }

    // Regions, only under an agency that is the master's in the project.
    std::map<long, Row> regions = ById(ReadRows(db, kRegions));
    const std::map<long, Row> masterRegions = ById(ReadRows(master, kRegions));
    for (const Row& r :
         ReadRows(master, kRegions, QStringLiteral("[AgencyID] >= %1").arg(kFirstCopiedAgency))) {
        // If the project's agency 7 has another name, the master's regions under 7 are skipped. A
        // region number held under a different agency blocks the master's row as well.
        if (regions.count(r.id) || !IsMasters(agencies, masterAgencies, r.parent))
            continue;
        SchemaSteps::InsertRow(
            db, QStringLiteral("FireRegions"),
            {QStringLiteral("RegionID"), QStringLiteral("AgencyID"), QStringLiteral("Name")},
            {Id(r.id), Id(r.parent), r.name});
        regions.emplace(r.id, r);
    }

    // Units, only under a region that is the master's in the project.
    const std::map<long, Row> units = ById(ReadRows(db, kUnits));
    for (const Row& u :
         ReadRows(master, kUnits, QStringLiteral("[RegionID] >= %1").arg(kFirstCopiedRegion))) {
        // Regions added above are in the map and pass; a region 60 of the project's own, with
        // another name or agency, gets none of the master's units.
        if (units.count(u.id) || !IsMasters(regions, masterRegions, u.parent))
            continue;
        SchemaSteps::InsertRow(
            db, QStringLiteral("FireUnits"),
            {QStringLiteral("UnitID"), QStringLiteral("RegionID"), QStringLiteral("Name")},
            {Id(u.id), Id(u.parent), u.name});
    }
}

bool CopyMasterAgencies(Database& db, const QString& programDir)
{
    Database master;
    if (!OpenMasterDatabase(master, programDir))
        return false;
    // Begun after the master is open, so the early return has nothing to undo. An exception before
    // Commit drops the rows added.
    Transaction trans(db);
    CopyMasterAgencies(db, master);
    trans.Commit();
    return true;
}

bool RenumberAgency6(Database& db, const QString& programDir)
{
    const std::vector<Row> agency =
        ReadRows(db, kAgencies, QStringLiteral("([AgencyID] = %1)").arg(kReservedAgency));
    // A project without an agency 6 also ends here, and nothing is taken from the master.
    if (agency.empty() || TrimmedRight(agency.front().name) == QLatin1String("NASF"))
        return true;

    Database master;
    if (!OpenMasterDatabase(master, programDir))
        return false;
    Transaction trans(db);
    // The move has to come first: the copy skips numbers the project holds, so the master's agency
    // 6 could not be added while the old one stood there.
    MoveAgency6(db);
    CopyMasterAgencies(db, master);
    trans.Commit();
    return true;
}

