// Reconciling a project's fire hierarchy with the master: the DOI unit and
// cause tables with the renumbering to the master's numbering, and the move
// of a custom agency 6 with the master's agencies taken over. Afterwards
// every fire record and association still names rows that exist.

#include "master_support.h"

#include "database/schema/AgencyRows.h"
#include "database/schema/UnitCauseTables.h"

namespace master_test {
namespace {

// Runs the functions that bring a project's agencies, regions, units and subunits into line with
// the master, and compares whole tables afterwards. Each level names its parent by number, and
// four record tables name all four levels, so a number that changes has to change in its own row,
// in the rows below it and in those records. Reconcile creates the project's tables and leaves the
// master to each test; Agency6 builds on it and adds a master with agencies. A test makes the
// master and fills the project before the call, since the functions read both.
const char kHierarchy[] =
    "CREATE TABLE [FireAgency] ([AgencyID] INTEGER,[Name] CHAR(30),[Permanent] YESNO NOT NULL);"
    "CREATE TABLE [FireRegions] ([RegionID] INTEGER,[AgencyID] INTEGER,[Name] CHAR(30));"
    "CREATE TABLE [FireUnits] ([UnitID] INTEGER,[RegionID] INTEGER,[Name] CHAR(30));"
    "CREATE TABLE [FireSubunits] ([SubunitID] INTEGER,[UnitID] INTEGER,[Name] CHAR(30));";

// The unit table starts empty and is filled by the tests that need it, while the cause table has
// two rows from the start. The same text serves the master and, in one test, a project that
// already has both tables.
const char kReferenceTables[] =
    "CREATE TABLE [refDOIUnits] ([WFMIcode] CHAR(6),[AgencyID] INTEGER,[RegionID] INTEGER,"
    "[UnitID] INTEGER,[SubunitID] INTEGER);"
    "CREATE TABLE [refDOICause] ([GeneralCause] INTEGER,[SpecificCause] INTEGER,"
    "[GeneralDescription] CHAR(15),[SpecificDescription] CHAR(35),[Abbr] CHAR(4));"
    "INSERT INTO [refDOICause] VALUES (1,1,'Natural','Lightning','LTG');"
    "INSERT INTO [refDOICause] VALUES (2,4,'Human','Debris burning','DEB');";

// The project's fire records and associations, current and saved.
const char kRecords[] =
    "CREATE TABLE [Fire] ([FireID] INTEGER,[AgencyID] INTEGER,[RegionID] INTEGER,"
    "[UnitID] INTEGER,[SubunitID] INTEGER);"
    "CREATE TABLE [Fires] ([FireNumber] CHAR(50),[AgencyID] INTEGER,[RegionID] INTEGER,"
    "[UnitID] INTEGER,[SubunitID] INTEGER);"
    "CREATE TABLE [vtlFireAssociations] ([SIG/Station] CHAR(20),[AgencyID] INTEGER,"
    "[RegionID] INTEGER,[UnitID] INTEGER,[SubunitID] INTEGER);"
    "CREATE TABLE [vtlRunFireAssociations] ([runID] INTEGER,[SIG_Station] CHAR(20),"
    "[AgencyID] INTEGER,[RegionID] INTEGER,[UnitID] INTEGER,[SubunitID] INTEGER);";

class Reconcile : public MasterFixture
{
protected:
    // Makes no master, which MissingMasterLeavesNoTableBehind relies on. The project's tables are
    // created empty.
    void SetUp() override
    {
        MasterFixture::SetUp();
        Project(QLatin1String(kHierarchy) + QLatin1String(kRecords));
    }

