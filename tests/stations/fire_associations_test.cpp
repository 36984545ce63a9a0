/*
 * Checks how the fire agencies, regions, units and subunits chosen for a station or a group are
 * stored, read back, turned into a fire filter and listed as text. The fixture builds a small
 * agency tree, and its tests save selections under a key and then compare the raw rows, the loaded
 * selection, the filter or the text. A selection is saved for one agency at a time, and the filter
 * and the text are built from what is stored under the key. Plain tests without the fixture cover
 * the key itself, the recoding of fire causes and the sort strings of the grids.
 */
#include "climatology/clim_fixture.h"

#include "stations/FireAssociations.h"
#include "database/FireCauses.h"
#include "stations/FireWxGrids.h"
#include "database/CFireAssocSet.h"
#include "platform/db/DbException.h"

#include <QStringList>

using climtest::Project;

namespace {

// Agency 1 "BLM" (regions 10, 11), agency 2 "USFS" (region 20), agency 3
// without regions. Units 100, 101 in region 10 (same name), 110 in 11,
// 200 in 20; subunits 1000, 1001 of unit 100.
class FireAssoc : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Tables are emptied from the associations and subunits up to the agencies, so no row is
        // left pointing at a deleted parent on the way.
        for (const char* t : {"vtlFireAssociations", "FireSubunits", "FireUnits", "FireRegions",
                              "FireAgency", "Fires"})
            p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(t)));
        p.Insert("FireAgency", {{"AgencyID", 1}, {"Name", QStringLiteral("BLM")}});
        p.Insert("FireAgency", {{"AgencyID", 2}, {"Name", QStringLiteral("USFS")}});
        p.Insert("FireAgency", {{"AgencyID", 3}, {"Name", QStringLiteral("None")}});
        Region(10, 1, "North");
        Region(11, 1, "South");
        Region(20, 2, "West");
        Unit(100, 10, "Twin");
        Unit(101, 10, "Twin");
        Unit(110, 11, "Far");
        Unit(200, 20, "Forest");
        p.Insert("FireSubunits", {{"SubunitID", 1000}, {"UnitID", 100}, {"Name", QStringLiteral("A")}});
        p.Insert("FireSubunits", {{"SubunitID", 1001}, {"UnitID", 100}, {"Name", QStringLiteral("B")}});
    }
    void Region(int id, int agency, const char* name)
    {
        p.Insert("FireRegions", {{"RegionID", id}, {"AgencyID", agency}, {"Name", QString::fromUtf8(name)}});
    }
    void Unit(int id, int region, const char* name)
    {
        p.Insert("FireUnits", {{"UnitID", id}, {"RegionID", region}, {"Name", QString::fromUtf8(name)}});
    }
    // Reads the rows stored under the key straight from the table, without the load function under
    // test. Each becomes agency/region/unit/subunit, with a dash for null, so a region chosen
    // without units reads 1/11/-/-.
    QStringList Rows(const QString& key)
    {
        QStringList rows;
        Database* db = p.db();
        auto rs = std::make_unique<CFireAssocSet>(db);
        // The key stands inside a quoted SQL literal, so its quotes are doubled: O'Neil becomes
        // 'O''Neil'. The copy is needed because replace changes the string it is called on.
        rs->m_strFilter = QStringLiteral("[SIG/Station] = '%1'").arg(QString(key).replace("'", "''"));
        rs->m_strSort = QStringLiteral("[AgencyID],[RegionID],[UnitID],[SubunitID]");
        rs->Open();
        for (; !rs->IsEOF(); rs->MoveNext()) {
            // The recordset tells its fields apart by address, so the member must be passed by
            // reference; a copy would have an address the recordset does not know.
            auto id = [&rs](long& m) {
                return rs->IsFieldNull(&m) ? QStringLiteral("-") : QString::number(m);
            };
            rows << QStringLiteral("%1/%2/%3/%4")
                        .arg(id(rs->m_AgencyID), id(rs->m_RegionID), id(rs->m_UnitID),
                             id(rs->m_SubunitID));
        }
        return rows;
    }
    Project p;
};

TEST(FireAssocKey, ShortTextIsTheKeyLongerLosesThePrefix)
{
    EXPECT_EQ(FireAssociationKey(QStringLiteral("123456")), "123456");
    EXPECT_EQ(FireAssociationKey(QStringLiteral("######")), "######");
    // The six characters of the prefix "SIG - " are dropped and the rest is kept as it is,
    // including the trailing blank.
    EXPECT_EQ(FireAssociationKey(QStringLiteral("SIG - O'Neil ")), "O'Neil ");
}

