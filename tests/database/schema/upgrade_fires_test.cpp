/*
 * Runs CreateFiresTable on throwaway projects and reads back what it left. A test builds the older
 * tables with MakeOldFire and MakeAgencies as it needs them, adds records through InsertFire or
 * FillOldFire, runs the migration, then checks the tables through Rows, Value, Count and Catalog.
 * Where reports are captured, the CapturedReports object is made after the setup, so it holds only
 * what the migration itself shows. The expectations treat the migration as one unit: the Fires
 * table, its copied records, the agency and the ten regions come together or not at all.
 */
#include "database/schema/FiresTable.h"

#include "upgrade_fire_fixture.h"

#include <cmath>

using namespace upgrade_test;

namespace {

const QString kFiresColumns = QStringLiteral(
    "FireNumber, Discovery, Contain, StrategyMet, FireName, TotalAcres, Latitude, Longitude, "
    "FORID, IRWINID, StatisticalCause, AgencyID, RegionID, UnitID, SubunitID");

// Puts one record into Fire with a marker per column, so values must have as many entries as
// columns, in the same order. Columns left out are stored as NULL, which is how the cases below
// express missing data. The values are bound and not pasted into the SQL, so a number such as x'1
// needs no quoting.
void InsertFire(Database& db, const QStringList& columns, const QVariantList& values)
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    db.ExecuteSQL(QStringLiteral("INSERT INTO [Fire] (%1) VALUES (%2)")
                      .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                  values);
}

TEST(UpgradeFiresTable, ProjectWithoutFiresGetsExactlyItsColumns)
{
    Project p;
    MakeOldFire(p.db, {QStringLiteral("CHAR(12)"), true});
    MakeAgencies(p.db);
    CapturedReports reports;

    ASSERT_TRUE(CreateFiresTable(p.db));

    EXPECT_TRUE(reports.texts.isEmpty());
    // The order counts too, because the vectors are compared element by element. Entries without a
    // third value have size 0, which is what Catalog reports for a type other than VARCHAR.
    const std::vector<CatalogColumn> expected = {
        {QStringLiteral("FireNumber"), QStringLiteral("VARCHAR"), 50},
        {QStringLiteral("Discovery"), QStringLiteral("DATETIME")},
        {QStringLiteral("Contain"), QStringLiteral("DATETIME")},
        {QStringLiteral("StrategyMet"), QStringLiteral("DATETIME")},
        {QStringLiteral("FireName"), QStringLiteral("VARCHAR"), 50},
        {QStringLiteral("TotalAcres"), QStringLiteral("DOUBLE")},
        {QStringLiteral("Latitude"), QStringLiteral("DOUBLE")},
        {QStringLiteral("Longitude"), QStringLiteral("DOUBLE")},
        {QStringLiteral("FORID"), QStringLiteral("VARCHAR"), 40},
        {QStringLiteral("IRWINID"), QStringLiteral("VARCHAR"), 40},
        {QStringLiteral("StatisticalCause"), QStringLiteral("INTEGER")},
        {QStringLiteral("AgencyID"), QStringLiteral("INTEGER")},
        {QStringLiteral("RegionID"), QStringLiteral("INTEGER")},
        {QStringLiteral("UnitID"), QStringLiteral("INTEGER")},
        {QStringLiteral("SubunitID"), QStringLiteral("INTEGER")},
    };
    EXPECT_EQ(Catalog(p.db, QStringLiteral("Fires")), expected);
    EXPECT_EQ(Count(p.db, QStringLiteral("Fires")), 0);
    // SQLite also lists the automatic index of a UNIQUE constraint in sqlite_master, so such a
    // constraint on Fires would fail here as well.
    EXPECT_EQ(Value(p.db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' "
                                         "AND tbl_name = 'Fires'")).toInt(), 0);

    // The agency and its regions come even with no fire to copy.
    EXPECT_EQ(Rows(p.db, QStringLiteral("SELECT AgencyID, Name, Permanent FROM FireAgency "
                                        "WHERE AgencyID > 6")),
              (std::vector<QVariantList>{{7LL, QStringLiteral("GACC"), 1LL}}));
    // The order of the names fixes the ids: AICC gets 61, the first after the 60 regions of
    // MakeAgencies, and SWCC gets 70. The new agency is 7 because MakeAgencies stops at 6.
    const char* const names[] = {"AICC", "EACC", "GBCC", "NRCC", "NWCC",
                                 "ONCC", "OSCC", "RMCC", "SACC", "SWCC"};
    std::vector<QVariantList> regions;
    for (int i = 0; i < 10; ++i)
        regions.push_back({61LL + i, 7LL, QString::fromLatin1(names[i])});
    EXPECT_EQ(Rows(p.db, QStringLiteral("SELECT RegionID, AgencyID, Name FROM FireRegions "
                                        "WHERE RegionID > 60 ORDER BY rowid")),
              regions);
}