    // Gives each row as its values in column order, each with its type, such as
    // "qlonglong:1|QString:North", and NULL as plain NULL. The default order is that of insertion
    // and suits the record tables, whose rows are only updated. Tables that gain rows are ordered
    // by their number instead, so the order in which the master's rows arrive does not matter. A
    // column given as order needs its own brackets.
    std::vector<std::string> Ids(const char* table, const char* order = "rowid")
    {
        return TypedRows(m_db, QStringLiteral("SELECT * FROM [%1] ORDER BY %2")
                                   .arg(QLatin1String(table), QLatin1String(order)));
    }
};

// ---------------------------------------------------------------- DOI units

TEST_F(Reconcile, UnitsMoveToTheMastersNumberingAndRecordsFollow)
{
    // The largest numbers here, 49 for regions, 1250 for units and 600 for subunits, are one side
    // of the choice of each offset. Region 12 and unit 1250 are also named by the reference rows,
    // so they have to exist in the project afterwards under just these numbers.
    MakeMaster(QLatin1String(kHierarchy) + QLatin1String(kReferenceTables) +
               QStringLiteral("INSERT INTO [FireRegions] VALUES (1,1,'North');"
                              "INSERT INTO [FireRegions] VALUES (12,1,'Desert');"
                              "INSERT INTO [FireRegions] VALUES (49,1,'Last');"
                              "INSERT INTO [FireUnits] VALUES (100,1,'U100');"
                              "INSERT INTO [FireUnits] VALUES (1200,1,'Standard 1200');"
                              "INSERT INTO [FireUnits] VALUES (1250,12,'Top');"
                              "INSERT INTO [FireSubunits] VALUES (5,100,'S5');"
                              "INSERT INTO [FireSubunits] VALUES (600,1200,'S600');"
                              "INSERT INTO [refDOIUnits] VALUES ('ABC001',1,1,100,5);"
                              "INSERT INTO [refDOIUnits] VALUES ('XYZ002',1,12,1250,0);"));
    // Each row stands for one case: the same on both sides (region 1, unit 100), a number the
    // master uses under another name (region 12), a low number the master lacks (region 30, unit
    // 800, subunit 7), and a high number of the project's own (region 50, units 1235 and 1240,
    // subunit 700). Only the second and the last kind may move.
    Project(QStringLiteral(
        "INSERT INTO [FireAgency] VALUES (1,'Federal',1);"
        "INSERT INTO [FireRegions] VALUES (1,1,'North');"
        "INSERT INTO [FireRegions] VALUES (12,1,'My Region');"  // standard number, other name
        "INSERT INTO [FireRegions] VALUES (30,1,'Old Thirty');" // standard number, not in master
        "INSERT INTO [FireRegions] VALUES (50,1,'Own Fifty');"  // the project's own
        "INSERT INTO [FireUnits] VALUES (100,1,'U100');"
        "INSERT INTO [FireUnits] VALUES (1200,1,'standard 1200');" // the master's, by name
        "INSERT INTO [FireUnits] VALUES (1235,50,'Own 1235');"
        "INSERT INTO [FireUnits] VALUES (1240,12,'Own 1240');"
        "INSERT INTO [FireUnits] VALUES (800,30,'Old 800');"
        "INSERT INTO [FireSubunits] VALUES (5,100,'S5');"
        "INSERT INTO [FireSubunits] VALUES (7,1235,'Old Seven');"
        "INSERT INTO [FireSubunits] VALUES (700,1235,'Own 700');"
        "INSERT INTO [Fire] VALUES (1,1,12,1240,NULL);"
        "INSERT INTO [Fire] VALUES (2,1,50,1235,700);"
        "INSERT INTO [Fire] VALUES (3,1,30,800,7);"
        "INSERT INTO [Fires] VALUES ('F1',1,50,1235,7);"
        "INSERT INTO [vtlFireAssociations] VALUES ('SIGA',1,12,NULL,NULL);"
        "INSERT INTO [vtlRunFireAssociations] VALUES (5,'SIGA',1,50,1235,700);"));

    // My Region has to leave number 12 before the master's Desert can take it, and whatever named
    // 12 in the project has to go along to 12 + 51 = 63. Without that, its units and fires would
    // silently belong to Desert.
    ASSERT_TRUE(CreateDOIUnitsTable(m_db, m_programDir));

    // Offsets: subunits 701 (the project's 700 is above the master's 600),
    // units 1250 (the master's), regions 51 (the project's 50 is above 49).
    EXPECT_EQ(Ids("FireRegions", "[RegionID]"),
              (std::vector<std::string>{"qlonglong:1|qlonglong:1|QString:North",
                                        "qlonglong:12|qlonglong:1|QString:Desert",
                                        "qlonglong:30|qlonglong:1|QString:Old Thirty",
                                        "qlonglong:49|qlonglong:1|QString:Last",
                                        "qlonglong:63|qlonglong:1|QString:My Region",
                                        "qlonglong:101|qlonglong:1|QString:Own Fifty"}));
    // A unit can change in both columns: Own 1240 becomes 1240 + 1250 = 2490 and its region 12
    // becomes 63. Unit 1200 matches the master's name apart from case, so it keeps its number and
    // ends with the master's spelling. Unit 800 keeps its number and its region 30.
    EXPECT_EQ(Ids("FireUnits", "[UnitID]"),
              (std::vector<std::string>{"qlonglong:100|qlonglong:1|QString:U100",
                                        "qlonglong:800|qlonglong:30|QString:Old 800",
                                        "qlonglong:1200|qlonglong:1|QString:Standard 1200",
                                        "qlonglong:1250|qlonglong:12|QString:Top",
                                        "qlonglong:2485|qlonglong:101|QString:Own 1235",
                                        "qlonglong:2490|qlonglong:63|QString:Own 1240"}));
    // Subunit 7 keeps its number but must follow its unit from 1235 to 2485. Subunit 700 changes
    // both, 700 + 701 = 1401.
    EXPECT_EQ(Ids("FireSubunits", "[SubunitID]"),
              (std::vector<std::string>{"qlonglong:5|qlonglong:100|QString:S5",
                                        "qlonglong:7|qlonglong:2485|QString:Old Seven",
                                        "qlonglong:600|qlonglong:1200|QString:S600",
                                        "qlonglong:1401|qlonglong:2485|QString:Own 700"}));
    // Each column is translated by itself: fire 2 goes from 50, 1235, 700 to 101, 2485, 1401,
    // while fire 3 names only numbers that stay and is unchanged. A NULL stays NULL and does not
    // turn into an offset.
    EXPECT_EQ(Ids("Fire"),
              (std::vector<std::string>{
                  "qlonglong:1|qlonglong:1|qlonglong:63|qlonglong:2490|NULL",
                  "qlonglong:2|qlonglong:1|qlonglong:101|qlonglong:2485|qlonglong:1401",
                  "qlonglong:3|qlonglong:1|qlonglong:30|qlonglong:800|qlonglong:7"}));
    EXPECT_EQ(Ids("Fires"),
              (std::vector<std::string>{
                  "QString:F1|qlonglong:1|qlonglong:101|qlonglong:2485|qlonglong:7"}));
    EXPECT_EQ(Ids("vtlFireAssociations"),
              (std::vector<std::string>{"QString:SIGA|qlonglong:1|qlonglong:63|NULL|NULL"}));
    // Associations saved with a run are renumbered like the current ones; otherwise an old run
    // would point at regions and units that no longer exist.
    EXPECT_EQ(
        Ids("vtlRunFireAssociations"),
        (std::vector<std::string>{
            "qlonglong:5|QString:SIGA|qlonglong:1|qlonglong:101|qlonglong:2485|qlonglong:1401"}));
    // Covers what the row lists do not compare directly: that the numbers left in the records
    // still have a row in the hierarchy.
    EXPECT_EQ(DanglingReferences(m_db), std::vector<std::string>{});
    // The master's rows arrive unchanged, including the 0 for a unit without a subunit, which is
    // not turned into NULL.
    EXPECT_EQ(Ids("refDOIUnits"),
              (std::vector<std::string>{
                  "QString:ABC001|qlonglong:1|qlonglong:1|qlonglong:100|qlonglong:5",
                  "QString:XYZ002|qlonglong:1|qlonglong:12|qlonglong:1250|qlonglong:0"}));
    EXPECT_TRUE(m_prompt.m_shown.empty());
}

// One project unit and the number it must end with, which is ownUnit plus the offset chosen for
// that pair of databases.
struct OffsetCase
{
    const char* masterUnits; // statements, or ""
    long ownUnit;
    long expected;
};

// The offset is the larger of the project's largest number plus one and the master's largest. For
// 1240 that is 1241 with an empty master, giving 2481, and 1250 with the master's Top, giving
// 2490; for 1300 it is 1301, giving 2601. Adding such an offset to a positive number lands above
// every number in use on both sides, so a moved row cannot meet one that is still to move.
TEST_F(Reconcile, UnitOffsetClearsTheLargestNumberOfBoth)
{
    const OffsetCase cases[] = {
        {"", 1240, 2481},                                               // empty master
        {"INSERT INTO [FireUnits] VALUES (1250,1,'Top');", 1240, 2490}, // the master's largest
        {"INSERT INTO [FireUnits] VALUES (1250,1,'Top');", 1300, 2601}, // the project's + 1
    };
    int n = 0;
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(c.ownUnit);
        m_db.Close();
        m_db.Open(m_dir.filePath(QStringLiteral("p%1.vtdb").arg(n)), Database::OpenMode::Create);
        Project(QLatin1String(kHierarchy) + QLatin1String(kRecords));
        // From the second case on, the previous case's master is still at this path and has to go
        // first. In the first case there is nothing to remove, which does no harm.
        QFile::remove(MasterDatabasePath(m_programDir));
        MakeMaster(QLatin1String(kHierarchy) + QLatin1String(kReferenceTables) +
                   QLatin1String(c.masterUnits));
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO [FireUnits] VALUES (?,1,'Own')"),
                        {static_cast<qlonglong>(c.ownUnit)});
        // The fire names the same unit, so the test also sees that record and row get the same
        // offset.
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO [Fire] VALUES (1,1,1,?,NULL)"),
                        {static_cast<qlonglong>(c.ownUnit)});
        ASSERT_TRUE(CreateDOIUnitsTable(m_db, m_programDir));
        // Looked up by name, because the number is what changes.
        EXPECT_EQ(
            ProjectValue(QStringLiteral("SELECT [UnitID] FROM [FireUnits] WHERE [Name] = 'Own'"))
                .toLongLong(),
            c.expected);
        EXPECT_EQ(ProjectValue(QStringLiteral("SELECT [UnitID] FROM [Fire]")).toLongLong(),
                  c.expected);
        ++n;
    }
}

