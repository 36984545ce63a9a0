/*
 * Checks the upgrade of the weather observation table and the pass that flags daily observations,
 * both against tables built inside the test. A typical test makes WXObs with MakeWxObs, leaving
 * out or altering columns to get an older form, fills it, calls UpgradeWxObsTable with fresh
 * SchemaFlags and then compares catalogue, rows, indexes and flags. kBase and kLater feed both the
 * CREATE TABLE text and the expected catalogue, so an edit to them moves both sides at once. The
 * tests of the pass also need the station table, and Hour must be set before FlagDailyObservations
 * runs.
 */
#include "database/schema/WxObsTable.h"

#include "database/schema/SchemaFlags.h"
#include "upgrade_support.h"

#include <map>
#include <set>

using namespace upgrade_test;

namespace {

// One column under two type names: the one it is declared with and the one the catalogue reports.
// They differ for aliases, so CHAR(6) is listed as VARCHAR and SHORT as SMALLINT.
struct WxColumn
{
    const char* name;
    const char* accessType;
    const char* typeName; // as the catalogue shows it
};

// The 35 columns every weather table has, then the 15 later ones.
const std::vector<WxColumn> kBase = {
    {"StationID", "CHAR(6)", "VARCHAR"}, {"ObsDate", "DATETIME", "DATETIME"},
    {"ObsType", "CHAR(1)", "VARCHAR"}, {"UserWX", "INTEGER", "INTEGER"},
    {"SOW", "INTEGER", "INTEGER"}, {"Temp", "INTEGER", "INTEGER"}, {"RH", "INTEGER", "INTEGER"},
    {"WDir", "INTEGER", "INTEGER"}, {"WS", "INTEGER", "INTEGER"}, {"OMC10", "REAL", "REAL"},
    {"OMCWood", "REAL", "REAL"}, {"OMCWoodDate", "DATETIME", "DATETIME"},
    {"TmpMax", "INTEGER", "INTEGER"}, {"TmpMin", "INTEGER", "INTEGER"},
    {"RHMax", "INTEGER", "INTEGER"}, {"RHMin", "INTEGER", "INTEGER"},
    {"PPTDUR", "INTEGER", "INTEGER"}, {"PPTAMT", "REAL", "REAL"}, {"Season", "INTEGER", "INTEGER"},
    {"GreenHerb", "INTEGER", "INTEGER"}, {"GreenShrub", "INTEGER", "INTEGER"},
    {"MC1", "REAL", "REAL"}, {"MC10", "REAL", "REAL"}, {"MC100", "REAL", "REAL"},
    {"MC1000", "REAL", "REAL"}, {"X1000", "REAL", "REAL"}, {"MCHerb", "REAL", "REAL"},
    {"MCWood", "REAL", "REAL"}, {"GREN", "INTEGER", "INTEGER"}, {"HStage", "INTEGER", "INTEGER"},
    {"ROS", "REAL", "REAL"}, {"ERC", "REAL", "REAL"}, {"BI", "INTEGER", "INTEGER"},
    {"FIL", "INTEGER", "INTEGER"}, {"CORCT2", "INTEGER", "INTEGER"}};
// The order counts: the catalogue comparisons expect missing columns to be appended in exactly
// this sequence. Together with the 35 base columns these make the 50 that the FM_1000 test
// asserts.
const std::vector<WxColumn> kLater = {
    {"SolarRadiation", "INTEGER", "INTEGER"}, {"WetFlag", "INTEGER", "INTEGER"},
    {"GustDir", "INTEGER", "INTEGER"}, {"GustSpd", "INTEGER", "INTEGER"},
    {"HourlyPrecip", "REAL", "REAL"}, {"SR_SOW", "INTEGER", "INTEGER"},
    {"SR_WetFlag", "INTEGER", "INTEGER"}, {"SnowFlag", "INTEGER", "INTEGER"},
    {"Hour", "INTEGER", "INTEGER"}, {"DailyObs", "SHORT", "SMALLINT"},
    {"FM_1", "REAL", "REAL"}, {"FM_10", "REAL", "REAL"}, {"FM_100", "REAL", "REAL"},
    {"FM_1000", "REAL", "REAL"}, {"FuelTemperature", "REAL", "REAL"}};

// WXObs with the base columns and the later ones not left out; a column's
// Access type may be replaced, or its name written otherwise.
void MakeWxObs(Database& db, const std::set<QString>& omit = {},
               const std::map<QString, QString>& types = {},
               const std::map<QString, QString>& names = {})
{
    QStringList defs;
    // Base columns first, later ones after them: a table with nothing left out then has the same
    // column order as CurrentCatalog.
    std::vector<WxColumn> all = kBase;
    all.insert(all.end(), kLater.begin(), kLater.end());
    for (const WxColumn& c : all) {
        const QString name = QString::fromLatin1(c.name);
        // All three arguments are keyed by the spelling used in kBase and kLater, compared with
        // case. A key that matches no column has no effect and raises no error.
        if (omit.count(name))
            continue;
        const auto type = types.find(name);
        const auto renamed = names.find(name);
        // With types mapping FM_1000 to DOUBLE the definition reads "[FM_1000] DOUBLE"; without an
        // entry it is "[FM_1000] REAL".
        defs << QStringLiteral("[%1] %2").arg(renamed != names.end() ? renamed->second : name,
                                              type != types.end() ? type->second
                                                                  : QString::fromLatin1(c.accessType));
    }
    db.ExecuteSQL(QStringLiteral("CREATE TABLE [WXObs] (%1)").arg(defs.join(QLatin1Char(','))));
}

std::set<QString> LaterNames()
{
    // Given to MakeWxObs as the columns to omit, this set leaves the 35 base columns, the oldest
    // form of the table used here.
    std::set<QString> names;
    for (const WxColumn& c : kLater)
        names.insert(QString::fromLatin1(c.name));
    return names;
}

// A few hundred observations of three stations: hourly "R" rows and one
// "O" row a day.
void FillObservations(Database& db, int nDays)
{
    // One transaction around all the inserts, since SQLite is much slower when every row is
    // committed by itself.
    Transaction trans(db);
    const char* const stations[] = {"021207", "021208", "350101"};
    for (const char* station : stations) {
        for (int day = 1; day <= nDays; ++day) {
            // Four rows per station and day make 12 rows a day, so 25 days give 300. No pair of
            // station and time repeats, which the primary key made by the upgrade depends on.
            for (int hour : {6, 13, 14, 20}) {
                // Writes base columns alone, so it works on a table without the later ones; where
                // those exist they stay null, DailyObs included. Day 2 at hour 6 gets Temp 68, RH
                // 94 and PPTAMT 0.1, while the other hours have a null PPTAMT.
                db.ExecuteSQL(QStringLiteral("INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType],"
                                             "[Temp],[RH],[PPTAMT]) VALUES (?,?,?,?,?,?)"),
                              {QString::fromLatin1(station),
                               QStringLiteral("2005-07-%1 %2:00:00")
                                   .arg(day, 2, 10, QLatin1Char('0'))
                                   .arg(hour, 2, 10, QLatin1Char('0')),
                               hour == 13 ? QStringLiteral("O") : QStringLiteral("R"),
                               60 + day + hour, 100 - hour, hour == 6 ? QVariant(0.05 * day) : QVariant()});
            }
        }
    }
    trans.Commit();
}

// Reads the six columns FillObservations writes, so the same query runs before and after an
// upgrade. Ordering by rowid makes the two results comparable row by row and would also show rows
// that were put back in another order.
const QString kBaseValues = QStringLiteral(
    "SELECT StationID, ObsDate, ObsType, Temp, RH, PPTAMT FROM WXObs ORDER BY rowid");

std::vector<CatalogColumn> CurrentCatalog()
{
    // The catalogue of a table that has all 50 columns in declaration order. Tests that expect
    // appended columns rearrange this list themselves.
    std::vector<CatalogColumn> cols;
    for (const auto* list : {&kBase, &kLater}) {
        for (const WxColumn& c : *list) {
            const QString typeName = QString::fromLatin1(c.typeName);
            long size = 0;
            // The length is cut from the declared type: "CHAR(6)" without its first five
            // characters is "6)", and without the last one "6". Other types keep size 0.
            if (typeName == QLatin1String("VARCHAR"))
                size = QString::fromLatin1(c.accessType).mid(5).chopped(1).toLong();
            cols.push_back({QString::fromLatin1(c.name), typeName, size});
        }
    }
    return cols;
}

bool IndexExists(Database& db, const QString& createSql)
{
    // A second CREATE fails only when the index is there.
    try {
        // When the index is missing this statement succeeds and creates it, so a false answer
        // holds for the first call alone.
        db.ExecuteSQL(createSql);
    } catch (const DbException&) {
        return true;
    }
    return false;
}

// Each statement doubles as a question for IndexExists. The last one names the table WxObs, which
// SQLite takes for WXObs because it ignores case in table names.
const QStringList kIndexes = {
    QStringLiteral("CREATE INDEX iStationID ON WXObs (StationID)"),
    QStringLiteral("CREATE INDEX iObsDate ON WXObs (ObsDate)"),
    QStringLiteral("CREATE INDEX iStationIDObsDate ON WXObs (StationID, ObsDate)"),
    QStringLiteral("CREATE INDEX iStationIDDailyObsObsDate ON WXObs (StationID, DailyObs, ObsDate)"),
    QStringLiteral("CREATE INDEX [DailyObs] ON WxObs([DailyObs] ASC)")};

// Upgrades the oldest form and looks at every result: flags, column order, old values, empty new
// columns, indexes and key.
TEST(UpgradeWxObsTable, OlderTableGetsEveryLaterColumnKeyAndIndexAndKeepsEveryRow)
{
    Project p;
    MakeWxObs(p.db, LaterNames());
    FillObservations(p.db, 25); // 300 rows
    const std::vector<QVariantList> before = Rows(p.db, kBaseValues);
    // Stops here if the fill went wrong, because comparing two empty results later would prove
    // nothing.
    ASSERT_EQ(before.size(), 300u);

    SchemaFlags flags;
    UpgradeWxObsTable(p.db, flags);

    EXPECT_TRUE(flags.m_bUpgraded);
    // DailyObs has just been added and holds nulls, so no row is flagged yet and the daily pass
    // has to be requested.
    EXPECT_TRUE(flags.m_bCheckDailyObs);
    EXPECT_FALSE(flags.m_bCauseFlagAdded);
    EXPECT_EQ(Catalog(p.db, QStringLiteral("WXObs")), CurrentCatalog());
    EXPECT_EQ(Rows(p.db, kBaseValues), before);
    // The upgrade adds columns without filling them: Hour and DailyObs are left null for later
    // steps.
    EXPECT_EQ(Value(p.db, QStringLiteral("SELECT COUNT(*) FROM WXObs WHERE Hour IS NOT NULL OR "
                                         "DailyObs IS NOT NULL OR FM_1000 IS NOT NULL")), 0LL);
    for (const QString& sql : kIndexes)
        EXPECT_TRUE(IndexExists(p.db, sql)) << sql.toStdString();
    // The key holds: a second observation of a station at the same time is refused.
    EXPECT_THROW(p.db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate) VALUES (?, ?)"),
                                 {QStringLiteral("021207"), QStringLiteral("2005-07-01 13:00:00")}),
                 DbException);
    // Probes the key a second way, through its own statement: adding it again has to fail.
    EXPECT_TRUE(IndexExists(p.db, QStringLiteral(
        "ALTER TABLE WxObs ADD CONSTRAINT PK_Obs PRIMARY KEY (StationID, ObsDate)")));
}