// One Fire record and the Fires values it must turn into. An empty QVariant for latitude or
// longitude means that the column must be NULL.
struct MappingCase
{
    const char* what;
    QStringList columns; // of the Fire row
    QVariantList values;
    QVariant fireNumber; // of the Fires row
    QVariant latitude;
    QVariant longitude;
};

TEST(UpgradeFiresTable, CopiesEachRecordByTheMapping)
{
    // The new number is date-agency-region-unit-subunit-number. A missing date becomes 00000 and
    // any other missing part becomes 0, so the full record, which has no SubunitID, gives
    // 20040704-1-3-12-0-A123. Degrees, minutes and seconds become one decimal value: 45, 30, 36 is
    // 45 + 0.5 + 0.01 = 45.51, and 114, 15, 0 is 114.25, with no change of sign.
    const std::vector<MappingCase> cases = {
        {"full record", {"FireNumber", "Discovery", "AgencyID", "RegionID", "UnitID", "LatDD",
                         "LatMM", "LatSS", "LonDD", "LonMM", "LonSS"},
         {"A123", "2004-07-04 14:30:00", 1, 3, 12, 45, 30, 36, 114, 15, 0},
         "20040704-1-3-12-0-A123", (30 / 60.0 + 45) + 36 / 3600.0, (15 / 60.0 + 114) + 0.0},
        {"no date, no number", {"AgencyID", "RegionID", "UnitID", "SubunitID"}, {2, 5, 40, 7},
         "00000-2-5-40-7-0", QVariant(), QVariant()},
        {"missing minutes count as 0", {"FireNumber", "LatDD", "LatSS", "LonDD", "LonMM"},
         {"B7", 45, 36, 114, 30}, "00000-0-0-0-0-B7", 45 + 36 / 3600.0, 114.5},
        {"latitude alone gives no position", {"FireNumber", "LatDD", "LatMM", "LatSS"},
         {"C1", 45, 1, 2}, "00000-0-0-0-0-C1", QVariant(), QVariant()},
        {"number kept as stored", {"FireNumber", "Discovery"}, {"x'1", "1999-12-31 00:00:00"},
         "19991231-0-0-0-0-x'1", QVariant(), QVariant()},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new project for each case keeps Fires at exactly one row, which the ASSERT below
        // relies on before rows[0] is read.
        Project p;
        MakeOldFire(p.db, {QStringLiteral("CHAR(12)"), true});
        MakeAgencies(p.db);
        InsertFire(p.db, c.columns, c.values);

        ASSERT_TRUE(CreateFiresTable(p.db));

        const std::vector<QVariantList> rows =
            Rows(p.db, QStringLiteral("SELECT FireNumber, Latitude, Longitude, TotalAcres, FORID, "
                                      "IRWINID FROM Fires"));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0], c.fireNumber);
        EXPECT_EQ(rows[0][1].isNull(), c.latitude.isNull());
        if (!c.latitude.isNull()) {
            EXPECT_DOUBLE_EQ(rows[0][1].toDouble(), c.latitude.toDouble());
        }
        EXPECT_EQ(rows[0][2].isNull(), c.longitude.isNull());
        if (!c.longitude.isNull()) {
            EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), c.longitude.toDouble());
        }
        EXPECT_TRUE(rows[0][3].isNull()); // missing acres stay missing, not 0
        EXPECT_TRUE(rows[0][4].isNull());
        EXPECT_TRUE(rows[0][5].isNull());
    }
}