TEST_F(FireAssoc, EachSelectionLevelWritesItsRowsAndReadsBack)
{
    FireAgencySelection sel;
    sel.regions = {10, 11};
    sel.units = {{100, 10}, {101, 10}}; // region 11: no unit
    sel.subunits = {{1000, 100}, {1001, 100}};
    const QString key = QStringLiteral("O'Neil");
    SaveFireAssociations(p.db(), key, 1, sel);
    // A row is written for the deepest level chosen on each branch. Unit 100 gives one row for
    // each of its two subunits, unit 101 has none and ends in a dash, and region 11 has no unit,
    // so four rows result and none for region 10 alone.
    EXPECT_EQ(Rows(key), QStringList({"1/10/100/1000", "1/10/100/1001", "1/10/101/-", "1/11/-/-"}));

    const FireAgencySelection back = LoadFireAssociations(p.db(), key, 1);
    EXPECT_EQ(back.regions, std::vector<long>({10, 11}));
    ASSERT_EQ(back.units.size(), 2u); // the two "Twin" units each by its id
    // The sum 100 + 101 = 201 holds in either order. Matching the units by their shared name could
    // return one of them twice, giving 200 or 202.
    EXPECT_EQ(back.units[0].unitId + back.units[1].unitId, 201);
    EXPECT_EQ(back.subunits.size(), 2u);

    // Saving another agency leaves these; saving none deletes them.
    FireAgencySelection west;
    west.regions = {20};
    SaveFireAssociations(p.db(), key, 2, west);
    SaveFireAssociations(p.db(), key, 1, {});
    EXPECT_EQ(Rows(key), QStringList({"2/20/-/-"}));
}

