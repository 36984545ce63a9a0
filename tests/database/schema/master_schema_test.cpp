// The generated master database: it holds every table the project open
// creates, exactly as the open would make it, and a new project copied from
// it is current, with reference rows that hang together.

#include "master_support.h"

#include "database/CVantrelDoc.h"
#include "database/common/CTimeZoneTable.h"
#include "database/schema/AgencyRows.h"
#include "database/schema/ClimateOptionsSync.h"
#include "database/schema/EarlyTables.h"
#include "database/schema/FireHierarchy.h"
#include "database/schema/FireOptionTables.h"
#include "database/schema/FiresTable.h"
#include "database/schema/GenericImportTables.h"
#include "database/schema/GraphLineTables.h"
#include "database/schema/GraphOptionsUpgrade.h"
#include "database/schema/LiveFuelIndexTable.h"
#include "database/schema/OldFireTable.h"
#include "database/schema/ProgramOptionsTable.h"
#include "database/schema/ProjectionTables.h"
#include "database/schema/ReportBatchTables.h"
#include "database/schema/RunTableUpgrades.h"
#include "database/schema/SavedRunTables.h"
#include "database/schema/SchemaFlags.h"
#include "database/schema/SowOptionTables.h"
#include "database/schema/StationCatalogUpgrade.h"
#include "database/schema/TermTables.h"
#include "database/schema/UnitCauseTables.h"
#include "database/schema/UserVariableTables.h"
#include "database/schema/WxObsTable.h"
#include "shell/CVantrelApp.h"

#include <functional>
#include <set>

namespace master_test {
namespace {

// Empty hierarchy tables, for the creators that reconcile against them.
const char kEmptyHierarchy[] =
    "CREATE TABLE [FireAgency] ([AgencyID] INTEGER,[Name] CHAR(30),[Permanent] YESNO NOT NULL);"
    "CREATE TABLE [FireRegions] ([RegionID] INTEGER,[AgencyID] INTEGER,[Name] CHAR(30));"
    "CREATE TABLE [FireUnits] ([UnitID] INTEGER,[RegionID] INTEGER,[Name] CHAR(30));"
    "CREATE TABLE [FireSubunits] ([SubunitID] INTEGER,[UnitID] INTEGER,[Name] CHAR(30));";

// Fixture for the tests that read the built master. It opens the master where the build left it,
// and tests that run upgrade steps or open a document do so on a copy in the temporary directory,
// so one test's changes can't reach another. Each test gets its own fixture object, and with it a
// new directory, prompt and report list.
class BuiltMaster : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so a missing directory or
        // master gives one clear failure instead of a string of database errors.
        ASSERT_TRUE(m_dir.isValid());
        const QString path = MasterDatabasePath(BuiltProgramDir());
        ASSERT_TRUE(QFileInfo::exists(path))
            << "no master at " << path.toStdString() << " (build the vantrel_master target)";
        m_master.Open(path);
    }

    // A copy of the master, as a new project is made.
    QString CopyOfMaster(const QString& name)
    {
        // EXPECT is used because ASSERT returns without a value and so can't stand in a function
        // that returns a QString. After a failed copy the path is still returned, and the caller's
        // Open runs against it.
        const QString copy = m_dir.filePath(name);
        EXPECT_TRUE(QFile::copy(MasterDatabasePath(BuiltProgramDir()), copy));
        // QFile::copy carries the source's permissions over, so a read-only master would give a
        // read-only project. Owner write is added to whatever is already there.
        QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
        return copy;
    }

    // Gives the first column of each row as text, in the order the query returns it. Queries whose
    // result is compared with an ordered list therefore need their own ORDER BY. std::string is
    // used so that GoogleTest can print the values on a mismatch.
    std::vector<std::string> Strings(const QString& sql)
    {
        std::vector<std::string> out;
        for (const QVariantList& row : Rows(m_master, sql))
            out.push_back(row[0].toString().toStdString());
        return out;
    }

    // Removed with the fixture, after the test body has returned and its local databases are gone.
    QTemporaryDir m_dir;
    Database m_master;
    ScriptedPrompt m_prompt;
    // Holds the address of m_prompt, so it must be declared after it: members are built in this
    // order and destroyed in reverse.
    ScopedPrompt m_usePrompt{&m_prompt};
    CapturedReports m_reports;
};

// One table of the master with the recipe for making it from nothing, so that the test can set the
// two side by side.
struct MadeTable
{
    const char* table;
    std::function<void(Database&)> make; // on an empty project
    // When false, only the catalog entry and the column information are compared, not the
    // contents. Fires is the one entry that uses this.
    bool compareRows;
};

