// The station catalogue upgrade with the station list from the master, the
// standard time zone of a state, and the pocket card and saved-run column
// upgrades.

#include "master_support.h"

#include "database/schema/RunTableUpgrades.h"
#include "database/schema/SchemaFlags.h"
#include "database/schema/StationCatalogUpgrade.h"

#include <QRegularExpression>

namespace master_test {
namespace {

// The catalogue as older projects have it: no column added since.
const char kOldCatalogue[] =
    "CREATE TABLE [WxStation] ([StationID] CHAR(6),[Name] CHAR(20),[NFDRSFM] CHAR(1),"
    "[Use88] INTEGER,[LatDegrees] REAL,[LonDegrees] REAL,[Elevation] INTEGER,"
    "[ClimateCls] INTEGER,[SlopeCls] INTEGER,[HerbAnnual] INTEGER,[GreenJulian] DATETIME,"
    "[FreezeJulian] DATETIME,[StartGreenHerb] INTEGER,[StartGreenShrub] INTEGER,"
    "[StartKBDI] INTEGER,[Deciduous] INTEGER,[AvgPrecip] REAL,[Start1000] REAL,"
    "[FM1Eq10] INTEGER,[Aspect] CHAR(1),[PsnOnSlope] CHAR(1),[StnType] INTEGER,[Site] INTEGER,"
    "[State] CHAR(2),[County] INTEGER,[ObsAgy] INTEGER,[ObsUnit] CHAR(20),[TolvaRegion] INTEGER)";

// The columns later releases added, in the order the upgrade adds them.
const char kNewerColumns[] =
    ",[UseStick] INTEGER,[UseDormant] INTEGER,[DormantJulian] DATETIME,[RegSchedObs] INTEGER,"
    "[NESDIS_ID] CHAR(8),[WRCC_ID] CHAR(4),[SCM_V] INTEGER,[SCM_W] INTEGER,[SCM_X] INTEGER,"
    "[SCM_Y] INTEGER,[SCM_Z] INTEGER,[MX_Humid_V] YESNO NOT NULL,[MX_Humid_W] YESNO NOT NULL,"
    "[MX_Humid_X] YESNO NOT NULL,[MX_Humid_Y] YESNO NOT NULL,[MX_Humid_Z] YESNO NOT NULL,"
    "[TimeZoneOffset] INTEGER,[KBDIThreshold] INTEGER,[MXD_Override] INTEGER)";

// The current catalogue: the old one with every newer column.
QString CurrentCatalogue(const QString& without = QString())
{
    // The old text ends with the bracket that closes the column list, and the newer columns start
    // with a comma and bring their own closing bracket. Chopping one character therefore lets the
    // two texts join into a single CREATE TABLE statement.
    QString ddl = QLatin1String(kOldCatalogue);
    ddl.chop(1);
    // The current catalogue differs from the old one in a column type as well as in added columns.
    // Without this change the upgrade would still find a latitude to widen, and the tests that
    // expect an untouched schema would fail.
    ddl.replace(QStringLiteral("[LatDegrees] REAL,[LonDegrees] REAL"),
                QStringLiteral("[LatDegrees] DOUBLE,[LonDegrees] DOUBLE"));
    QString newer = QLatin1String(kNewerColumns);
    // The pattern takes the comma before the column, its name and a type written as one word: for
    // NESDIS_ID it removes ",[NESDIS_ID] CHAR(8)" and stops at the next comma. It does not suit a
    // YESNO NOT NULL column, where " NOT NULL" would stay behind, nor the last column, where the
    // closing bracket would go too.
    if (!without.isEmpty())
        newer.remove(QRegularExpression(QStringLiteral(",\\[%1\\] [A-Z0-9()]+").arg(without)));
    return ddl + newer;
}

// Station 040212 is also put into projects by the tests, with other values, so a result shows
// which side won. Station 050405 is in no project and can only arrive by being copied from here.
const char kMasterStations[] =
    "INSERT INTO [WxStation] ([StationID],[Name],[NFDRSFM],[LatDegrees],[LonDegrees],[State],"
    "[GreenJulian],[FreezeJulian],[WRCC_ID],[RegSchedObs],[NESDIS_ID],[UseStick],[SCM_V],"
    "[TimeZoneOffset]) VALUES ('040212','Pine Ridge','G',38.9,-120.55,'CA',"
    "'2008-04-15 13:00:00','2008-11-01 13:00:00','CPIN',14,'NES00001',1,50,-8);"
    "INSERT INTO [WxStation] ([StationID],[Name],[NFDRSFM],[LatDegrees],[LonDegrees],[State],"
    "[GreenJulian],[FreezeJulian],[WRCC_ID],[RegSchedObs],[NESDIS_ID],[UseStick],[SCM_V],"
    "[TimeZoneOffset]) VALUES ('050405','Granite','Y',39.55,-105.95,'CO',"
    "'2008-05-20 13:00:00','2008-09-30 13:00:00','CGRF',13,'NES00002',1,50,-7);";

// Each test starts with an empty project and no master file. A test that needs the master's
// stations calls MakeStationMaster before the upgrade, and one that leaves it out runs against a
// program folder without a master.
class StationUpgrade : public MasterFixture
{
protected:
    void MakeStationMaster()
    {
        MakeMaster(CurrentCatalogue() + QLatin1Char(';') + QLatin1String(kMasterStations));
    }