TEST(UpgradeFiresTable, EveryOldRecordIsCopiedAndFireIsUntouched)
{
    Project p;
    MakeOldFire(p.db, {QStringLiteral("CHAR(12)"), true});
    MakeAgencies(p.db);
    {
        // One transaction spares SQLite a commit for each of the 400 inserts. The block closes it
        // before CreateFiresTable runs, so the migration does not start inside it.
        Transaction trans(p.db);
        for (int i = 0; i < 400; ++i) {
            // The remainders spread the values over valid ranges: months 1 to 12, days 1 to 28 so
            // that February works too, agencies 1 to 6 and regions 1 to 60. StrategyMet is left
            // NULL and Notes is filled although Fires has no such column, so both a missing value
            // and an uncarried one are present.
            InsertFire(p.db,
                       {"FireID", "FireNumber", "Discovery", "Contain", "StrategyMet", "FireName",
                        "TotalAcres", "StatisticalCause", "AgencyID", "RegionID", "UnitID",
                        "SubunitID", "Notes"},
                       {i, QStringLiteral("N%1").arg(i),
                        QStringLiteral("2003-%1-%2 10:00:00").arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                            .arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                        QStringLiteral("2003-12-31 12:00:00"), QVariant(),
                        QStringLiteral("Name %1").arg(i), i * 0.25, i % 10 + 1, i % 6 + 1, i % 60 + 1,
                        i, i % 3, QStringLiteral("note")});
        }
        trans.Commit();
    }
    const QStringList fireBefore = SchemaText(p.db, QStringLiteral("Fire"));
    // SELECT * takes in the columns that are not carried over, so a change to any of them would
    // show in the comparison after the migration.
    const std::vector<QVariantList> oldRows = Rows(p.db, QStringLiteral("SELECT * FROM Fire"));

    ASSERT_TRUE(CreateFiresTable(p.db));

    EXPECT_EQ(SchemaText(p.db, QStringLiteral("Fire")), fireBefore);
    EXPECT_EQ(Rows(p.db, QStringLiteral("SELECT * FROM Fire")), oldRows);
    // Row by row, in table order: every value that is carried over is there.
    const std::vector<QVariantList> copied = Rows(p.db, QStringLiteral(
        "SELECT Discovery, Contain, StrategyMet, FireName, TotalAcres, StatisticalCause, AgencyID, "
        "RegionID, UnitID, SubunitID FROM Fires ORDER BY rowid"));
    // The old table itself supplies the expected values. FireNumber is left out because the
    // migration rebuilds it. Ordering both sides by rowid pairs the n-th copy with the n-th
    // original, so a copy made in another order fails.
    const std::vector<QVariantList> expected = Rows(p.db, QStringLiteral(
        "SELECT Discovery, Contain, StrategyMet, FireName, TotalAcres, StatisticalCause, AgencyID, "
        "RegionID, UnitID, SubunitID FROM Fire ORDER BY rowid"));
    EXPECT_EQ(copied.size(), 400u);
    EXPECT_EQ(copied, expected);
    // Record 123 worked through: month 123 % 12 + 1 = 4, day 123 % 28 + 1 = 12, agency 123 % 6 + 1
    // = 4, region 123 % 60 + 1 = 4, unit 123, subunit 123 % 3 = 0.
    EXPECT_EQ(Value(p.db, QStringLiteral("SELECT FireNumber FROM Fires WHERE FireName = 'Name 123'")),
              QVariant(QStringLiteral("20030412-4-4-123-0-N123")));
}

