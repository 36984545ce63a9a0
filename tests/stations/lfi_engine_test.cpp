/*
 * Checks how CLFIengine fills its parameters from vtlLFI for a station and a kind: 0 reads the
 * unprefixed columns, 1 the Herb and 2 the Woody ones. The station's own row comes first, then a
 * copy of the ###### row, then built-in values, which also stand in for empty columns.
 * Construction can write to the table, so the tests count rows as well as values.
 */
#include "climatology/clim_fixture.h"

#include "database/CLFISet.h"
#include "stations/CLFIengine.h"

using climtest::Project;

namespace {

// The key is pasted into the filter text, so the caller doubles an apostrophe in it: AB'1 is asked
// for as AB''1.
long Rows(Database* db, const QString& key)
{
    CLFISet rs(db);
    rs.m_strFilter = QStringLiteral("[SIG_Station] = '%1'").arg(key);
    rs.Open();
    return rs.GetRecordCount();
}

} // namespace

TEST(LFIengine, AStationRowGivesItsKindsColumnsAndTheScalingColumns)
{
    Project p;
    p.Insert("vtlLFI", {{"SIG_Station", QStringLiteral("ST1")}, {"LFIdaysAvg", 14},
                        {"TminMin", -1.0}, {"HerbDaysAvg", 28}, {"HerbTMinMin", -4.0},
                        {"HerbVPDMax", 5000.0}, {"HerbUseVPDAvg", 0}, {"UseHerbRTPrecip", 1},
                        {"HerbPcpDays", 10}, {"WoodyDaysAvg", 0}, {"HerbGreenup", 1.0},
                        {"WoodyGreenup", 0.99999}, {"WoodyMax", 180.0}, {"HerbMin", 25.0},
                        {"UseVPDAvg", 1}});

    const CLFIengine gsi(p.db(), 0, QStringLiteral("ST1"), false);
    EXPECT_EQ(gsi.m_nDaysAvg, 14);
    EXPECT_EQ(gsi.m_dTMinMin, -1.0);
    EXPECT_EQ(gsi.m_dTMinMax, 5.0); // empty column: built in
    EXPECT_EQ(gsi.m_dVPDMax, 4100.0);

    // The Herb columns fill the common members, while greenup, maximum and minimum of both plant
    // groups are loaded whatever the kind; hence WoodyMax 180 on a herbaceous object.
    const CLFIengine herb(p.db(), 1, QStringLiteral("ST1"), true);
    EXPECT_EQ(herb.m_nDaysAvg, 28);
    EXPECT_EQ(herb.m_dTMinMin, -4.0);
    EXPECT_EQ(herb.m_dVPDMax, 5000.0);
    EXPECT_EQ(herb.m_bUseVPDAvg, 0);
    EXPECT_EQ(herb.m_bUseRTPrecip, 1);
    EXPECT_EQ(herb.m_nPcpDays, 10);
    EXPECT_EQ(herb.m_dHerbGreenup, 0.9999); // exactly 1 would divide by zero
    EXPECT_EQ(herb.m_dHerbMin, 25.0);
    EXPECT_EQ(herb.m_dWoodyMax, 180.0);
    EXPECT_TRUE(herb.m_bHerbAnnual);

    const CLFIengine woody(p.db(), 2, QStringLiteral("ST1"), false);
    EXPECT_EQ(woody.m_nDaysAvg, 1); // 0 raised to 1
    // 0.99999 is above the 0.9999 put in place of 1, yet it is kept: the replacement is not a
    // general cap at 0.9999.
    EXPECT_EQ(woody.m_dWoodyGreenup, 0.99999);
    EXPECT_EQ(Rows(p.db(), QStringLiteral("ST1")), 1);
}

TEST(LFIengine, AStationWithoutARowGetsACopyOfTheDefaults)
{
    Project p;
    p.db()->ExecuteSQL(QStringLiteral("UPDATE vtlLFI SET HerbMax = 220, TminMax = 6, WoodyPcpMax = "
                                      "NULL WHERE SIG_Station = '######'"));
    // This constructor creates the station's row. The object for kind 2 below finds it and adds
    // none.
    const CLFIengine gsi(p.db(), 0, QStringLiteral("AB'1"), false);
    EXPECT_EQ(gsi.m_dHerbMax, 220.0);
    EXPECT_EQ(gsi.m_dTMinMax, 6.0);
    EXPECT_EQ(Rows(p.db(), QStringLiteral("AB''1")), 1);

    // Later changes of the defaults no longer reach the station.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE vtlLFI SET HerbMax = 100 WHERE SIG_Station = '######'"));
    const CLFIengine woody(p.db(), 2, QStringLiteral("AB'1"), false);
    EXPECT_EQ(woody.m_dHerbMax, 220.0);
    // The copied NULL stays NULL in the row and is read as the built-in 1.5.
    EXPECT_EQ(woody.m_dPcpMax, 1.5);
    EXPECT_EQ(Rows(p.db(), QStringLiteral("AB''1")), 1);
}

TEST(LFIengine, NoRowsAtAllGiveTheBuiltInValuesAndWriteNothing)
{
    Project p;
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM vtlLFI"));
    // 7 is no known kind and must still give the same values as the others.
    for (int kind : {0, 1, 2, 7}) {
        const CLFIengine set(p.db(), kind, QStringLiteral("ST1"), false);
        EXPECT_EQ(set.m_nDaysAvg, 21);
        EXPECT_EQ(set.m_dTMinMin, -2.0);
        EXPECT_EQ(set.m_dTMinMax, 5.0);
        EXPECT_EQ(set.m_dVPDMin, 900.0);
        EXPECT_EQ(set.m_dVPDMax, 4100.0);
        EXPECT_EQ(set.m_dDaylenMin, 36000.0);
        EXPECT_EQ(set.m_dDaylenMax, 39600.0);
        EXPECT_EQ(set.m_bUseVPDAvg, 1);
        EXPECT_EQ(set.m_dHerbMaxGSI, 1.0);
        EXPECT_EQ(set.m_dHerbGreenup, 0.5);
        EXPECT_EQ(set.m_dHerbMax, 250.0);
        EXPECT_EQ(set.m_dHerbMin, 30.0);
        EXPECT_EQ(set.m_dWoodyMax, 200.0);
        EXPECT_EQ(set.m_dWoodyMin, 60.0);
        EXPECT_EQ(set.m_nPcpDays, 30);
        EXPECT_EQ(set.m_dPcpMin, 0.5);
        EXPECT_EQ(set.m_dPcpMax, 1.5);
        EXPECT_EQ(set.m_bUseRTPrecip, 0);
    }
    // With no defaults row to copy, construction leaves the table empty.
    EXPECT_EQ(Rows(p.db(), QStringLiteral("ST1")), 0);
}
