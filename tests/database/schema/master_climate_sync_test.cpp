// The climatology variable catalogue kept in line with the master, and the
// season bins of variables that no longer exist.

#include "master_support.h"

#include "database/schema/ClimateOptionsSync.h"

namespace master_test {
namespace {

// Runs SyncClimateOptionsTable and PurgeOrphanSeasonBins on a small project and a small master,
// both built from SQL text, and compares the tables afterwards. The sync reads the master found
// under m_programDir and changes the project open in m_db; when it succeeds, the project either
// stays as it was or takes the master's rows. The fixture builds both sides before each test, so a
// test edits one of them, makes the call and reads the result. The two tables here belong together
// by VarID, which is why a rebuild has to cover both.
const char kClimateTables[] =
    "CREATE TABLE [vtlClimateOptions] ([Variable Name] CHAR(30),[ShortName] CHAR(20),"
    "[VarID] BYTE,[BinSize] REAL,[OptionType] INTEGER,[Stats Table] YESNO NOT NULL,"
    "[Stats Graph] YESNO NOT NULL,[Daily Freqs] YESNO NOT NULL,[Period Mins] YESNO NOT NULL,"
    "[Period Maxs] YESNO NOT NULL,[Data Count] YESNO NOT NULL,[CriticalPercentile] INTEGER,"
    "[CriticalPercentile2] INTEGER,[Daily List] INTEGER,[FilterValue] DOUBLE);"
    "CREATE TABLE [vtlSeasonBins] ([VarID] BYTE,[Bin1Max] DOUBLE,[Bin2Max] DOUBLE,"
    "[Bin3Max] DOUBLE,[Bin4Max] DOUBLE,[Bin5Max] DOUBLE,[Bin6Max] DOUBLE,[Bin1Min] DOUBLE,"
    "[Bin2Min] DOUBLE,[Bin3Min] DOUBLE,[Bin4Min] DOUBLE,[Bin5Min] DOUBLE,[Bin6Min] DOUBLE);";

// The Temperature row differs from the project's in short name, bin size, percentiles and filter
// value (5.0, 90, 97 and -1 here against 2.0, 80, 95 and 5.0 there), so a row read back shows
// which side it came from. The bins do the same: Bin1Max is 20 here and 1 in the project.
const char kMasterRows[] =
    "INSERT INTO [vtlClimateOptions] VALUES "
    "('Temperature','Temp',1,5.0,0,0,0,0,0,0,0,90,97,0,-1.0);"
    "INSERT INTO [vtlClimateOptions] VALUES ('Precipitation "
    "Amount','Rain',9,0.1,0,0,0,0,0,0,0,90,97,0,-1.0);"
    "INSERT INTO [vtlSeasonBins] VALUES (1,20,40,60,80,100,120,0,20,40,60,80,100);"
    "INSERT INTO [vtlSeasonBins] VALUES (9,0.5,1,1.5,2,2.5,3,0,0.5,1,1.5,2,2.5);";

// The project's copy with every report switch set and a daily list order.
const char kProjectRows[] =
    "INSERT INTO [vtlClimateOptions] VALUES ('Temperature','T',1,2.0,0,1,1,1,1,1,1,80,95,3,5.0);"
    "INSERT INTO [vtlClimateOptions] VALUES ('Precipitation "
    "Amount','Rain',9,0.1,0,1,0,1,0,1,0,90,97,1,-1.0);"
    "INSERT INTO [vtlSeasonBins] VALUES (1,1,2,3,4,5,6,0,1,2,3,4,5);"
    "INSERT INTO [vtlSeasonBins] VALUES (9,1,2,3,4,5,6,0,1,2,3,4,5);";

class ClimateSync : public MasterFixture
{
protected:
    // Both sides get the same columns and differ only in their rows, so unless a test alters a
    // table, the sync has only the data to judge by.
    void SetUp() override
    {
        MasterFixture::SetUp();
        MakeMaster(QLatin1String(kClimateTables) + QLatin1String(kMasterRows));
        Project(QLatin1String(kClimateTables) + QLatin1String(kProjectRows));
    }

