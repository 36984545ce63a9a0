/*
 * Checks the two staging tables, vtlTempWx and vtlTempFire, through the create and exists
 * functions of each. Cases() pairs every table with its functions and expected columns, and two of
 * the tests loop over it, so a table added there goes through the same checks. Creating is
 * expected to report a failure and not throw, and to leave a table that is already there as it
 * was. The exists functions are expected to answer whether the table can be read, not merely
 * whether its name is known.
 */
#include "database/schema/StagingTables.h"

#include "upgrade_support.h"

using namespace upgrade_test;

namespace {

// Builds the expected entry of a text column, which the catalogue shows as VARCHAR with its length
// in characters.
CatalogColumn Text(const char* name, long size) { return {QString::fromLatin1(name), QStringLiteral("VARCHAR"), size}; }
// Builds the entry of any other column. Size is 0 because Catalog drops the precision of types
// other than VARCHAR.
CatalogColumn Of(const char* name, const char* type) { return {QString::fromLatin1(name), QString::fromLatin1(type), 0}; }

// One staging table with the functions that make and find it, held as plain function pointers. The
// columns are listed in table order, since they are compared as a sequence.
struct StagingCase
{
    const char* table;
    void (*create)(Database&);
    bool (*exists)(Database&);
    std::vector<CatalogColumn> columns;
};

const std::vector<StagingCase>& Cases()
{
    // Built once, at the first call, and handed out by reference, so each call gives the same
    // elements at the same addresses. The test that tells one table from the other by address
    // depends on this.
    static const std::vector<StagingCase> cases = {
        {"vtlTempWx", CreateTempWxTable, TempWxTableExists,
         {Text("StationID", 6), Of("ObsDate", "DATETIME"), Text("ObsType", 1),
          Of("UserWX", "INTEGER"), Of("SOW", "INTEGER"), Of("Temp", "INTEGER"),
          Of("RH", "INTEGER"), Of("WDir", "INTEGER"), Of("WS", "INTEGER"), Of("OMC10", "REAL"),
          Of("OMCWood", "REAL"), Of("OMCWoodDate", "DATETIME"), Of("TmpMax", "INTEGER"),
          Of("TmpMin", "INTEGER"), Of("RHMax", "INTEGER"), Of("RHMin", "INTEGER"),
          Of("PPTDUR", "INTEGER"), Of("PPTAMT", "REAL"), Of("Season", "INTEGER"),
          Of("GreenHerb", "INTEGER"), Of("GreenShrub", "INTEGER"), Of("MC1", "REAL"),
          Of("MC10", "REAL"), Of("MC100", "REAL"), Of("MC1000", "REAL"), Of("X1000", "REAL"),
          Of("MCHerb", "REAL"), Of("MCWood", "REAL"), Of("GREN", "INTEGER"),
          Of("HStage", "INTEGER"), Of("ROS", "REAL"), Of("ERC", "REAL"), Of("BI", "INTEGER"),
          Of("FIL", "INTEGER"), Of("CORCT2", "INTEGER"), Of("SolarRadiation", "INTEGER"),
          Of("WetFlag", "INTEGER"), Of("GustDir", "INTEGER"), Of("GustSpd", "INTEGER"),
          Of("HourlyPrecip", "REAL"), Of("SR_SOW", "INTEGER"), Of("SR_WetFlag", "INTEGER"),
          Of("SnowFlag", "INTEGER"), Of("Hour", "INTEGER"), Of("DailyObs", "INTEGER"),
          Of("FM_1", "REAL"), Of("FM_10", "REAL"), Of("FM_100", "REAL"), Of("FM_1000", "REAL"),
          Of("FuelTemperature", "REAL")}},
        {"vtlTempFire", CreateTempFireTable, TempFireTableExists,
         {Text("FireNumber", 50), Of("Discovery", "DATETIME"), Of("Contain", "DATETIME"),
          Of("StrategyMet", "DATETIME"), Text("FireName", 50), Of("TotalAcres", "DOUBLE"),
          Of("Latitude", "DOUBLE"), Of("Longitude", "DOUBLE"), Text("FORID", 40),
          Text("IRWINID", 40), Of("StatisticalCause", "INTEGER"), Of("AgencyID", "INTEGER"),
          Of("RegionID", "INTEGER"), Of("UnitID", "INTEGER"), Of("SubunitID", "INTEGER")}},
    };
    return cases;
}

TEST(UpgradeStagingTables, CreatesEachTableEmptyWithExactlyItsColumns)
{
    for (const StagingCase& c : Cases()) {
        SCOPED_TRACE(c.table);
        Project p;
        CapturedReports reports;
        // Asked before creating as well, so an exists function that simply said yes would fail.
        EXPECT_FALSE(c.exists(p.db));

        c.create(p.db);

        EXPECT_TRUE(reports.texts.isEmpty()) << reports.texts.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(c.exists(p.db));
        EXPECT_EQ(Catalog(p.db, QString::fromLatin1(c.table)), c.columns);
        EXPECT_EQ(Count(p.db, QString::fromLatin1(c.table)), 0);
        // No key, no index.
        EXPECT_EQ(Value(p.db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = "
                                             "'index' AND tbl_name = '%1'").arg(c.table)).toInt(), 0);
        // The other staging table is not touched.
        for (const StagingCase& other : Cases()) {
            // Compares addresses, not contents: both loops walk the one static vector, so the same
            // table has the same address in each.
            if (&other != &c) {
                EXPECT_FALSE(other.exists(p.db)) << other.table;
            }
        }
    }
}