// Takes two runs. The first makes the key and indexes, which do not count as an upgrade, and the
// snapshot is taken after it; the second must then leave schema and rows unchanged.
TEST(UpgradeWxObsTable, CurrentTableIsLeftAsItIs)
{
    Project p;
    MakeWxObs(p.db);
    FillObservations(p.db, 3);
    SchemaFlags first;
    UpgradeWxObsTable(p.db, first); // key and indexes
    EXPECT_FALSE(first.m_bUpgraded);
    EXPECT_TRUE(first.m_bCheckDailyObs); // no daily row yet
    // The comparison yields 1 for "O" rows and 0 for the others, so daily rows exist and the
    // second run has no cause to ask for the pass. FM_1000 gets a value because a column dropped
    // and made again would come back null and show in the row comparison.
    p.db.ExecuteSQL(QStringLiteral("UPDATE WXObs SET DailyObs = (ObsType = 'O'), FM_1000 = 12.5"), {});
    const QStringList schema = SchemaText(p.db, QStringLiteral("WXObs"));
    const std::vector<QVariantList> rows = Rows(p.db, QStringLiteral("SELECT * FROM WXObs"));

    SchemaFlags second;
    UpgradeWxObsTable(p.db, second);

    EXPECT_FALSE(second.m_bUpgraded);
    EXPECT_FALSE(second.m_bCheckDailyObs);
    EXPECT_EQ(SchemaText(p.db, QStringLiteral("WXObs")), schema);
    EXPECT_EQ(Rows(p.db, QStringLiteral("SELECT * FROM WXObs")), rows);
}