// The recipes for the comparison test. A table that the open both creates and then upgrades needs
// both calls in its entry, in that order, because the master is compared with the end result. A
// new table is covered only once it has an entry here.
std::vector<MadeTable> MadeTables()
{
    // Wraps a creator that reports success as a bool into the void function that MadeTable wants.
    // The inner lambda takes the pointer by value because it is called long after this parameter
    // is gone. ASSERT_TRUE on failure leaves only the lambda, so the caller still goes on to its
    // comparisons.
    const auto create = [](bool (*creator)(Database&)) {
        return [creator](Database& db) { ASSERT_TRUE(creator(db)); };
    };
    // Captured by value in the entries below, since they are called after this function has
    // returned.
    const QString programDir = BuiltProgramDir();
    return {
        {"vtlSowOptions", create(CreateSowOptionsTable), true},
        {"vtlSowThresholds", create(CreateSowThresholdsTable), true},
        {"vtlTerm", create(CreateTermTable), true},
        {"vtlTermDates", create(CreateTermDatesTable), true},
        {"vtlTermPercentiles", create(CreateTermPercentilesTable), true},
        {"vtlUserVars", create(CreateUserVarsTable), true},
        {"vtlGenericFireImports", create(CreateGenericFireImportsTable), true},
        {"vtlGenericFireFields", create(CreateGenericFireFieldsTable), true},
        {"vtlGenericWxImports", create(CreateGenericWxImportsTable), true},
        {"vtlGenericWxFields", create(CreateGenericWxFieldsTable), true},
        {"vtlOpts", [](Database& db) { ASSERT_TRUE(CreateOptsTable(db, ProgramOptions())); }, true},
        {"vtlOverlays",
         [](Database& db) { ASSERT_TRUE(CreateOverlaysTable(db, OverlayLineValues{})); }, true},
        {"vtlMerges", [](Database& db) { ASSERT_TRUE(CreateMergesTable(db, MergeLineValues{})); },
         true},
        {"vtlHourlyEvents", create(CreateHourlyEventsTable), true},
        {"vtlDailyEvents", create(CreateDailyEventsTable), true},
        {"vtlCandidates", create(CreateCandidatesTable), true},
        {"vtlFxOpts", create(CreateFxOptsTable), true},
        {"vtlFxVars", create(CreateFxVarsTable), true},
        {"vtlRunDescription", create(CreateRunDescriptionTable), true},
        {"vtlRunClimateOptions",
         [](Database& db) {
             ASSERT_TRUE(CreateRunClimateOptionsTable(db));
             UpgradeRunClimateOptionsTable(db);
         },
         true},
        {"vtlRunFireAssociations", create(CreateRunFireAssociationsTable), true},
        {"vtlRunFireOptions", create(CreateRunFireOptionsTable), true},
        {"vtlRunWxStation",
         [](Database& db) {
             ASSERT_TRUE(CreateRunWxStationTable(db));
             UpgradeRunWxStationTable(db);
         },
         true},
        {"vtlRuns",
         [](Database& db) {
             ASSERT_TRUE(CreateRunsTable(db));
             UpgradeRunsTable(db);
         },
         true},
        {"vtlLFI",
         [](Database& db) {
             ASSERT_TRUE(CreateLFITable(db));
             // The last argument is false here, straight after creation. NewProjectIsCurrent
             // passes true for a table that was already in the project.
             UpgradeLFITable(db, false);
         },
         true},
        {"vtlReports", create(CreateReportsTable), true},
        {"vtlRunOptions", create(CreateRunOptionsTable), true},
        {"vtlReportOptions", create(CreateReportOptionsTable), true},
        {"vtlBatch", create(CreateBatchTable), true},
        {"vtlBatchRuns", create(CreateBatchRunsTable), true},
        {"vtlBatchOptions",
         [](Database& db) {
             ASSERT_TRUE(CreateBatchOptionsTable(db));
             // The flags are needed for the call only. What the upgrade sets in them is dropped,
             // as the comparison looks at the table alone.
             SchemaFlags flags;
             UpgradeBatchOptionsTable(db, flags);
         },
         true},
        {"vtlFireRisk", create(CreateFireRiskTable), true},
        {"vtlInit", create(CreateInitTable), true},
        {"vtlRunPocketCard", create(CreateRunPocketCardTable), true},
        {"refDOIUnits",
         [programDir](Database& db) {
             // The database starts with no tables at all, so the hierarchy tables have to be put
             // in before the creator runs.
             RunScript(db, QLatin1String(kEmptyHierarchy));
             ASSERT_TRUE(CreateDOIUnitsTable(db, programDir));
         },
         true},
        {"refDOICause",
         [programDir](Database& db) { ASSERT_TRUE(CreateDOICauseTable(db, programDir)); }, true},
        {"Fires",
         [](Database& db) {
             RunScript(db, QLatin1String(kEmptyHierarchy));
             ASSERT_TRUE(CreateFiresTable(db));
         },
         false},
    };
}