TEST(UpgradeFiresTable, ExistingFiresTableFailsAndWritesNothing)
{
    Project p;
    MakeOldFire(p.db, {QStringLiteral("CHAR(12)"), true});
    FillOldFire(p.db, 5);
    MakeAgencies(p.db);
    p.db.ExecuteSQL(QStringLiteral("CREATE TABLE [Fires] ([FireNumber] CHAR(50))"));
    CapturedReports reports;

    EXPECT_FALSE(CreateFiresTable(p.db));

    // The failure comes back as false with a single report and no exception. The counts below are
    // those of the setup: none of the five old records is in Fires, and neither the agency nor a
    // region was added.
    EXPECT_EQ(reports.texts.size(), 1);
    EXPECT_EQ(Count(p.db, QStringLiteral("Fires")), 0);
    EXPECT_EQ(Count(p.db, QStringLiteral("FireAgency")), 6);
    EXPECT_EQ(Count(p.db, QStringLiteral("FireRegions")), 60);
}

TEST(UpgradeFiresTable, FailedMigrationKeepsNothingAndRunsWholeAtTheNextOpen)
{
    Project p;
    MakeOldFire(p.db, {QStringLiteral("CHAR(12)"), true});
    FillOldFire(p.db, 300);
    MakeAgencies(p.db);
    const std::vector<QVariantList> oldRows = Rows(p.db, QStringLiteral("SELECT * FROM Fire"));
    // The ninth region cannot be stored: the copy and the agency are done by then.
    p.db.ExecuteSQL(QStringLiteral("CREATE TRIGGER fail_region BEFORE INSERT ON FireRegions "
                                   "WHEN NEW.Name = 'SACC' BEGIN SELECT RAISE(FAIL, 'disk full'); END"),
                    {});
    CapturedReports reports;

    // RAISE(FAIL) stops the insert but, in SQLite, neither undoes earlier changes nor ends the
    // transaction. The checks below therefore hold only if the work done up to that point is
    // rolled back explicitly.
    EXPECT_FALSE(CreateFiresTable(p.db));

    ASSERT_EQ(reports.texts.size(), 1);
    EXPECT_TRUE(reports.texts[0].contains(QLatin1String("disk full")));
    // A transaction left open would take in the DROP TRIGGER and the second run below.
    EXPECT_FALSE(p.db.InTransaction());
    // Fires is missing again, so the next open's probe fails and the whole
    // migration runs once more.
    EXPECT_FALSE(TableExists(p.db, QStringLiteral("Fires")));
    EXPECT_EQ(Rows(p.db, QStringLiteral("SELECT * FROM Fire")), oldRows);
    EXPECT_EQ(Count(p.db, QStringLiteral("FireAgency")), 6);
    EXPECT_EQ(Count(p.db, QStringLiteral("FireRegions")), 60);

    // With the cause gone, a second call on the same connection plays the part of the next open.
    p.db.ExecuteSQL(QStringLiteral("DROP TRIGGER fail_region"), {});
    EXPECT_TRUE(CreateFiresTable(p.db));

    EXPECT_EQ(Count(p.db, QStringLiteral("Fires")), 300);
    // Exactly one GACC and 60 + 10 regions show that nothing of the first run survived to be
    // doubled by the second.
    EXPECT_EQ(Value(p.db, QStringLiteral("SELECT COUNT(*) FROM FireAgency WHERE Name = 'GACC'")), 1LL);
    EXPECT_EQ(Count(p.db, QStringLiteral("FireRegions")), 70);
}

// A missing Fire table is no error: the call succeeds, Fires is made without records, and the ten
// regions are still added to the 60.
TEST(UpgradeFiresTable, ProjectWithoutOldFireTableGetsAnEmptyFires)
{
    Project p;
    MakeAgencies(p.db);
    EXPECT_TRUE(CreateFiresTable(p.db));
    EXPECT_EQ(Count(p.db, QStringLiteral("Fires")), 0);
    EXPECT_EQ(Count(p.db, QStringLiteral("FireRegions")), 70);
}

} // namespace