// Without rows there can be no flagged row, so the request for the pass comes back on the second
// call too, although the first call has already completed the table.
TEST(UpgradeWxObsTable, EmptyTableAsksForTheDailyPassEveryTime)
{
    Project p;
    MakeWxObs(p.db);
    for (int open = 0; open < 2; ++open) {
        SchemaFlags flags;
        UpgradeWxObsTable(p.db, flags);
        EXPECT_FALSE(flags.m_bUpgraded);
        EXPECT_TRUE(flags.m_bCheckDailyObs);
    }
}

// A set of columns missing before the upgrade and the two flags their addition must produce.
struct MissingCase
{
    const char* what;
    std::set<QString> omit;
    bool upgraded;
    bool checkDailyObs;
};

// Shows that the flags depend on which columns were added. HourlyPrecip sets m_bUpgraded, a
// missing Hour requests the daily pass even though flagged rows exist, and the columns of the
// first case set neither flag.
TEST(UpgradeWxObsTable, FlagsFollowTheColumnsAdded)
{
    const std::vector<MissingCase> cases = {
        {"only state-of-weather, snow and fuel columns",
         {"SR_SOW", "SR_WetFlag", "SnowFlag", "FM_1", "FM_10", "FM_100", "FM_1000",
          "FuelTemperature"}, false, false},
        {"hourly precipitation", {"HourlyPrecip"}, true, false},
        {"hour while the daily flag exists", {"Hour"}, false, true},
        {"gusts and the daily flag", {"GustDir", "GustSpd", "DailyObs"}, true, true},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.what);
        Project p;
        MakeWxObs(p.db, c.omit);
        FillObservations(p.db, 2);
        // Flags the "O" rows so that a request for the pass can come from the added columns alone.
        // Where DailyObs was left out there is no column to update.
        if (!c.omit.count(QStringLiteral("DailyObs")))
            p.db.ExecuteSQL(QStringLiteral("UPDATE WXObs SET DailyObs = 1 WHERE ObsType = 'O'"), {});
        const std::vector<QVariantList> before = Rows(p.db, kBaseValues);

        SchemaFlags flags;
        UpgradeWxObsTable(p.db, flags);

        EXPECT_EQ(flags.m_bUpgraded, c.upgraded);
        EXPECT_EQ(flags.m_bCheckDailyObs, c.checkDailyObs);
        std::vector<CatalogColumn> expected = CurrentCatalog();
        // Added columns come last, in the order of the upgrade.
        std::vector<CatalogColumn> added;
        // Moves the omitted columns from their usual place to the end. With GustDir, GustSpd and
        // DailyObs left out, 47 columns stay in order and those three follow. The copy into added
        // comes before erase, which invalidates the iterator and returns the next one to use.
        for (auto it = expected.begin(); it != expected.end();) {
            if (c.omit.count(it->name)) {
                added.push_back(*it);
                it = expected.erase(it);
            } else {
                ++it;
            }
        }
        expected.insert(expected.end(), added.begin(), added.end());
        EXPECT_EQ(Catalog(p.db, QStringLiteral("WXObs")), expected);
        EXPECT_EQ(Rows(p.db, kBaseValues), before);
    }
}

