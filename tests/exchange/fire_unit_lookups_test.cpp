/*
 * Checks how region, unit and subunit names are matched to ids, and how a placeholder row is added
 * when no match exists. The fixture reseeds the three tables before each of its tests, so the
 * expected ids follow from the rows inserted there. A lookup returns the id it found, or 0; the
 * find-or-add calls return the id of the new row.
 */
#include "import_fixture.h"

#include "database/CFireRegionSet.h"
#include "database/CFireSubunitSet.h"
#include "database/CFireUnitSet.h"
#include "exchange/FireUnitLookups.h"

namespace {

class FireUnitLookups : public importtest::ImportDb
{
protected:
    void SetUp() override
    {
        ImportDb::SetUp();
        Exec(QStringLiteral("DELETE FROM FireRegions"));
        Exec(QStringLiteral("DELETE FROM FireUnits"));
        Exec(QStringLiteral("DELETE FROM FireSubunits"));
        // Region 7 goes in before region 3 and both match R06, so insertion order can't pass for
        // the lowest id.
        Exec(QStringLiteral("INSERT INTO FireRegions VALUES (7, 2, 'R06 Pacific'), (3, 2, 'r06 duplicate'),"
                            " (4, 4, 'AKX Alaska'), (9, 1, 'O''Brien'), (10, 1, '%_ wild'), (11, 9, 'Zone 4')"));
        // 30 is the highest unit id, which makes 31 the next one to be given out. A new row here
        // with a higher id would shift the ids expected below.
        Exec(QStringLiteral("INSERT INTO FireUnits VALUES (20, 7, 'ORDE Deschutes'), (21, 7, 'ORDE2 second'),"
                            " (5, 7, 'ormh Mt Hood'), (30, 4, 'x')"));
    }
};

TEST_F(FireUnitLookups, RegionPrefixByAgency)
{
    CFireRegionSet regions(&m_db);
    regions.Open();
    struct Case { long agency; const char* text; long id; } cases[] = {
        {2, "R06", 3},        // case ignored, lowest id of two matches
        {2, "R0", 0},         // agency 2 compares three characters
        {4, "AKXYZ", 4},      // agency 4 cuts the text to two
        {1, "O'", 9},         // quote is a plain character
        {1, "%_", 10},        // so are the wildcard characters
        {1, "%x", 0},
        {9, "Zone", 11},      // other agencies: the text's length
        {9, "Zone 4 more", 0},
        {3, "R0", 0},         // another agency's region
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindRegionByName(regions, c.agency, QString::fromLatin1(c.text)), c.id) << c.agency << ' ' << c.text;
        // A hit also leaves the recordset on the matching row; after a miss its position is not
        // checked.
        if (c.id) {
            EXPECT_EQ(regions.m_RegionID, c.id);
        }
    }
}

TEST_F(FireUnitLookups, UnitPrefixWithinRegion)
{
    CFireUnitSet units(&m_db);
    units.Open();
    EXPECT_EQ(FindUnitByName(units, 2, 7, QStringLiteral("ORDE")), 20);
    EXPECT_EQ(FindUnitByName(units, 2, 7, QStringLiteral("ORMH")), 5);
    EXPECT_EQ(FindUnitByName(units, 2, 4, QStringLiteral("ORDE")), 0);
    // ORD begins the names of units 20 and 21, yet three letters are too few for a match here.
    EXPECT_EQ(FindUnitByName(units, 2, 7, QStringLiteral("ORD")), 0);
}

TEST(UnknownUnitNames, FormedFromTheCode)
{
    // A code of digits is right-aligned in width and followed by " Unknown"; an empty one gives
    // two blanks before that ending. Codes with letters get no such ending.
    struct Case { const char* code; int width; const char* name; } cases[] = {
        {"7", 2, " 7 Unknown"},
        {"123", 4, " 123 Unknown"},
        {"123456", 4, "123456 Unknown"}, // a longer code stays whole
        {"", 2, "   Unknown"},
        {"A", 4, " A"},
        {"ABC", 2, "ABC"},
        {"42", 0, "42 Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnknownUnitName(QString::fromLatin1(c.code), c.width).toStdString(), c.name) << c.code;
    // Fifty digits and " Unknown" would make 58 characters; the name is held to 40.
    EXPECT_EQ(UnknownUnitName(QString(50, QLatin1Char('9')), 2).size(), 40);
}

TEST_F(FireUnitLookups, AddedUnitsAndSubunitsTakeTheNextId)
{
    CFireUnitSet units(&m_db);
    // The filter hides region 7, where the first unit is added. Left on, it would show 30 as the
    // highest id even after 31 was taken.
    units.m_strFilter = QStringLiteral("[RegionID] = 4");
    units.Open();
    EXPECT_EQ(FindOrAddUnknownUnit(units, 1, 7, QStringLiteral("3")), 31);
    EXPECT_EQ(FindOrAddUnknownUnit(units, 5, 4, QStringLiteral("ab'c")), 32);
    EXPECT_TRUE(units.m_strFilter.isEmpty());
    EXPECT_EQ(Query(QStringLiteral("SELECT UnitID, RegionID, Name FROM FireUnits WHERE UnitID > 30 ORDER BY UnitID")),
              "31|7| 3 Unknown;32|4|ab'c");

    CFireSubunitSet subunits(&m_db);
    subunits.Open();
    EXPECT_EQ(FindOrAddUnknownSubunit(subunits, 31, QStringLiteral("5")), 1);
    EXPECT_EQ(FindOrAddUnknownSubunit(subunits, 31, QStringLiteral("NE")), 2);
    EXPECT_EQ(Query(QStringLiteral("SELECT SubunitID, UnitID, Name FROM FireSubunits ORDER BY SubunitID")),
              "1|31| 5 Unknown;2|31|NE");
}

} // namespace