TEST(UpgradeStagingTables, WeatherStagingRowNeedsAnObservationDate)
{
    Project p;
    CreateTempWxTable(p.db);
    // The row lacks only the date, and the same station with a date is accepted below, so it is
    // the missing ObsDate that stops it. The final count of 1 shows that the refused row left
    // nothing behind.
    EXPECT_THROW(p.db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlTempWx] ([StationID]) VALUES (?)"),
                                 {QStringLiteral("021207")}),
                 DbException);
    p.db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlTempWx] ([StationID],[ObsDate]) VALUES (?,?)"),
                    {QStringLiteral("021207"), QStringLiteral("2004-07-01 13:00:00")});
    EXPECT_EQ(Count(p.db, QStringLiteral("vtlTempWx")), 1);
}

TEST(UpgradeStagingTables, LeftoverTableIsFoundAndCreatingAgainKeepsItsRows)
{
    // Both tables get one row before the second create, so a create that dropped and rebuilt the
    // table would show as a count of 0.
    Project p;
    CreateTempWxTable(p.db);
    CreateTempFireTable(p.db);
    p.db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlTempWx] ([StationID],[ObsDate]) VALUES (?,?)"),
                    {QStringLiteral("021207"), QStringLiteral("2004-07-01 13:00:00")});
    p.db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlTempFire] ([FireNumber]) VALUES (?)"),
                    {QStringLiteral("A1")});

    for (const StagingCase& c : Cases()) {
        SCOPED_TRACE(c.table);
        EXPECT_TRUE(c.exists(p.db));
        // Made anew for each table, so the count of reports starts at zero in each round.
        CapturedReports reports;
        // The error must stay inside the create function: it reaches the test as one reported
        // text, while an exception would end the test here.
        c.create(p.db);
        EXPECT_EQ(reports.texts.size(), 1); // the failed statement is shown
        EXPECT_EQ(Count(p.db, QString::fromLatin1(c.table)), 1);
        EXPECT_EQ(Catalog(p.db, QString::fromLatin1(c.table)), c.columns);
    }
}

TEST(UpgradeStagingTables, TableThatCannotBeOpenedCountsAsMissing)
{
    Project p;
    p.db.ExecuteSQL(QStringLiteral("CREATE TABLE [gone] ([a] INTEGER)"));
    // The view keeps the name vtlTempFire in the schema, but once its table is dropped below,
    // SQLite cannot run a query on it. An exists function that only looked up the name could take
    // it for present; the expected answer is false, without an exception.
    p.db.ExecuteSQL(QStringLiteral("CREATE VIEW vtlTempFire AS SELECT a FROM gone"), {});
    p.db.ExecuteSQL(QStringLiteral("DROP TABLE [gone]"));
    EXPECT_FALSE(TempFireTableExists(p.db));
}

} // namespace