// SQLite ignores case in column names, so SOLARRADIATION already is SolarRadiation and must not be
// added a second time.
TEST(UpgradeWxObsTable, ColumnNamedInOtherCaseCountsAsPresent)
{
    Project p;
    MakeWxObs(p.db, {}, {}, {{QStringLiteral("SolarRadiation"), QStringLiteral("SOLARRADIATION")}});
    FillObservations(p.db, 1);
    p.db.ExecuteSQL(QStringLiteral("UPDATE WXObs SET DailyObs = 1 WHERE ObsType = 'O'"), {});
    const size_t columns = Catalog(p.db, QStringLiteral("WXObs")).size();

    SchemaFlags flags;
    UpgradeWxObsTable(p.db, flags);

    EXPECT_FALSE(flags.m_bUpgraded);
    EXPECT_EQ(Catalog(p.db, QStringLiteral("WXObs")).size(), columns);
}

// FM_1000 with a type other than REAL is replaced by an empty REAL column, and this does not count
// as an upgrade. Both wrong types must lead to the same result.
TEST(UpgradeWxObsTable, MistypedThousandHourMoistureBecomesRealAndEmpty)
{
    for (const char* type : {"DOUBLE", "INTEGER"}) {
        SCOPED_TRACE(type);
        Project p;
        MakeWxObs(p.db, {}, {{QStringLiteral("FM_1000"), QString::fromLatin1(type)}});
        FillObservations(p.db, 2);
        // Gives FM_1000 a value that must vanish and FM_100 one that must survive. DailyObs is 0
        // throughout, so the request for the pass expected below comes from the lack of a flagged
        // row.
        p.db.ExecuteSQL(QStringLiteral("UPDATE WXObs SET FM_1000 = 15, FM_100 = 11, DailyObs = 0"), {});
        const std::vector<QVariantList> before = Rows(p.db, kBaseValues);

        SchemaFlags flags;
        UpgradeWxObsTable(p.db, flags);

        EXPECT_FALSE(flags.m_bUpgraded);
        EXPECT_TRUE(flags.m_bCheckDailyObs); // no daily row
        const std::vector<CatalogColumn> cols = Catalog(p.db, QStringLiteral("WXObs"));
        ASSERT_EQ(cols.size(), 50u);
        // FM_1000 was declared before FuelTemperature; finding it last shows that the column was
        // removed and appended again.
        EXPECT_EQ(cols.back(), (CatalogColumn{QStringLiteral("FM_1000"), QStringLiteral("REAL")}));
        // Compares with the full row count, 24 for two days, so a single row that kept its old
        // value or lost its FM_100 would fail.
        EXPECT_EQ(Value(p.db, QStringLiteral("SELECT COUNT(*) FROM WXObs WHERE FM_1000 IS NULL "
                                             "AND FM_100 = 11")), Count(p.db, QStringLiteral("WXObs")));
        EXPECT_EQ(Rows(p.db, kBaseValues), before);
    }
}