// Makes each table in a database of its own and expects the master's table to match it. The
// comparisons are EXPECTs, so one run lists every table that differs, each named by the trace.
TEST_F(BuiltMaster, HoldsEveryCreatedTableAsTheOpenMakesIt)
{
    int n = 0;
    for (const MadeTable& t : MadeTables()) {
        SCOPED_TRACE(t.table);
        Database made;
        // The counter gives made0.vtdb, made1.vtdb and so on. With a fresh file per entry, no
        // creator can lean on a table that an earlier entry left behind.
        made.Open(m_dir.filePath(QStringLiteral("made%1.vtdb").arg(n++)),
                  Database::OpenMode::Create);
        t.make(made);
        const QString table = QLatin1String(t.table);
        EXPECT_EQ(upgrade_test::Catalog(m_master, table), upgrade_test::Catalog(made, table));
        EXPECT_EQ(TableInfo(m_master, table), TableInfo(made, table));
        if (t.compareRows) {
            EXPECT_EQ(TableRows(m_master, table), TableRows(made, table));
        }
    }
    // The creators must also work silently: any report raised along the way fails the test, even
    // if the tables match.
    EXPECT_TRUE(m_reports.texts.isEmpty()) << m_reports.texts.join('\n').toStdString();
}

// Runs the open's probes and upgrade steps directly on a copy and expects them to find nothing to
// do. The proof is threefold: the flags stay clear, the snapshots before and after are equal, and
// nothing was asked or reported.
TEST_F(BuiltMaster, NewProjectIsCurrent)
{
    Database project;
    project.Open(CopyOfMaster(QStringLiteral("new.vtdb")));
    // Taken before the probes run, so that a change made by probing would show up as well as one
    // made by an upgrade.
    const std::vector<std::string> before = Snapshot(project);

    TableProbes probes;
    probes.Run(project);
    EXPECT_FALSE(probes.NewerTableMissing());
    for (const char* table : {"vtlSowOptions",
                              "vtlSowThresholds",
                              "vtlTermPercentiles",
                              "vtlTermDates",
                              "vtlTerm",
                              "vtlFxOpts",
                              "vtlFxVars",
                              "vtlUserVars",
                              "vtlFireRisk",
                              "refDOICause",
                              "vtlGenericFireImports",
                              "vtlGenericFireFields",
                              "vtlGenericWxImports",
                              "vtlGenericWxFields",
                              "vtlOpts",
                              "vtlOverlays",
                              "vtlMerges",
                              "vtlHourlyEvents",
                              "vtlDailyEvents",
                              "Fires"})
        EXPECT_TRUE(probes.Has(QLatin1String(table))) << table;

    // Every step the open runs on every project.
    const QString programDir = BuiltProgramDir();
    // One set of flags goes through all the steps that take one, so the checks at the end cover
    // them together. The steps without flags are covered by the snapshot comparison.
    SchemaFlags flags;
    UpgradeFireTable(project, flags);
    EXPECT_TRUE(SyncClimateOptionsTable(project, programDir));
    PurgeOrphanSeasonBins(project);
    UpgradeGraphOptionsTable(project, flags);
    UpgradeRunsTable(project);
    UpgradeBatchOptionsTable(project, flags);
    UpgradePocketCardTable(project);
    UpgradeFireOptionsTables(project, flags);
    UpgradeWxObsTable(project, flags);
    UpgradeWxStationTable(project, flags, programDir, false);
    UpgradeRunWxStationTable(project);
    UpgradeRunClimateOptionsTable(project);
    UpgradeOptsTable(project);
    UpgradeLFITable(project, true);
    EXPECT_TRUE(RenumberAgency6(project, programDir));

    EXPECT_FALSE(flags.m_bUpgraded);
    EXPECT_FALSE(flags.m_bCauseFlagAdded);
    // Catches a step that rewrites something without raising a flag.
    EXPECT_EQ(before, Snapshot(project));
    EXPECT_TRUE(m_prompt.m_shown.empty());
    EXPECT_TRUE(m_reports.texts.isEmpty()) << m_reports.texts.join('\n').toStdString();
}