    // Gives one string for each matching row, its cells as "type:text" joined by a bar, so a
    // single station compares with a vector of one string. A station that is absent gives an empty
    // vector and fails that comparison.
    std::vector<std::string> Station(const char* id, const char* columns)
    {
        return TypedRows(m_db, QStringLiteral("SELECT %1 FROM [WxStation] WHERE [StationID] = '%2'")
                                   .arg(QLatin1String(columns), QLatin1String(id)));
    }

    SchemaFlags m_flags;
};

TEST_F(StationUpgrade, OldCatalogueGetsColumnsStationsAndDefaults)
{
    MakeStationMaster();
    // The first station is also in the master but has its own name and latitude, 38.91 against
    // 38.9, with a null and an unreadable date to repair. The second is unknown to the master, so
    // its new values can only come from defaults.
    Project(QLatin1String(kOldCatalogue) +
            QStringLiteral(
                ";INSERT INTO [WxStation] ([StationID],[Name],[State],[LatDegrees],[GreenJulian],"
                "[FreezeJulian]) VALUES ('040212','Our Pine','CA',38.91,NULL,'not a date');"
                "INSERT INTO [WxStation] ([StationID],[Name],[State],[GreenJulian],[FreezeJulian]) "
                "VALUES ('480101','Texan','TX','2008-03-01 13:00:00','2008-12-01 13:00:00');"));

    UpgradeWxStationTable(m_db, m_flags, m_programDir, true);

    EXPECT_TRUE(m_flags.m_bUpgraded);
    const auto columns = upgrade_test::Catalog(m_db, QStringLiteral("WxStation"));
    // The old catalogue has 28 columns and the upgrade adds 19, which makes 47.
    ASSERT_EQ(columns.size(), 47u);
    // Positions 4 and 5, counted from 0, are latitude and longitude. They were declared REAL, and
    // widening has to leave them in their old places.
    EXPECT_EQ(columns[4].typeName, QStringLiteral("DOUBLE"));
    EXPECT_EQ(columns[5].typeName, QStringLiteral("DOUBLE"));
    // The project's own latitude must survive both the change of type and the copying from the
    // master, which holds 38.9 for this station.
    EXPECT_EQ(ProjectValue(QStringLiteral("SELECT [LatDegrees] FROM [WxStation] WHERE "
                                          "[StationID] = '040212'"))
                  .toDouble(),
              38.91);

    // The master gives both stations SCM_V 50 and UseStick 1, yet the expected rows hold 108 and
    // NULL. So these two columns are not carried over from the master, while the ids, the
    // observation hour and the offset are.
    const char* const checked =
        "[Name],[WRCC_ID],[RegSchedObs],[NESDIS_ID],[GreenJulian],[FreezeJulian],[SCM_V],"
        "[SCM_Z],[MX_Humid_V],[MX_Humid_Z],[TimeZoneOffset],[KBDIThreshold],[UseStick]";
    // In both: the project's values, the ids that were added, the defaults.
    EXPECT_EQ(Station("040212", checked),
              std::vector<std::string>{
                  "QString:Our Pine|QString:CPIN|qlonglong:14|QString:NES00001|"
                  "QString:2008-01-01 13:00:00|QString:2008-12-31 13:00:00|qlonglong:108|"
                  "qlonglong:19|qlonglong:1|qlonglong:1|qlonglong:-8|qlonglong:100|NULL"});
    // Only in the master: its values, then the defaults where it had none.
    EXPECT_EQ(Station("050405", checked),
              std::vector<std::string>{
                  "QString:Granite|QString:CGRF|qlonglong:13|QString:NES00002|"
                  "QString:2008-05-20 13:00:00|QString:2008-09-30 13:00:00|qlonglong:108|"
                  "qlonglong:19|qlonglong:1|qlonglong:1|qlonglong:-7|qlonglong:100|NULL"});
    // Not in the master; Texas is Central.
    EXPECT_EQ(Station("480101", "[RegSchedObs],[TimeZoneOffset]"),
              std::vector<std::string>{"qlonglong:13|qlonglong:-6"});
    EXPECT_TRUE(m_prompt.m_shown.empty());
}

TEST_F(StationUpgrade, CurrentCatalogueIsOnlyRepaired)
{
    // The SCM values run from V to Z as 300, 1, 0, 301 and null, which puts one on each end of the
    // accepted range, one just past each end and one missing. The offset 3 is not California's -8,
    // so a recomputed offset would show.
    Project(CurrentCatalogue() +
            QStringLiteral(
                ";INSERT INTO [WxStation] "
                "([StationID],[State],[GreenJulian],[FreezeJulian],[RegSchedObs],"
                "[SCM_V],[SCM_W],[SCM_X],[SCM_Y],[SCM_Z],[MX_Humid_V],[MX_Humid_W],[MX_Humid_X],"
                "[MX_Humid_Y],[MX_Humid_Z],[TimeZoneOffset],[KBDIThreshold]) VALUES "
                "('000001','CA',NULL,'2008-10-01 13:00:00',11,300,1,0,301,NULL,0,0,0,0,0,3,50)"));
    const QStringList schemaBefore = upgrade_test::SchemaText(m_db, QStringLiteral("WxStation"));

    // No master is needed: nothing was missing.
    UpgradeWxStationTable(m_db, m_flags, m_programDir, true);

    // Repairing values in rows does not count as an upgrade: the flag stays false although the
    // green date and three SCM values change.
    EXPECT_FALSE(m_flags.m_bUpgraded);
    EXPECT_EQ(schemaBefore, upgrade_test::SchemaText(m_db, QStringLiteral("WxStation")));
    // 300 and 1 stay; 0, 301 and null take their model's value; the offset,
    // threshold and humid switches that are there stay.
    EXPECT_EQ(Station("000001", "[GreenJulian],[FreezeJulian],[RegSchedObs],[SCM_V],[SCM_W],"
                                "[SCM_X],[SCM_Y],[SCM_Z],[MX_Humid_V],[TimeZoneOffset],"
                                "[KBDIThreshold]"),
              std::vector<std::string>{
                  "QString:2008-01-01 13:00:00|QString:2008-10-01 13:00:00|qlonglong:11|"
                  "qlonglong:300|qlonglong:1|qlonglong:104|qlonglong:5|qlonglong:19|"
                  "qlonglong:0|qlonglong:3|qlonglong:50"});
    EXPECT_TRUE(m_prompt.m_shown.empty());
}

TEST_F(StationUpgrade, MissingNesdisIdBringsOnlyThatAndNewStations)
{
    MakeStationMaster();
    // Every column but NESDIS_ID is there, and the row holds its own WRCC_ID and hour, OURS and
    // 12, where the master has CPIN and 14. If the upgrade copied more than the missing column,
    // one of these would change.
    Project(
        CurrentCatalogue(QStringLiteral("NESDIS_ID")) +
        QStringLiteral(
            ";INSERT INTO [WxStation] ([StationID],[Name],[WRCC_ID],[RegSchedObs],[GreenJulian],"
            "[FreezeJulian],[SCM_V],[SCM_W],[SCM_X],[SCM_Y],[SCM_Z],[TimeZoneOffset],["
            "KBDIThreshold])"
            " VALUES ('040212','Ours','OURS',12,'2008-04-01 13:00:00','2008-11-01 13:00:00',"
            "108,62,104,5,19,-8,100)"));

    UpgradeWxStationTable(m_db, m_flags, m_programDir, false);

    EXPECT_TRUE(m_flags.m_bUpgraded);
    EXPECT_EQ(Station("040212", "[Name],[WRCC_ID],[RegSchedObs],[NESDIS_ID]"),
              std::vector<std::string>{"QString:Ours|QString:OURS|qlonglong:12|QString:NES00001"});
    // One missing column is enough for the master to be read for whole stations too, so Granite
    // arrives with its name and both ids.
    EXPECT_EQ(Station("050405", "[Name],[WRCC_ID],[NESDIS_ID]"),
              std::vector<std::string>{"QString:Granite|QString:CGRF|QString:NES00002"});
}

TEST_F(StationUpgrade, MissingMasterAddsColumnsButNoValues)
{
    Project(
        QLatin1String(kOldCatalogue) +
        QStringLiteral(";INSERT INTO [WxStation] ([StationID],[State]) VALUES ('040212','CA')"));

    UpgradeWxStationTable(m_db, m_flags, m_programDir, false);

    // The failure is reported through the prompt and the call still returns. The text includes the
    // full path, so it is built from the program folder of this test.
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Error: Master Database does not exist:\n" +
                                        MasterDatabasePath(m_programDir).toStdString()}));
    // The columns are added even though the master cannot be read, so all 47 are there after the
    // failed copy.
    EXPECT_EQ(upgrade_test::Catalog(m_db, QStringLiteral("WxStation")).size(), 47u);
    // The green date is null as well: when the master is missing, this run also leaves out the
    // repairs that otherwise follow.
    EXPECT_EQ(Station("040212", "[GreenJulian],[TimeZoneOffset],[KBDIThreshold]"),
              std::vector<std::string>{"NULL|NULL|NULL"});

    // The next open copies nothing and fills only what is repaired on every
    // open: the offset and threshold columns are no longer missing.
    UpgradeWxStationTable(m_db, m_flags, m_programDir, false);
    // Messages pile up over the whole test, so a count of 1 means the second call added none. It
    // finds no column missing and does not ask for the master again.
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Station("040212", "[GreenJulian],[SCM_V],[TimeZoneOffset],[KBDIThreshold]"),
              std::vector<std::string>{"QString:2008-01-01 13:00:00|qlonglong:108|NULL|NULL"});
}