    // Opens the master on each call, so the expected rows come from the master as the test left
    // it.
    std::vector<std::string> MasterRows(const char* table)
    {
        Database master;
        master.Open(MasterDatabasePath(m_programDir));
        return TableRows(master, QLatin1String(table));
    }
};

// Variable names and numbers agree, and that is enough: the project's own bin size, percentiles,
// switches and season bins differ from the master's and still cause no rebuild.
TEST_F(ClimateSync, MatchingProjectKeepsItsOptions)
{
    const std::vector<std::string> before = Snapshot(m_db);
    EXPECT_TRUE(SyncClimateOptionsTable(m_db, m_programDir));
    EXPECT_EQ(before, Snapshot(m_db));
}

// One variable whose name differs only in the case of its first letter, or one that is missing,
// replaces every row, including those that still matched.
TEST_F(ClimateSync, RenamedOrMissingVariableRebuildsFromTheMaster)
{
    const char* const changes[] = {
        "UPDATE [vtlClimateOptions] SET [Variable Name] = 'temperature' WHERE [VarID] = 1",
        "DELETE FROM [vtlClimateOptions] WHERE [VarID] = 9",
    };
    int n = 0;
    for (const char* change : changes) {
        SCOPED_TRACE(change);
        // Each change needs a project that has not been synced yet, so each pass works in a new
        // file, p0.vtdb and then p1.vtdb.
        m_db.Close();
        m_db.Open(m_dir.filePath(QStringLiteral("p%1.vtdb").arg(n++)), Database::OpenMode::Create);
        Project(QLatin1String(kClimateTables) + QLatin1String(kProjectRows));
        m_db.ExecuteSQL(QLatin1String(change));

        EXPECT_TRUE(SyncClimateOptionsTable(m_db, m_programDir));

        // Master values; the report switches and the daily list cleared.
        EXPECT_EQ(
            TableRows(m_db, QStringLiteral("vtlClimateOptions")),
            (std::vector<std::string>{
                "QString:Temperature|QString:Temp|qlonglong:1|double:5|qlonglong:0|qlonglong:0|"
                "qlonglong:0|qlonglong:0|qlonglong:0|qlonglong:0|qlonglong:0|qlonglong:90|"
                "qlonglong:97|qlonglong:0|double:-1",
                "QString:Precipitation Amount|QString:Rain|qlonglong:9|double:0.1|"
                "qlonglong:0|qlonglong:0|qlonglong:0|qlonglong:0|qlonglong:0|qlonglong:0|"
                "qlonglong:0|qlonglong:90|qlonglong:97|qlonglong:0|double:-1"}));
        // The change touched only the options table, yet the bins are the master's again: Bin1Max
        // of variable 1 goes from 1 back to 20.
        EXPECT_EQ(TableRows(m_db, QStringLiteral("vtlSeasonBins")), MasterRows("vtlSeasonBins"));
    }
}

// Before the sync the project's two rows add up to 2 for Stats Table and 4 for Daily List; a sum
// of 0 afterwards can only come from rebuilt rows.
TEST_F(ClimateSync, MissingColumnIsAddedWithTheMastersTypeAndForcesARebuild)
{
    // SetUp has already built a master at this path, so it is removed and the new one starts from
    // an empty file.
    QFile::remove(MasterDatabasePath(m_programDir));
    MakeMaster(QLatin1String(kClimateTables) + QLatin1String(kMasterRows) +
               QStringLiteral("ALTER TABLE [vtlClimateOptions] ADD [Units] CHAR(10);"
                              "ALTER TABLE [vtlClimateOptions] ADD [Weight] REAL;"));
    // Another case of a present name still counts as present.
    m_db.ExecuteSQL(QStringLiteral("ALTER TABLE [vtlClimateOptions] ADD [weight] REAL"));

    EXPECT_TRUE(SyncClimateOptionsTable(m_db, m_programDir));

    const auto columns = upgrade_test::Catalog(m_db, QStringLiteral("vtlClimateOptions"));
    // The 15 columns of kClimateTables, the project's own weight and the added Units. Column names
    // ignore case in SQLite, so Weight must not be added beside weight.
    ASSERT_EQ(columns.size(), 17u);
    EXPECT_EQ(columns[15].name, QStringLiteral("weight"));
    EXPECT_EQ(columns[16].name, QStringLiteral("Units"));
    EXPECT_EQ(columns[16].typeName, QStringLiteral("VARCHAR"));
    // Every row matched, yet the added column rebuilt them.
    EXPECT_EQ(ProjectValue(QStringLiteral("SELECT SUM([Stats Table]) + SUM([Daily List]) FROM "
                                          "[vtlClimateOptions]"))
                  .toInt(),
              0);
    EXPECT_EQ(TableRows(m_db, QStringLiteral("vtlSeasonBins")), MasterRows("vtlSeasonBins"));
}

// Variables 46 and 30 are both unknown to the master. 46 has option type 4 and survives the
// rebuild with its switch and its bins; 30 has option type 0 and is dropped. Renaming variable 9
// is what sets off the rebuild.
TEST_F(ClimateSync, RebuildKeepsUserVariables)
{
    Project(QStringLiteral(
        "INSERT INTO [vtlClimateOptions] VALUES ('My "
        "Index','MyIx',46,1.0,4,1,0,0,0,0,0,90,97,0,-1.0);"
        "INSERT INTO [vtlSeasonBins] VALUES (46,1,2,3,4,5,6,0,1,2,3,4,5);"
        "INSERT INTO [vtlClimateOptions] VALUES "
        "('Retired','Old',30,1.0,0,0,0,0,0,0,0,90,97,0,-1.0);"
        "UPDATE [vtlClimateOptions] SET [Variable Name] = 'Rain' WHERE [VarID] = 9;"));

    EXPECT_TRUE(SyncClimateOptionsTable(m_db, m_programDir));

    EXPECT_EQ(TypedRows(m_db, QStringLiteral("SELECT [VarID], [Variable Name], [Stats Table] FROM "
                                             "[vtlClimateOptions] ORDER BY [VarID]")),
              (std::vector<std::string>{"qlonglong:1|QString:Temperature|qlonglong:0",
                                        "qlonglong:9|QString:Precipitation Amount|qlonglong:0",
                                        "qlonglong:46|QString:My Index|qlonglong:1"}));
    EXPECT_EQ(TypedRows(m_db, QStringLiteral("SELECT [VarID], [Bin1Max] FROM [vtlSeasonBins] "
                                             "ORDER BY [VarID]")),
              (std::vector<std::string>{"qlonglong:1|double:20", "qlonglong:9|double:0.5",
                                        "qlonglong:46|double:1"}));
}

// The failure costs the project nothing: one message, a false result and every table as before.
TEST_F(ClimateSync, MissingMasterIsReported)
{
    QFile::remove(MasterDatabasePath(m_programDir));
    const std::vector<std::string> before = Snapshot(m_db);

    EXPECT_FALSE(SyncClimateOptionsTable(m_db, m_programDir));

    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Error: Master Database does not exist:\n" +
                                        MasterDatabasePath(m_programDir).toStdString()}));
    EXPECT_EQ(before, Snapshot(m_db));
}