// A repeated pair of station and time rules out the primary key. The upgrade must then go on
// without it, delete nothing and still make the indexes.
TEST(UpgradeWxObsTable, DuplicateObservationsKeepTheTableWithoutKeyButWithIndexes)
{
    Project p;
    MakeWxObs(p.db, LaterNames());
    FillObservations(p.db, 2);
    // Same station and time as the "O" row that FillObservations wrote for day 1.
    p.db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, ObsType) VALUES (?, ?, ?)"),
                    {QStringLiteral("021207"), QStringLiteral("2005-07-01 13:00:00"), QStringLiteral("R")});
    const std::vector<QVariantList> before = Rows(p.db, kBaseValues);

    SchemaFlags flags;
    UpgradeWxObsTable(p.db, flags);

    EXPECT_EQ(Rows(p.db, kBaseValues), before);
    for (const QString& sql : kIndexes)
        EXPECT_TRUE(IndexExists(p.db, sql)) << sql.toStdString();
    // No key was made: the same observation can still be added.
    EXPECT_NO_THROW(p.db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate) VALUES (?, ?)"),
                                    {QStringLiteral("021207"), QStringLiteral("2005-07-02 13:00:00")}));
}

// The daily-observation pass.

void MakeStations(Database& db)
{
    // The daily pass reads its stations from WxStation. The rows go in with descending IDs, so
    // insertion order and ID order differ.
    db.ExecuteSQL(QStringLiteral(
        "CREATE TABLE [WxStation] ([StationID] CHAR(6),[Name] CHAR(40),[NFDRSFM] CHAR(1),"
        "[Use88] INTEGER,[LatDegrees] DOUBLE,[LonDegrees] DOUBLE,[Elevation] INTEGER,"
        "[ClimateCls] INTEGER,[SlopeCls] INTEGER,[HerbAnnual] INTEGER,[GreenJulian] DATETIME,"
        "[FreezeJulian] DATETIME,[StartGreenHerb] INTEGER,[StartGreenShrub] INTEGER,"
        "[StartKBDI] INTEGER,[Deciduous] INTEGER,[AvgPrecip] REAL,[Start1000] REAL,"
        "[FM1Eq10] INTEGER,[Aspect] CHAR(1),[PsnOnSlope] CHAR(1),[StnType] INTEGER,[Site] INTEGER,"
        "[State] CHAR(2),[County] INTEGER,[ObsAgy] INTEGER,[ObsUnit] CHAR(10),"
        "[TolvaRegion] INTEGER,[WRCC_ID] CHAR(4),[UseStick] INTEGER,[UseDormant] INTEGER,"
        "[DormantJulian] DATETIME,[RegSchedObs] INTEGER,[NESDIS_ID] CHAR(8),[SCM_V] INTEGER,"
        "[SCM_W] INTEGER,[SCM_X] INTEGER,[SCM_Y] INTEGER,[SCM_Z] INTEGER,[MX_Humid_V] YESNO,"
        "[MX_Humid_W] YESNO,[MX_Humid_X] YESNO,[MX_Humid_Y] YESNO,[MX_Humid_Z] YESNO,"
        "[TimeZoneOffset] SHORT,[KBDIThreshold] SHORT,[MXD_Override] SHORT)"));
    // 021207 observes at 13, 021208 at 14, 350101 has no scheduled hour.
    db.ExecuteSQL(QStringLiteral("INSERT INTO [WxStation] ([StationID],[RegSchedObs]) VALUES "
                                 "('350101', NULL), ('021208', 14), ('021207', 13)"), {});
}