TEST_F(StationUpgrade, LatitudeIsWidenedOnlyWhenNotDouble)
{
    struct Case
    {
        // The text includes the trailing comma because it replaces "[LatDegrees] DOUBLE," as a
        // whole. An empty one then removes the column and still leaves a valid list.
        const char* declaration; // of LatDegrees, "" for none
        const char* typeAfter;   // "" for no column
    };
    const Case cases[] = {
        {"[LatDegrees] REAL,", "DOUBLE"}, {"[LatDegrees] DOUBLE,", "DOUBLE"}, {"", ""}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration);
        // Each case needs a database of its own, since WxStation already exists in the one before.
        // The helpers all work on m_db, so it is reopened on a new file: p0, p1, then p2.
        m_db.Close();
        m_db.Open(m_dir.filePath(QStringLiteral("p%1.vtdb").arg(n++)), Database::OpenMode::Create);
        QString ddl = CurrentCatalogue();
        ddl.replace(QStringLiteral("[LatDegrees] DOUBLE,"), QLatin1String(c.declaration));
        Project(ddl);
        const QStringList before = upgrade_test::SchemaText(m_db, QStringLiteral("WxStation"));
        // Fresh flags for each case, because the first one sets m_bUpgraded and the later ones
        // expect it to be false.
        SchemaFlags flags;

        // An exception is accepted only in the case without the column. In the other two the check
        // inside the handler fails the test.
        try {
            UpgradeWxStationTable(m_db, flags, m_programDir, false);
        } catch (const DbException&) {
            // Without the column the catalogue recordset cannot bind it.
            EXPECT_EQ(std::string(c.typeAfter), "");
        }

        // Stays empty when no column has that name, which matches the "" of the third case.
        QString typeAfter;
        for (const auto& column : upgrade_test::Catalog(m_db, QStringLiteral("WxStation"))) {
            if (column.name == QLatin1String("LatDegrees"))
                typeAfter = column.typeName;
        }
        EXPECT_EQ(typeAfter.toStdString(), c.typeAfter);
        // Only the REAL declaration calls for widening, so only that case may set the flag. The
        // other two must also leave the schema text exactly as it was.
        EXPECT_EQ(flags.m_bUpgraded, std::string(c.declaration).find("REAL") != std::string::npos);
        if (!flags.m_bUpgraded) {
            EXPECT_EQ(before, upgrade_test::SchemaText(m_db, QStringLiteral("WxStation")));
        }
    }
}