// The master has a column the project lacks, and the project's table is replaced by a view, which
// ALTER TABLE cannot extend. The sync returns false without a prompt or a report.
TEST_F(ClimateSync, ColumnThatCannotBeAddedEndsTheSync)
{
    QFile::remove(MasterDatabasePath(m_programDir));
    MakeMaster(QLatin1String(kClimateTables) + QLatin1String(kMasterRows) +
               QStringLiteral("ALTER TABLE [vtlClimateOptions] ADD [Extra] INTEGER;"
                              "UPDATE [vtlClimateOptions] SET [Variable Name] = 'Air' "
                              "WHERE [VarID] = 1;"));
    m_db.ExecuteSQL(QStringLiteral("DROP TABLE [vtlClimateOptions]"));
    m_db.ExecuteSQL(QStringLiteral("CREATE VIEW [vtlClimateOptions] AS SELECT 1 AS [VarID]"));

    EXPECT_FALSE(SyncClimateOptionsTable(m_db, m_programDir));
    EXPECT_TRUE(m_prompt.m_shown.empty());
    EXPECT_TRUE(m_reports.texts.isEmpty());
}

TEST_F(ClimateSync, PurgeDropsBinsWithoutAVariable)
{
    // Two kinds of orphan: number 50, which no variable has, and a row whose VarID is NULL. The
    // second needs care in SQL, because NULL NOT IN (...) is not true and a plain test of that
    // kind would keep the row.
    Project(QStringLiteral("INSERT INTO [vtlSeasonBins] VALUES (50,1,2,3,4,5,6,0,1,2,3,4,5);"
                           "INSERT INTO [vtlSeasonBins] ([Bin1Max]) VALUES (7);"));
    PurgeOrphanSeasonBins(m_db);
    EXPECT_EQ(TypedRows(m_db, QStringLiteral("SELECT [VarID] FROM [vtlSeasonBins] ORDER BY rowid")),
              (std::vector<std::string>{"qlonglong:1", "qlonglong:9"}));
}

} // namespace
} // namespace master_test