// Unit 1300 is one that a present master would move, so the equal snapshots show that no
// renumbering was begun and that neither reference table was created. Each of the two calls gives
// its own message.
TEST_F(Reconcile, MissingMasterLeavesNoTableBehind)
{
    Project(QStringLiteral("INSERT INTO [FireUnits] VALUES (1300,1,'Own');"
                           "INSERT INTO [Fire] VALUES (1,1,1,1300,NULL);"));
    const std::vector<std::string> before = Snapshot(m_db);

    EXPECT_FALSE(CreateDOIUnitsTable(m_db, m_programDir));
    EXPECT_FALSE(CreateDOICauseTable(m_db, m_programDir));

    const std::string message =
        "Error: Master Database does not exist:\n" + MasterDatabasePath(m_programDir).toStdString();
    EXPECT_EQ(Messages(), (std::vector<std::string>{message, message}));
    EXPECT_EQ(before, Snapshot(m_db)); // the next open makes and fills the tables
}

// A table that is already there makes the call fail with a report instead of being filled a second
// time. The project's cause table already holds two rows, so any copied again would show up in the
// snapshot.
TEST_F(Reconcile, ExistingTableIsReportedAndNothingElseChanges)
{
    MakeMaster(QLatin1String(kHierarchy) + QLatin1String(kReferenceTables));
    Project(QLatin1String(kReferenceTables));
    const std::vector<std::string> before = Snapshot(m_db);

    EXPECT_FALSE(CreateDOIUnitsTable(m_db, m_programDir));
    EXPECT_FALSE(CreateDOICauseTable(m_db, m_programDir));

    EXPECT_EQ(m_reports.texts.size(), 2);
    EXPECT_EQ(before, Snapshot(m_db));
}