TEST(StateTimeZone, StandardZoneOfMostOfTheState)
{
    // The second and third entries show that letter case and surrounding blanks do not matter.
    // States that lie in two zones, such as TN, ID and TX, give a single one, and an unknown or
    // empty state gives an empty text.
    const struct
    {
        const char* state;
        const char* zone;
    } cases[] = {{"CA", "PST"}, {"ca", "PST"},  {" CO ", "MST"}, {"AZ", "MST"},  {"TX", "CST"},
                 {"TN", "CST"}, {"IN", "EST"},  {"ID", "MST"},   {"AK", "AKST"}, {"HI", "HST"},
                 {"PR", "AST"}, {"GU", "CHST"}, {"ZZ", ""},      {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(StandardTimeZoneOfState(QLatin1String(c.state)).toStdString(), c.zone) << c.state;
}

// ------------------------------------------------- pocket card and saved runs

TEST_F(StationUpgrade, PocketCardKeepsItsStationAsTheKey)
{
    Project(QStringLiteral(
        "CREATE TABLE [vtlPocketCard] ([StationID] CHAR(6),[FireDangerArea] CHAR(30),"
        "[Index] CHAR(50),CONSTRAINT PrimaryKey PRIMARY KEY ([StationID]));"
        "INSERT INTO [vtlPocketCard] VALUES ('040212','Area A','Burning Index');"
        "INSERT INTO [vtlPocketCard] VALUES ('050405','Area B','Burning Index');"));

    UpgradePocketCardTable(m_db);

    std::vector<std::string> names;
    for (const auto& column : upgrade_test::Catalog(m_db, QStringLiteral("vtlPocketCard")))
        names.push_back(column.name.toStdString());
    // StationID is gone from the front. Its column now stands third as SIG/Station, behind the two
    // that were kept, and seven new ones follow.
    EXPECT_EQ(names, (std::vector<std::string>{"FireDangerArea", "Index", "SIG/Station", "pcRyVal",
                                               "pcGyVal", "pcYVal", "ExtraVar", "CP", "NWCGStd",
                                               "RespAgency"}));
    // Reading the station together with its area shows that each value stayed with its own row
    // when the column moved, and that the rows kept their order.
    EXPECT_EQ(TypedRows(m_db, QStringLiteral("SELECT [SIG/Station], [FireDangerArea] FROM "
                                             "[vtlPocketCard] ORDER BY rowid")),
              (std::vector<std::string>{"QString:040212|QString:Area A",
                                        "QString:050405|QString:Area B"}));

    // The snapshot holds the schema and all rows, so a second upgrade that rebuilt the table
    // differently, added a column again or lost a row would show here.
    const std::vector<std::string> after = Snapshot(m_db);
    UpgradePocketCardTable(m_db);
    EXPECT_EQ(after, Snapshot(m_db));
}

TEST_F(StationUpgrade, RunTablesGetTheirMissingColumns)
{
    // Each table lacks only its newest columns. The station table already has the ids and the SCM
    // values, so that only the five humid switches remain to be added.
    Project(QStringLiteral(
        "CREATE TABLE [vtlRuns] ([runID] INTEGER,[CreatedOn] CHAR(20),[LastRun] CHAR(20),"
        "[Description] CHAR(120));"
        "CREATE TABLE [vtlRunClimateOptions] ([runID] INTEGER,[VarID] INTEGER);"
        "CREATE TABLE [vtlRunWxStation] ([runID] INTEGER,[StationID] CHAR(6),[WRCC_ID] CHAR(4),"
        "[UseStick] INTEGER,[UseDormant] INTEGER,[DormantJulian] DATETIME,[RegSchedObs] INTEGER,"
        "[NESDIS_ID] CHAR(8),[SCM_V] INTEGER,[SCM_W] INTEGER,[SCM_X] INTEGER,[SCM_Y] INTEGER,"
        "[SCM_Z] INTEGER);"));

    UpgradeRunsTable(m_db);
    UpgradeRunClimateOptionsTable(m_db);
    UpgradeRunWxStationTable(m_db);

    // Names and declared types of the last columns in table order, which checks that new columns
    // go to the end and in which order. The table must have at least that many columns.
    const auto last = [&](const char* table, int count) {
        std::vector<std::string> out;
        const auto columns = upgrade_test::Catalog(m_db, QLatin1String(table));
        for (size_t i = columns.size() - count; i < columns.size(); ++i)
            out.push_back(columns[i].name.toStdString() + ' ' + columns[i].typeName.toStdString());
        return out;
    };
    EXPECT_EQ(last("vtlRuns", 1), std::vector<std::string>{"BatchInc INTEGER"});
    EXPECT_EQ(last("vtlRunClimateOptions", 1), std::vector<std::string>{"FilterValue DOUBLE"});
    // The 13 columns created above and the five switches make 18, so none was added twice.
    EXPECT_EQ(upgrade_test::Catalog(m_db, QStringLiteral("vtlRunWxStation")).size(), 18u);
    EXPECT_EQ(last("vtlRunWxStation", 5),
              (std::vector<std::string>{"MX_Humid_V BIT", "MX_Humid_W BIT", "MX_Humid_X BIT",
                                        "MX_Humid_Y BIT", "MX_Humid_Z BIT"}));
}

TEST_F(StationUpgrade, RunPocketCardTableIsCreatedOnce)
{
    EXPECT_TRUE(CreateRunPocketCardTable(m_db));
    EXPECT_EQ(upgrade_test::Catalog(m_db, QStringLiteral("vtlRunPocketCard")).size(), 33u);
    EXPECT_TRUE(m_reports.texts.isEmpty());

    // A second call finds the table there, returns false and leaves one database error report. The
    // list was empty after the first call, so that report comes from this one.
    EXPECT_FALSE(CreateRunPocketCardTable(m_db));
    EXPECT_EQ(m_reports.texts.size(), 1);
}

} // namespace
} // namespace master_test