// Hour as the open sets it before the pass.
void SetHours(Database& db)
{
    // SQLite's substr counts from 1: in "2005-07-26 13:00:00" the two characters from position 12
    // are "13".
    db.ExecuteSQL(QStringLiteral("UPDATE WXObs SET Hour = CAST(substr(ObsDate, 12, 2) AS INTEGER)"), {});
}

void AddObservation(Database& db, const char* station, const char* date, const char* type)
{
    // Hour and DailyObs stay null in the new row, so call this before SetHours.
    db.ExecuteSQL(QStringLiteral("INSERT INTO WXObs (StationID, ObsDate, ObsType) VALUES (?, ?, ?)"),
                  {QString::fromLatin1(station), QString::fromLatin1(date), QString::fromLatin1(type)});
}

// StationID -> the times of its daily rows, and the count of rows left null.
std::map<QString, QStringList> DailyRows(Database& db)
{
    // A station without a flagged row gets no entry: at() throws for it and count() returns 0. The
    // times come out ascending because the stored text sorts like the dates.
    std::map<QString, QStringList> out;
    for (const QVariantList& row : Rows(db, QStringLiteral(
             "SELECT StationID, ObsDate FROM WXObs WHERE DailyObs = 1 ORDER BY StationID, ObsDate")))
        out[row[0].toString()] << row[1].toString();
    return out;
}