TEST_F(FireAssoc, AFailedSaveKeepsTheStoredRows)
{
    FireAgencySelection sel;
    sel.regions = {10};
    SaveFireAssociations(p.db(), QStringLiteral("123456"), 1, sel);
    // The trigger lets the save fail at its insert. In SQLite, ABORT undoes only the failing
    // statement, so old rows deleted earlier in the same save come back only if a transaction
    // around both steps is rolled back.
    p.db()->ExecuteSQL(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON vtlFireAssociations WHEN NEW.RegionID = 11 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    sel.regions = {11};
    EXPECT_THROW(SaveFireAssociations(p.db(), QStringLiteral("123456"), 1, sel), DbException);
    EXPECT_EQ(Rows(QStringLiteral("123456")), QStringList({"1/10/-/-"}));
}

TEST_F(FireAssoc, FilterJoinsAgenciesAndSelectsTheFires)
{
    const QString key = QStringLiteral("O'Neil");
    FireAgencySelection blm;
    blm.regions = {10, 11};
    blm.units = {{100, 10}};
    blm.subunits = {{1001, 100}};
    SaveFireAssociations(p.db(), key, 1, blm);
    FireAgencySelection usfs;
    usfs.regions = {20};
    SaveFireAssociations(p.db(), key, 2, usfs);

    const QString assoc = FireAssociationFilter(p.db(), key);
    // Only the deepest choice of a branch counts: region 10 and unit 100 are left out because
    // subunit 1001 narrows them, and naming region 10 would let in its other fires. Region 11 of
    // the first agency and region 20 of the second share one list.
    EXPECT_EQ(assoc, "[SubunitID] IN (1001) or [RegionID] IN (11,20)");
    // Both parts are put in parentheses, since "and" binds tighter than "or" in SQL and the years
    // would otherwise limit the regions alone.
    EXPECT_EQ(CombineFireFilter(assoc, FireYearsFilter(1990, 2000)),
              "([SubunitID] IN (1001) or [RegionID] IN (11,20)) and "
              "((Year([Discovery]) >= 1990 and Year([Discovery]) <= 2000))");
    // Without associations the years stand alone, with no dangling "and".
    EXPECT_EQ(CombineFireFilter(QString(), FireYearsFilter(1, 2)),
              "(Year([Discovery]) >= 1 and Year([Discovery]) <= 2)");
    EXPECT_TRUE(FireAssociationFilter(p.db(), QStringLiteral("nobody")).isEmpty());
}

TEST_F(FireAssoc, SelectionsTextNamesEachRow)
{
    FireAgencySelection blm;
    blm.regions = {10, 11};
    blm.units = {{100, 10}};
    blm.subunits = {{1000, 100}};
    // Three kinds of key: a station number, a six-character key that is no number, and a longer
    // name. Only the first is introduced with the word "station" in the heading.
    for (const char* key : {"123456", "######", "Big SIG"})
        SaveFireAssociations(p.db(), QString::fromUtf8(key), 1, blm);
    EXPECT_EQ(FireSelectionsText(p.db(), QStringLiteral("123456")),
              "Fire Associations for station 123456:\r\n\r\n"
              "\tBLM, North, Twin, A\r\n\tBLM, South\r\n");
    EXPECT_TRUE(FireSelectionsText(p.db(), QStringLiteral("######"))
                    .startsWith("Fire Associations for ######:\r\n"));
    EXPECT_TRUE(FireSelectionsText(p.db(), QStringLiteral("Big SIG"))
                    .startsWith("Fire Associations for Big SIG:\r\n"));
    EXPECT_TRUE(FireSelectionsText(p.db(), QStringLiteral("x")).isEmpty());
}

TEST(FireCause, RecodedBothWaysForAgenciesTwoToFive)
{
    struct Case
    {
        bool agencyNull;
        long agency;
        int stored;
        int shown;
    };
    // The recoded rows form a ring, 2 to 4 to 5 to 7 to 6 and back to 2, so each shown cause leads
    // back to one stored cause. For agency 3 a stored 5 is shown as 7, while agencies 1 and 6 keep
    // 5, and so does a null agency even though its number says 3. Causes 0, 1, 9 and 12 pass
    // through unchanged.
    const Case cases[] = {{false, 3, 5, 7}, {false, 2, 2, 4}, {false, 5, 4, 5}, {false, 4, 6, 2},
                          {false, 3, 7, 6}, {false, 3, 1, 1}, {false, 3, 9, 9}, {false, 1, 5, 5},
                          {false, 6, 5, 5}, {true, 3, 5, 5},  {false, 3, 0, 0}, {false, 3, 12, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(FireCause(c.agencyNull, c.agency, c.stored), c.shown);
        EXPECT_EQ(StoredFireCause(c.agencyNull, c.agency, c.shown), c.stored);
    }
    EXPECT_EQ(FireCauseName(7), "Arson");
    EXPECT_EQ(FireCauseName(5), "Debris Burning");
    EXPECT_TRUE(FireCauseName(0).isEmpty());
    EXPECT_TRUE(FireCauseName(10).isEmpty());
}

TEST(GridSorts, EveryColumnOfTheThreeGrids)
{
    struct Case
    {
        QString (*fn)(int, bool);
        int col;
        bool asc;
        const char* sort;
    };
    // DESC goes to the clicked column and the tie-breaking columns stay ascending, except in the
    // agency columns, where all four ids turn round together. The strings are compared exactly,
    // blanks included. A column past the last one, such as 17, 32 or 11, gives an empty string.
    const Case cases[] = {
        {FiresSortString, 0, true, "[Discovery]"},
        {FiresSortString, 0, false, "[Discovery] DESC"},
        {FiresSortString, 1, false, "[TotalAcres] DESC,[Discovery]"},
        {FiresSortString, 2, true, "[StatisticalCause],[Discovery]"},
        {FiresSortString, 3, false, "[FireName] DESC,[Discovery]"},
        {FiresSortString, 4, true, "[FireNumber],[Discovery]"},
        {FiresSortString, 5, true, "[Latitude]"},
        {FiresSortString, 6, false, "[Longitude] DESC"},
        {FiresSortString, 9, true, "[AgencyID],[RegionID],[UnitID],[SubUnitID]"},
        {FiresSortString, 7, false,
         "[AgencyID]DESC ,[RegionID] DESC,[UnitID] DESC,[SubUnitID] DESC"},
        {WxSortString, 0, true, "[StationID],[ObsDate]"},
        {WxSortString, 1, false, "[ObsDate] DESC,[StationID]"},
        {WxSortString, 4, false, "[Temp] DESC,[ObsDate],[StationID]"},
        {WxSortString, 10, true, "[CORCT2],[ObsDate],[StationID]"},
        {WxSortString, 31, true, "[FuelTemperature],[ObsDate],[StationID]"},
        {Nfdrs2016SortString, 0, false, "WXObs.[StationID] DESC,WXObs.[ObsDate]"},
        {Nfdrs2016SortString, 1, true, "WXObs.[ObsDate],WXObs.[StationID]"},
        {Nfdrs2016SortString, 2, true, "[Temp],WXObs.[ObsDate],WXObs.[StationID]"},
        {Nfdrs2016SortString, 16, false,
         "[FuelTemperature] DESC,WXObs.[ObsDate],WXObs.[StationID]"},
        {Nfdrs2016SortString, 17, true, ""},
        {WxSortString, 32, true, ""},
        {FiresSortString, 11, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort);
        EXPECT_EQ(c.fn(c.col, c.asc), QString::fromUtf8(c.sort));
    }
}

} // namespace