TEST_F(Reconcile, CauseTableEndsWithTheMastersRows)
{
    MakeMaster(QLatin1String(kHierarchy) + QLatin1String(kReferenceTables));
    ASSERT_TRUE(CreateDOICauseTable(m_db, m_programDir));

    Database master;
    master.Open(MasterDatabasePath(m_programDir));
    // The definition is compared as well as the rows, so a column created with another type or in
    // another order would fail here even if the values agreed.
    EXPECT_EQ(TableInfo(m_db, QStringLiteral("refDOICause")),
              TableInfo(master, QStringLiteral("refDOICause")));
    EXPECT_EQ(TableRows(m_db, QStringLiteral("refDOICause")),
              TableRows(master, QStringLiteral("refDOICause")));
}

// ---------------------------------------------------------------- agency 6

const char kAgencyMaster[] = "INSERT INTO [FireAgency] VALUES (1,'Federal',1);"
                             "INSERT INTO [FireAgency] VALUES (6,'NASF',1);"
                             "INSERT INTO [FireAgency] VALUES (7,'GACC',1);"
                             "INSERT INTO [FireRegions] VALUES (2,1,'R2');"
                             "INSERT INTO [FireRegions] VALUES (53,6,'NASF East');"
                             "INSERT INTO [FireRegions] VALUES (55,7,'AICC');"
                             "INSERT INTO [FireUnits] VALUES (300,2,'U300');"
                             "INSERT INTO [FireUnits] VALUES (1201,53,'NASF Unit');";

