/*
 * Fills the agency, region and unit tables with a small tree and checks the two lookups made on
 * it: the rows listed under a parent at a given level, and the name of a single row by level and
 * id. The same id may occur at several levels, so the level decides which table is searched.
 */
#include "climatology/clim_fixture.h"

#include "stations/StationEdits.h"

using climtest::Project;

namespace {

using Rows = std::vector<std::pair<long, QString>>;

// The lists of the agency windows: custom agencies only, each lower level
// under its own parent, by id; a row's stored name for its editor.
TEST(UnitRows, ListsAndNamesOfEachLevel)
{
    Project p;
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM FireAgency"));
    p.Insert("FireAgency", {{"AgencyID", 1}, {"Name", QStringLiteral("USFS")}, {"Permanent", 1}});
    p.Insert("FireAgency", {{"AgencyID", 12}, {"Name", QStringLiteral("Mine")}, {"Permanent", 0}});
    // Inserted after 12, as region 4 is after 5, so a list in insertion order would fail.
    p.Insert("FireAgency", {{"AgencyID", 11}, {"Name", QStringLiteral("Ours")}, {"Permanent", 0}});
    p.Insert("FireRegions", {{"RegionID", 5}, {"AgencyID", 12}, {"Name", QStringLiteral("R5 South")}});
    p.Insert("FireRegions", {{"RegionID", 4}, {"AgencyID", 12}, {"Name", QStringLiteral("R4 North")}});
    p.Insert("FireRegions", {{"RegionID", 6}, {"AgencyID", 11}, {"Name", QStringLiteral("R6 West")}});
    p.Insert("FireUnits", {{"UnitID", 9}, {"RegionID", 4}, {"Name", QStringLiteral("U9 Lake")}});

    const struct
    {
        UnitLevel level;
        long parent;
        Rows rows;
    } cases[] = {
        {UnitLevel::Agency, 0, {{11, QStringLiteral("Ours")}, {12, QStringLiteral("Mine")}}},
        {UnitLevel::Region, 12, {{4, QStringLiteral("R4 North")}, {5, QStringLiteral("R5 South")}}},
        {UnitLevel::Unit, 4, {{9, QStringLiteral("U9 Lake")}}},
        {UnitLevel::Subunit, 9, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.level));
        EXPECT_EQ(UnitListRows(p.db(), c.level, c.parent), c.rows);
    }

    // The permanent agency is missing from the list but its name is still found.
    EXPECT_EQ(UnitRowName(p.db(), UnitLevel::Agency, 1), QStringLiteral("USFS"));
    EXPECT_EQ(UnitRowName(p.db(), UnitLevel::Region, 6), QStringLiteral("R6 West"));
    // Id 4 is a region, not a unit, so the name comes back empty.
    EXPECT_EQ(UnitRowName(p.db(), UnitLevel::Unit, 4), QString());
}

} // namespace