TEST_F(BuiltMaster, FireHierarchyHangsTogether)
{
    using namespace FireHierarchy;
    // The maps are keyed by ID and iterate in ascending order. The checks on the last agency and
    // on the run of GACC regions depend on that order.
    const auto agencies = ById(ReadRows(m_master, kAgencies));
    const auto regions = ById(ReadRows(m_master, kRegions));
    const auto units = ById(ReadRows(m_master, kUnits));
    const auto subunits = ById(ReadRows(m_master, kSubunits));

    // Must be an ASSERT: at(6) on the next line throws if the agency is missing. It also
    // guarantees that the map isn't empty when rbegin() is used further down.
    ASSERT_TRUE(agencies.count(6));
    EXPECT_EQ(agencies.at(6).name, QStringLiteral("NASF"));
    for (const auto& [id, r] : regions) {
        EXPECT_TRUE(agencies.count(r.parent)) << "region " << id;
        // Below 6 the master's standard numbers; from 6 on what an upgrade copies.
        if (r.parent < 6) {
            // The two ranges leave 50 to 52 unused: region 50 fails here under agency 5, and fails
            // the other branch under agency 6.
            EXPECT_LE(id, 49);
        } else {
            EXPECT_GE(id, 53);
        }
    }
    for (const auto& [id, u] : units) {
        EXPECT_TRUE(regions.count(u.parent)) << "unit " << id;
        EXPECT_LE(id, 1230);
    }
    for (const auto& [id, s] : subunits) {
        EXPECT_TRUE(units.count(s.parent)) << "subunit " << id;
        EXPECT_LE(id, 660);
    }

    // GACC as the current fire table's creation numbers it: next agency, and
    // its ten centres after the highest region before them.
    const std::vector<std::string> centres = {"AICC", "EACC", "GBCC", "NRCC", "NWCC",
                                              "ONCC", "OSCC", "RMCC", "SACC", "SWCC"};
    // The highest agency ID. The checks that follow require it to be GACC and to follow the agency
    // before it without a gap, so if that one were 8, GACC would have to be 9.
    const long gacc = agencies.rbegin()->first;
    EXPECT_EQ(agencies.rbegin()->second.name, QStringLiteral("GACC"));
    EXPECT_EQ(std::prev(agencies.end(), 2)->first + 1, gacc);
    std::vector<std::string> names;
    long expectedId = 0;
    // Walks the regions by ascending ID. Each region outside GACC moves expectedId to one past
    // itself, so when the GACC regions begin it stands just after the highest of the others. If
    // that were 60, the ten centres would have to be 61 to 70. A non-GACC region met once names
    // has entries means the block is broken up.
    for (const auto& [id, r] : regions) {
        if (r.parent != gacc) {
            EXPECT_EQ(names.size(), 0u) << "GACC regions come last";
            expectedId = id + 1;
            continue;
        }
        EXPECT_EQ(id, expectedId++);
        names.push_back(r.name.toStdString());
    }
    // Checks number and order together: the names were collected by ID, so the centres must be
    // numbered in this alphabetical order.
    EXPECT_EQ(names, centres);

    // Every DOI unit code lands on one consistent branch.
    for (const QVariantList& row :
         Rows(m_master,
              QStringLiteral("SELECT [WFMIcode],[AgencyID],[RegionID],[UnitID],[SubunitID] FROM "
                             "[refDOIUnits]"))) {
        SCOPED_TRACE(row[0].toString().toStdString());
        // The row stores all four levels, so each stored ID is checked against the hierarchy's own
        // parent link: unit to region, region to agency, subunit to unit. The ASSERTs guard the
        // at() calls, which throw on an unknown ID.
        const long unit = row[3].toInt();
        ASSERT_TRUE(units.count(unit));
        EXPECT_EQ(units.at(unit).parent, row[2].toInt());
        ASSERT_TRUE(regions.count(row[2].toInt()));
        EXPECT_EQ(regions.at(row[2].toInt()).parent, row[1].toInt());
        ASSERT_TRUE(subunits.count(row[4].toInt()));
        EXPECT_EQ(subunits.at(row[4].toInt()).parent, unit);
    }
    // A set, because only which codes occur matters here, not their order or how often they
    // appear.
    std::set<int> causes;
    for (const QVariantList& row :
         Rows(m_master, QStringLiteral("SELECT [StatisticalCause] FROM [refFStatisticalCause]")))
        causes.insert(row[0].toInt());
    EXPECT_EQ(causes, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(BuiltMaster, VariablesAreTheFortyFiveBuiltIns)
{
    std::vector<std::string> expectedIds;
    for (int v = 1; v <= 45; ++v)
        expectedIds.push_back(std::to_string(v));
    // Comparing the whole ordered list catches a missing, extra or repeated ID at once. The order
    // must be numeric: sorted as text, 10 would come before 2.
    EXPECT_EQ(Strings(QStringLiteral("SELECT [VarID] FROM [vtlClimateOptions] ORDER BY [VarID]")),
              expectedIds);
    EXPECT_EQ(Strings(QStringLiteral("SELECT [VarID] FROM [vtlSeasonBins] ORDER BY [VarID]")),
              expectedIds);
    // Together with the ID check above, this means that no two variables share a name.
    EXPECT_EQ(Value(m_master, QStringLiteral("SELECT COUNT(DISTINCT [Variable Name]) FROM "
                                             "[vtlClimateOptions]"))
                  .toInt(),
              45);
    EXPECT_EQ(Value(m_master, QStringLiteral("SELECT [Variable Name] FROM [vtlClimateOptions] "
                                             "WHERE [VarID] = 9"))
                  .toString(),
              QStringLiteral("Precipitation Amount"));
    // The default event criteria name their variable by index (VarID - 1).
    for (const char* table : {"vtlHourlyEvents", "vtlDailyEvents"}) {
        // The join pairs a stored index with the ID one higher, so an event with VarID 8 belongs
        // to variable 9, Precipitation Amount, and its VarString must say so. A wrong number or
        // name gives a count of 0. PctWxVarID in vtlOpts, checked next, is matched to VarID
        // directly, with no offset.
        EXPECT_EQ(
            Value(m_master,
                  QStringLiteral("SELECT COUNT(*) FROM [%1] AS e JOIN [vtlClimateOptions] AS c ON "
                                 "c.[VarID] = e.[VarID] + 1 AND c.[Variable Name] = e.[VarString]")
                      .arg(QLatin1String(table)))
                .toInt(),
            1)
            << table;
    }
    // The percentile weather report's variable is the spread component.
    EXPECT_EQ(Value(m_master, QStringLiteral("SELECT c.[Variable Name] FROM [vtlOpts] AS o JOIN "
                                             "[vtlClimateOptions] AS c ON c.[VarID] = "
                                             "o.[PctWxVarID]"))
                  .toString(),
              QStringLiteral("Spread Component"));
}

TEST_F(BuiltMaster, ShipsNoStationsAndEveryStateHasAZone)
{
    // Stations come from the user's files or are added by hand.
    EXPECT_EQ(Value(m_master, QStringLiteral("SELECT COUNT(*) FROM [WxStation]")).toInt(), 0);
    // An empty zone name counts as no zone, so a state added to refState needs an entry in the
    // time zone lookup too.
    for (const std::string& state : Strings(QStringLiteral("SELECT [State] FROM [refState]")))
        EXPECT_FALSE(StandardTimeZoneOfState(QString::fromStdString(state)).isEmpty()) << state;
}

TEST_F(BuiltMaster, AgenciesTheImportsNameHaveTheirNumbers)
{
    const std::vector<std::pair<int, const char*>> named = {
        {1, "ZOLT"}, {5, "FWS"}, {6, "NASF"}};
    for (const auto& [id, name] : named) {
        // The name is trimmed before the comparison, so blanks padding the column don't matter.
        EXPECT_EQ(Value(m_master, QStringLiteral("SELECT [Name] FROM [FireAgency] WHERE "
                                                 "[AgencyID] = %1")
                                      .arg(id))
                      .toString()
                      .trimmed(),
                  QString::fromLatin1(name))
            << id;
    }
}

// The same promise as NewProjectIsCurrent, but through the document's real open, which also covers
// the order of its steps and anything it does besides them.
TEST_F(BuiltMaster, NewProjectOpensWithoutQuestionAndCreatesNothing)
{
    const QString path = CopyOfMaster(QStringLiteral("opened.vtdb"));
    std::vector<std::string> before;
    {
        // The inner scope closes this database before the document opens the same file.
        Database db;
        db.Open(path);
        before = Snapshot(db);
    }
    // The program directory belongs to the global application object and the current directory to
    // the process, so both would carry over into later tests if they weren't put back.
    const QString savedProgramDir = theApp.m_strProgramDir;
    theApp.m_strProgramDir = BuiltProgramDir();
    const QString savedCurrent = QDir::currentPath();
    {
        // The scope destroys the document before the settings are restored and before the file is
        // opened again for the second snapshot.
        CVantrelDoc doc(theApp.GetProjectHost());
        // EXPECT rather than ASSERT, so that a failed open still reaches the lines that restore
        // the global state.
        EXPECT_TRUE(doc.OnOpenDocument(path));
        EXPECT_FALSE(doc.m_flags.m_bUpgraded);
        EXPECT_FALSE(doc.m_flags.m_bCauseFlagAdded);
        // front() is safe to call in the message because it is evaluated only when the check
        // fails, which is when the list has an entry.
        EXPECT_TRUE(m_prompt.m_shown.empty()) << m_prompt.m_shown.front().text.toStdString();
        EXPECT_TRUE(m_reports.texts.isEmpty()) << m_reports.texts.join('\n').toStdString();
    }
    theApp.m_strProgramDir = savedProgramDir;
    QDir::setCurrent(savedCurrent);

    // A new connection, so the comparison sees what the document left in the file.
    Database db;
    db.Open(path);
    EXPECT_EQ(before, Snapshot(db));
}

TEST(MasterScript, StatementsSplitOnlyAtTheirOwnSemicolons)
{
    // The cases cover semicolons that don't end a statement: in a bracketed name, in a quoted
    // string with a doubled quote, and in a comment before or after a statement. They also fix
    // that comments and the empty statement between two semicolons are dropped, that the last
    // statement needs no semicolon, and that a script with only a comment yields nothing.
    const struct
    {
        const char* script;
        std::vector<std::string> statements;
    } cases[] = {
        {"CREATE TABLE [a] ([x] INTEGER); INSERT INTO [a] VALUES (1)",
         {"CREATE TABLE [a] ([x] INTEGER)", "INSERT INTO [a] VALUES (1)"}},
        {"-- heading; not a statement\nINSERT INTO [b;c] VALUES ('x;''y');;",
         {"INSERT INTO [b;c] VALUES ('x;''y')"}},
        {"INSERT INTO t VALUES (1); -- trailing; comment\n", {"INSERT INTO t VALUES (1)"}},
        {"  \n-- only a comment\n", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const QString& sql : SplitSqlStatements(QString::fromUtf8(c.script)))
            got.push_back(sql.toStdString());
        EXPECT_EQ(got, c.statements) << c.script;
    }
}

TEST(MasterScript, BuildRunsTheFilesInOrderAndNamesAFailingStatement)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes one script and returns its path. The QFile is local, so the text is flushed and the
    // file closed by the time the builder reads it.
    const auto write = [&](const char* name, const char* text) {
        QFile file(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    };
    const QString schema = write("01.sql", "CREATE TABLE [t] ([Flag] YESNO NOT NULL,[n] INTEGER);");
    // The second statement is malformed on purpose. The count restarts with each file: this is the
    // third statement of the build, but the error must call it statement 2 of 02.sql.
    const QString rows =
        write("02.sql", "INSERT INTO [t] ([n]) VALUES (1);\nINSERT INTO [t] VALUES (;");
    const QString fixed = write("03.sql", "INSERT INTO [t] ([n]) VALUES (1);");
    const QString target = dir.filePath(QStringLiteral("out.vtl"));

    try {
        BuildMasterDatabase(target, {schema, rows});
        // Reached only if no exception was thrown; without it, a build that accepted the bad
        // statement would pass unnoticed.
        ADD_FAILURE() << "the bad statement was not reported";
    } catch (const DbException& e) {
        EXPECT_TRUE(e.m_strError.contains(rows + QStringLiteral(", statement 2")))
            << e.m_strError.toStdString();
    }

    // Uses the same target as the failed build, so whatever that left behind must not get in the
    // way.
    BuildMasterDatabase(target, {schema, fixed});
    BuildMasterDatabase(target, {schema, fixed}); // an existing file is replaced
    Database db;
    // Exactly one row is expected after two builds, so the second can't have added to the first.
    // The insert names only n, so the 0 in Flag comes from the column's default.
    db.Open(target);
    // Through the layer: YESNO NOT NULL has its default.
    EXPECT_EQ(TypedRows(db, QStringLiteral("SELECT * FROM [t]")),
              std::vector<std::string>{"qlonglong:0|qlonglong:1"});
}

} // namespace
} // namespace master_test