// Adds a master whose agency 6 is NASF, the number that a project's custom agency may occupy. The
// reference tables are left out because the renumbering does not need them.
class Agency6 : public Reconcile
{
protected:
    void SetUp() override
    {
        Reconcile::SetUp();
        MakeMaster(QLatin1String(kHierarchy) + QLatin1String(kAgencyMaster));
    }

    // Gives the project an agency 6 of the given name with regions 10 and 11, unit 30 and subunits
    // 1 and 2, beside an agency 1 whose region 2, unit 300 and subunit 3 must not move. Fire 2
    // mixes the two on purpose: it has agency 1 and region 2, but unit 30. The tables must exist
    // already.
    void CustomAgency6(const QString& name)
    {
        m_db.ExecuteSQL(QStringLiteral("INSERT INTO [FireAgency] VALUES (6,?,0)"), {name});
        Project(QStringLiteral(
            "INSERT INTO [FireAgency] VALUES (1,'Federal',1);"
            "INSERT INTO [FireRegions] VALUES (2,1,'R2');"
            "INSERT INTO [FireRegions] VALUES (10,6,'R10');"
            "INSERT INTO [FireRegions] VALUES (11,6,'R11');"
            "INSERT INTO [FireUnits] VALUES (30,10,'U30');"
            "INSERT INTO [FireUnits] VALUES (300,2,'U300');"
            "INSERT INTO [FireSubunits] VALUES (1,30,'S1');"
            "INSERT INTO [FireSubunits] VALUES (2,30,'S2');"
            "INSERT INTO [FireSubunits] VALUES (3,300,'S3');"
            "INSERT INTO [Fire] VALUES (1,6,10,30,1);"
            "INSERT INTO [Fire] VALUES (2,1,2,30,NULL);"
            "INSERT INTO [Fire] VALUES (3,6,11,NULL,NULL);"
            "INSERT INTO [Fires] VALUES ('F1',6,10,30,2);"
            "INSERT INTO [vtlFireAssociations] VALUES ('SIGA',6,10,30,NULL);"
            "INSERT INTO [vtlRunFireAssociations] VALUES (1,'SIGA',6,11,NULL,NULL);"));
    }
};

// The move adds 200 to the agency, 500 to its regions and 10000 to their units: 6 becomes 206, 10
// becomes 510 and 30 becomes 10030. That frees number 6 for the master's NASF, which arrives with
// GACC and their regions and units. Agency 1 is on both sides and is not doubled.
TEST_F(Agency6, CustomAgencyMovesAndTheMastersAgenciesArrive)
{
    CustomAgency6(QStringLiteral("Mine"));
    ASSERT_TRUE(RenumberAgency6(m_db, m_programDir));

    EXPECT_EQ(Ids("FireAgency", "[AgencyID]"),
              (std::vector<std::string>{"qlonglong:1|QString:Federal|qlonglong:1",
                                        "qlonglong:6|QString:NASF|qlonglong:1",
                                        "qlonglong:7|QString:GACC|qlonglong:1",
                                        "qlonglong:206|QString:Mine|qlonglong:0"}));
    EXPECT_EQ(Ids("FireRegions", "[RegionID]"),
              (std::vector<std::string>{"qlonglong:2|qlonglong:1|QString:R2",
                                        "qlonglong:53|qlonglong:6|QString:NASF East",
                                        "qlonglong:55|qlonglong:7|QString:AICC",
                                        "qlonglong:510|qlonglong:206|QString:R10",
                                        "qlonglong:511|qlonglong:206|QString:R11"}));
    EXPECT_EQ(Ids("FireUnits", "[UnitID]"),
              (std::vector<std::string>{"qlonglong:300|qlonglong:2|QString:U300",
                                        "qlonglong:1201|qlonglong:53|QString:NASF Unit",
                                        "qlonglong:10030|qlonglong:510|QString:U30"}));
    // Subunits keep their numbers in this move and only follow their unit, so S1 and S2 now name
    // 10030. S3 belongs to unit 300, which stays.
    EXPECT_EQ(Ids("FireSubunits", "[SubunitID]"),
              (std::vector<std::string>{"qlonglong:1|qlonglong:10030|QString:S1",
                                        "qlonglong:2|qlonglong:10030|QString:S2",
                                        "qlonglong:3|qlonglong:300|QString:S3"}));
    // Records follow by number alone: fire 2 of agency 1 names unit 30 too.
    EXPECT_EQ(Ids("Fire"),
              (std::vector<std::string>{
                  "qlonglong:1|qlonglong:206|qlonglong:510|qlonglong:10030|qlonglong:1",
                  "qlonglong:2|qlonglong:1|qlonglong:2|qlonglong:10030|NULL",
                  "qlonglong:3|qlonglong:206|qlonglong:511|NULL|NULL"}));
    EXPECT_EQ(Ids("Fires"),
              (std::vector<std::string>{
                  "QString:F1|qlonglong:206|qlonglong:510|qlonglong:10030|qlonglong:2"}));
    EXPECT_EQ(Ids("vtlFireAssociations"),
              (std::vector<std::string>{
                  "QString:SIGA|qlonglong:206|qlonglong:510|qlonglong:10030|NULL"}));
    EXPECT_EQ(Ids("vtlRunFireAssociations"),
              (std::vector<std::string>{
                  "qlonglong:1|QString:SIGA|qlonglong:206|qlonglong:511|NULL|NULL"}));
    EXPECT_EQ(DanglingReferences(m_db), std::vector<std::string>{});
}