// Covers the choice of the daily row. An "O" row wins over an "R" row at the scheduled hour;
// without an "O" row the "R" row at that hour is taken; without a scheduled hour an "R" row is not
// flagged at all.
TEST(UpgradeWxObsTable, DailyPassFlagsOneRowADayPerStation)
{
    Project p;
    MakeWxObs(p.db);
    MakeStations(p.db);
    FillObservations(p.db, 25); // "O" at 13, "R" at 6, 14 and 20 for each station
    // 021208 has only "R" rows on the 26th: the one at its hour 14 is daily.
    // 021207 has an "O" row at 12 and an "R" row at its hour 13 on the 26th.
    AddObservation(p.db, "021208", "2005-07-26 06:00:00", "R");
    AddObservation(p.db, "021208", "2005-07-26 14:00:00", "R");
    AddObservation(p.db, "021207", "2005-07-26 12:00:00", "O");
    AddObservation(p.db, "021207", "2005-07-26 13:00:00", "R");
    // Only "R" rows for the station without a scheduled hour, and rows of a
    // station the catalogue does not list.
    AddObservation(p.db, "350101", "2005-07-26 13:00:00", "R");
    AddObservation(p.db, "999999", "2005-07-26 13:00:00", "O");
    // Has to follow the last AddObservation, or the added rows would keep a null Hour and the 14
    // o'clock row could not match the schedule of 021208.
    SetHours(p.db);

    FlagDailyObservations(p.db);

    const std::map<QString, QStringList> daily = DailyRows(p.db);
    for (const char* station : {"021207", "021208", "350101"}) {
        SCOPED_TRACE(station);
        const QStringList days = daily.at(QString::fromLatin1(station));
        // 021207 and 021208 have a daily row on all 26 days; 350101 has 25, as its row on the 26th
        // is an "R" row and it has no scheduled hour.
        ASSERT_EQ(days.size(), 26 - (station == QLatin1String("350101") ? 1 : 0));
        for (int day = 1; day <= 25; ++day)
            EXPECT_EQ(days[day - 1], QStringLiteral("2005-07-%1 13:00:00").arg(day, 2, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(daily.at(QStringLiteral("021207")).last(), QStringLiteral("2005-07-26 12:00:00"));
    EXPECT_EQ(daily.at(QStringLiteral("021208")).last(), QStringLiteral("2005-07-26 14:00:00"));
    EXPECT_EQ(daily.count(QStringLiteral("999999")), 0u);
    EXPECT_TRUE(Value(p.db, QStringLiteral("SELECT DailyObs FROM WXObs WHERE StationID = '999999'")).isNull());
    // Rows of listed stations that were not chosen must hold 0, not null.
    EXPECT_EQ(Value(p.db, QStringLiteral("SELECT COUNT(*) FROM WXObs WHERE StationID <> '999999' "
                                         "AND DailyObs IS NULL")), 0LL);
}

// Forces an error late in the pass and checks that the flags already written are taken back, then
// that a repeated pass succeeds.
TEST(UpgradeWxObsTable, FailedDailyPassLeavesNoFlagSoTheNextOpenRunsItAgain)
{
    Project p;
    MakeWxObs(p.db);
    MakeStations(p.db);
    FillObservations(p.db, 25);
    // Two "O" rows on one day of the last station: keeping one of them fails.
    AddObservation(p.db, "350101", "2005-07-03 15:00:00", "O");
    SetHours(p.db);
    // Fires when a flagged row is cleared again, which happens when one of two "O" rows on a day
    // is dropped. In SQLite, RAISE(FAIL) keeps the changes the statement made before the error, so
    // it takes a rollback of the transaction to undo them.
    p.db.ExecuteSQL(QStringLiteral("CREATE TRIGGER fail_daily BEFORE UPDATE OF DailyObs ON WXObs "
                                   "WHEN OLD.DailyObs = 1 AND NEW.DailyObs = 0 "
                                   "BEGIN SELECT RAISE(FAIL, 'disk full'); END"),
                    {});

    EXPECT_THROW(FlagDailyObservations(p.db), DbException);

    EXPECT_FALSE(p.db.InTransaction());
    // All flags are null again, also those of stations without a duplicate. A partial result would
    // contain flagged rows, and the upgrade below would then not ask for the pass.
    EXPECT_EQ(Value(p.db, QStringLiteral("SELECT COUNT(*) FROM WXObs WHERE DailyObs IS NOT NULL")), 0LL);
    SchemaFlags flags;
    UpgradeWxObsTable(p.db, flags);
    EXPECT_TRUE(flags.m_bCheckDailyObs);

    p.db.ExecuteSQL(QStringLiteral("DROP TRIGGER fail_daily"), {});
    FlagDailyObservations(p.db);
    // Three stations times 25 days: the second "O" row on July 3 adds no further daily row.
    EXPECT_EQ(Value(p.db, QStringLiteral("SELECT COUNT(*) FROM WXObs WHERE DailyObs = 1")), 75LL);
}

} // namespace