// Blanks at the end of the name are ignored, but case is not: "nasf" counts as a custom agency and
// moves to 206.
TEST_F(Agency6, OnlyAnExactNasfStays)
{
    const struct
    {
        const char* name;
        bool moved;
    } cases[] = {{"NASF", false}, {"NASF  ", false}, {"nasf", true}, {"Nasf", true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_db.Close();
        // A fresh project for each name, since a move in one pass would leave the next without the
        // plain starting state.
        m_db.Open(m_dir.filePath(QStringLiteral("p%1.vtdb").arg(n++)), Database::OpenMode::Create);
        Project(QLatin1String(kHierarchy) + QLatin1String(kRecords));
        CustomAgency6(QLatin1String(c.name));
        const std::vector<std::string> before = Snapshot(m_db);
        // Nothing to do needs no master at all.
        ASSERT_TRUE(RenumberAgency6(m_db, c.moved ? m_programDir : QStringLiteral("/nonexistent")));
        if (c.moved) {
            EXPECT_EQ(
                ProjectValue(QStringLiteral("SELECT [AgencyID] FROM [Fire] WHERE [FireID] = 1"))
                    .toInt(),
                206);
        } else {
            // Not even the master's agency 7 is added here: with nothing to move, the call
            // succeeds without copying anything.
            EXPECT_EQ(before, Snapshot(m_db));
        }
    }
    EXPECT_TRUE(m_prompt.m_shown.empty());
}

// A number already in use is passed by adding the same step again: 206 is taken, so agency 6
// becomes 406; region 10 passes 510 and becomes 1010; unit 30 passes 10030 and becomes 20030.
// Without this the new rows would merge with those of the earlier move.
TEST_F(Agency6, TakenNumbersAreSteppedOver)
{
    // An earlier move left 206, 510 and 10030, and a record names them.
    Project(QStringLiteral("INSERT INTO [FireAgency] VALUES (206,'Old',0);"
                           "INSERT INTO [FireRegions] VALUES (510,206,'Old510');"
                           "INSERT INTO [FireUnits] VALUES (10030,510,'Old10030');"
                           "INSERT INTO [Fire] VALUES (9,206,510,10030,NULL);"));
    CustomAgency6(QStringLiteral("Mine again"));
    ASSERT_TRUE(RenumberAgency6(m_db, m_programDir));

    // The step is chosen for each row: region 11 finds 511 free and takes it, although its
    // neighbour 10 had to go on to 1010. Fire 9 keeps the numbers of the earlier move and must not
    // be drawn into the new one.
    EXPECT_EQ(Ids("Fire", "[FireID]"),
              (std::vector<std::string>{
                  "qlonglong:1|qlonglong:406|qlonglong:1010|qlonglong:20030|qlonglong:1",
                  "qlonglong:2|qlonglong:1|qlonglong:2|qlonglong:20030|NULL",
                  "qlonglong:3|qlonglong:406|qlonglong:511|NULL|NULL",
                  "qlonglong:9|qlonglong:206|qlonglong:510|qlonglong:10030|NULL"}));
    // The unit that was there first still owns 10030; the newcomer has not replaced it.
    EXPECT_EQ(ProjectValue(QStringLiteral("SELECT [Name] FROM [FireUnits] WHERE [UnitID] = 10030"))
                  .toString(),
              QStringLiteral("Old10030"));
    EXPECT_EQ(DanglingReferences(m_db), std::vector<std::string>{});
}

// The agency is not moved on its own: as long as the master's rows cannot follow, the project
// keeps its custom agency under number 6 along with every record that names it.
TEST_F(Agency6, MissingMasterChangesNothing)
{
    QFile::remove(MasterDatabasePath(m_programDir));
    CustomAgency6(QStringLiteral("Mine"));
    const std::vector<std::string> before = Snapshot(m_db);

    EXPECT_FALSE(RenumberAgency6(m_db, m_programDir));

    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Error: Master Database does not exist:\n" +
                                        MasterDatabasePath(m_programDir).toStdString()}));
    EXPECT_EQ(before, Snapshot(m_db)); // the next open renumbers and copies
}

TEST_F(Agency6, CopyKeepsTheProjectsOwnNumbers)
{
    // The master from SetUp gives way to one with three agencies, each with one region and one
    // unit, so each line of descent can be followed separately.
    QFile::remove(MasterDatabasePath(m_programDir));
    MakeMaster(QLatin1String(kHierarchy) +
               QStringLiteral("INSERT INTO [FireAgency] VALUES (6,'NASF',1);"
                              "INSERT INTO [FireAgency] VALUES (7,'GACC',1);"
                              "INSERT INTO [FireAgency] VALUES (8,'New',1);"
                              "INSERT INTO [FireRegions] VALUES (53,6,'NASF East');"
                              "INSERT INTO [FireRegions] VALUES (55,7,'AICC');"
                              "INSERT INTO [FireRegions] VALUES (56,8,'R56');"
                              "INSERT INTO [FireUnits] VALUES (1201,53,'U1201');"
                              "INSERT INTO [FireUnits] VALUES (1202,55,'U1202');"
                              "INSERT INTO [FireUnits] VALUES (1203,56,'U1203');"));
    // Agency 6 and its region 53 match the master, agency 7 is the project's own under a number
    // the master also uses, and agency 8 is absent. The fire on agency 7 is the reason that number
    // must keep its meaning.
    Project(QStringLiteral("INSERT INTO [FireAgency] VALUES (6,'NASF',1);"
                           "INSERT INTO [FireAgency] VALUES (7,'Mine',0);"
                           "INSERT INTO [FireRegions] VALUES (53,6,'NASF East');"
                           "INSERT INTO [Fire] VALUES (1,7,NULL,NULL,NULL);"));

    // The copy goes by parent: a master region comes only if its agency is the master's in the
    // project too, and a unit only if its region is there. Region 55 of agency 7 is therefore left
    // out, and unit 1202 with it.
    ASSERT_TRUE(CopyMasterAgencies(m_db, m_programDir));

    EXPECT_EQ(Ids("FireAgency", "[AgencyID]"),
              (std::vector<std::string>{"qlonglong:6|QString:NASF|qlonglong:1",
                                        "qlonglong:7|QString:Mine|qlonglong:0",
                                        "qlonglong:8|QString:New|qlonglong:1"}));
    // No region under the project's own agency 7, no unit under a region
    // that did not come.
    EXPECT_EQ(Ids("FireRegions", "[RegionID]"),
              (std::vector<std::string>{"qlonglong:53|qlonglong:6|QString:NASF East",
                                        "qlonglong:56|qlonglong:8|QString:R56"}));
    // Unit 1201 comes although its region 53 was in the project before the call, so a parent need
    // not be newly copied for its missing units to be added.
    EXPECT_EQ(Ids("FireUnits", "[UnitID]"),
              (std::vector<std::string>{"qlonglong:1201|qlonglong:53|QString:U1201",
                                        "qlonglong:1203|qlonglong:56|QString:U1203"}));
}

} // namespace
} // namespace master_test
