/*
 * Opens whole project files through CVantrelDoc and checks the answer to the upgrade question, the
 * backup, the changed tables, the loaded options and the messages. An older file first brings the
 * question; on yes it is copied beside itself, then upgraded, and a message tells of the update,
 * while on no the file keeps its bytes. A failure during the upgrade takes back all of it. Each
 * test queues its answer in m_prompt before the open, then reads m_prompt.m_shown for the messages
 * and m_reports.texts for reported errors. Checks for a silent open clear the messages of earlier
 * opens first.
 */
#include "database/CVantrelSet.h"
#include "database/schema/EarlyTables.h"
#include "database/schema/UpgradeStage.h"
#include "open_fixture.h"

#include <QFileInfo>

using namespace open_test;

namespace {

// Tables an older project may lack; an accepted open makes them too.
const char* const kOlderTables[] = {"vtlSowOptions",
                                    "vtlSowThresholds",
                                    "vtlTerm",
                                    "vtlTermDates",
                                    "vtlTermPercentiles",
                                    "vtlUserVars",
                                    "vtlGenericFireImports",
                                    "vtlGenericFireFields",
                                    "vtlGenericWxImports",
                                    "vtlGenericWxFields",
                                    "vtlOpts",
                                    "vtlOverlays",
                                    "vtlMerges",
                                    "vtlHourlyEvents",
                                    "vtlDailyEvents",
                                    "vtlCandidates",
                                    "vtlFxOpts",
                                    "vtlFxVars"};

// Made only once the user has agreed to the upgrade.
const char* const kNewerTables[] = {"vtlRunDescription",
                                    "vtlRunClimateOptions",
                                    "vtlRunFireAssociations",
                                    "vtlRunFireOptions",
                                    "vtlRunWxStation",
                                    "vtlRuns",
                                    "vtlLFI",
                                    "vtlReports",
                                    "vtlRunOptions",
                                    "vtlReportOptions",
                                    "vtlBatch",
                                    "vtlBatchRuns",
                                    "vtlBatchOptions",
                                    "vtlFireRisk",
                                    "vtlInit",
                                    "Fires"};

// Compared with the shown text character by character, so the blank at the end and the native
// separators in the path both matter.
QString UpdatedMessage(const QString& path)
{
    return QStringLiteral("Updated database: %1\n\nThis database has been updated to Vantrel v5 ")
        .arg(QDir::toNativeSeparators(path));
}

using OpenProjectTest = OpenTest;

TEST_F(OpenProjectTest, OlderProjectDeclinedIsLeftAsItWas)
{
    const QString path = MakeOlderFile();
    // The whole file is kept as bytes, because comparing tables would miss a change that leaves
    // their contents equal. The inner block closes the file before the document opens it.
    QByteArray before;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        before = f.readAll();
    }
    m_prompt.Answer(IDNO);

    CVantrelDoc doc(theApp.GetProjectHost());
    EXPECT_FALSE(doc.OnOpenDocument(path));

    ASSERT_EQ(m_prompt.m_shown.size(), 1u);
    EXPECT_EQ(m_prompt.m_shown[0].text, kUpgradeQuestion);
    EXPECT_EQ(m_prompt.m_shown[0].buttons, MsgButtons::YesNo);
    // Set although nothing was changed: after a refusal the flag means that the file needs an
    // upgrade, not that it got one.
    EXPECT_TRUE(doc.m_flags.m_bUpgraded);
    EXPECT_EQ(doc.m_pMainSet, nullptr);
    EXPECT_TRUE(m_reports.texts.isEmpty()) << Joined(m_reports.texts);
    // The copy belongs to the accepted upgrade, so a refusal leaves no extra file in the folder.
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("ridge_v3.vtdb"))));
    // Declining leaves the options of the project opened before.
    EXPECT_EQ(theApp.m_pOptionsOwner, nullptr);

    // The question comes before any change: not even the older tables.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// Follows one accepted upgrade from the messages through the document's state and the backup to
// the tables, columns and indexes in the file.
TEST_F(OpenProjectTest, OlderProjectAcceptedIsBackedUpFirstThenUpgraded)
{
    const QString path = MakeOlderFile();
    m_prompt.Answer(IDYES);

    CVantrelDoc doc(theApp.GetProjectHost());
    ASSERT_TRUE(doc.OnOpenDocument(path)) << Joined(m_reports.texts);

    EXPECT_TRUE(m_reports.texts.isEmpty()) << Joined(m_reports.texts);
    // Exactly these two messages in this order: the question before the work and the notice after
    // it. A further message would make the joined texts differ.
    EXPECT_EQ(Shown(), Joined({kUpgradeQuestion, UpdatedMessage(path)}));
    EXPECT_EQ(doc.m_strDbDir, QDir(m_dir.path()).absolutePath());
    EXPECT_EQ(theApp.m_strDataDir, doc.m_strDbDir);
    EXPECT_EQ(theApp.m_strLastDir, doc.m_strDbDir);
    // The open stores the project folder in theApp but does not leave the process in it, so
    // relative paths used elsewhere keep their meaning.
    EXPECT_EQ(QDir::currentPath(), m_startDir);
    EXPECT_EQ(theApp.m_pOptionsOwner, &doc);
    EXPECT_EQ(doc.m_bRunSaveOn, 0); // a new options table saves no runs
    ASSERT_NE(doc.m_pMainSet, nullptr);
    EXPECT_TRUE(doc.m_pMainSet->IsOpen());
    // The set is not just open but already holds the values of a row, so its fields can be read
    // without a further step.
    EXPECT_EQ(doc.m_pMainSet->m_SIGStation, QStringLiteral("021207"));
    EXPECT_EQ(doc.m_pMainSet->m_StartYear, 1995);

    // The copy holds the project as it was before the open changed anything.
    const QString backup = PathOf(QStringLiteral("ridge_v3.vtdb"));
    ASSERT_TRUE(QFileInfo::exists(backup));
    {
        // Missing new tables show that the copy was taken before the upgrade, and the two
        // observations show that the data came along. The block closes the copy again.
        Database copy;
        copy.Open(backup);
        EXPECT_FALSE(TableExists(copy, QStringLiteral("vtlOpts")));
        EXPECT_FALSE(TableExists(copy, QStringLiteral("vtlRuns")));
        EXPECT_EQ(Count(copy, QStringLiteral("WXObs")), 2);
    }

    Database& db = *doc.m_pDatabase;
    // The document's own connection is used, so these checks see the file as the open project
    // does.
    for (const char* table : kOlderTables)
        EXPECT_TRUE(TableExists(db, QLatin1String(table))) << table;
    for (const char* table : kNewerTables)
        EXPECT_TRUE(TableExists(db, QLatin1String(table))) << table;
    // Every open's column steps and the end of an upgrade.
    EXPECT_EQ(Value(db, QStringLiteral("SELECT [AutoSaveLocation] FROM [vtlGraphOptions]")),
              QVariant(QStringLiteral(".")));
    // The two observations get different marks: the one at hour 13 counts as the daily one and the
    // one at hour 22 does not.
    EXPECT_EQ(Rows(db, QStringLiteral("SELECT [Hour],[DailyObs] FROM [WXObs] ORDER BY [ObsDate]")),
              (std::vector<QVariantList>{{13, 1}, {22, 0}}));
    // An index name can be used once in a database, so a failing CREATE INDEX stands for an index
    // that is already there. If it were missing, the statement would succeed and the check would
    // fail.
    for (const char* index :
         {"CREATE INDEX iyear ON Fire (Year)", "CREATE INDEX iFireNumber ON Fire (FireNumber)",
          "CREATE INDEX iStatisticalCause ON Fire (StatisticalCause)"})
        EXPECT_THROW(db.ExecuteSQL(QLatin1String(index)), DbException) << index;
    // Starts as false so that a missing Description column fails the test just as a wrong size
    // does.
    bool bDescription100 = false;
    for (const CatalogColumn& c : Catalog(db, QStringLiteral("vtlDescription")))
        if (c.name == QLatin1String("Description"))
            bDescription100 = c.size == 100;
    EXPECT_TRUE(bDescription100);
}

TEST_F(OpenProjectTest, CurrentProjectOpensWithoutAQuestionAndLoadsItsOptions)
{
    const QString path = MakeOlderFile();
    {
        // The first open only serves to turn the older file into a current one. Its options row is
        // then edited through the same connection.
        m_prompt.Answer(IDYES);
        CVantrelDoc first(theApp.GetProjectHost());
        ASSERT_TRUE(first.OnOpenDocument(path));
        first.m_pDatabase->ExecuteSQL(
            QStringLiteral("UPDATE [vtlOpts] SET [RunSaveOn]=1,[MaxMissWx]=9,[OverlayColor2]=255,"
                           "[MergeWidth4]=3,[VarSortOrder]=2,[CP2Color]=NULL"));
    } // not closed: the row keeps what was just written
    m_prompt.m_shown.clear();
    // The first open has loaded values into theApp. Without this reset they could pass for values
    // read by the second open. The 77 comes after it, or it would be wiped as well.
    ResetOptionValues(theApp);
    theApp.m_nCP2Color = 77;

    // The definition of each table is collected before and after the open by the same query. The
    // lists are compared in order, so a table added, dropped or altered by the second open shows
    // up.
    QStringList schemaBefore;
    {
        Database db;
        db.Open(path);
        for (const QVariantList& row : Rows(db, QStringLiteral("SELECT name FROM sqlite_master "
                                                               "WHERE type = 'table'")))
            schemaBefore << SchemaText(db, row[0].toString());
    }

    CVantrelDoc doc(theApp.GetProjectHost());
    // No answer is queued for this open, since a current project must not ask anything.
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_TRUE(m_prompt.m_shown.empty()) << Shown();
    EXPECT_TRUE(m_reports.texts.isEmpty()) << Joined(m_reports.texts);
    EXPECT_FALSE(doc.m_flags.m_bUpgraded);
    EXPECT_FALSE(doc.m_flags.m_bCauseFlagAdded);

    QStringList schemaAfter;
    for (const QVariantList& row :
         Rows(*doc.m_pDatabase,
              QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        schemaAfter << SchemaText(*doc.m_pDatabase, row[0].toString());
    EXPECT_EQ(schemaAfter, schemaBefore);

    EXPECT_EQ(doc.m_bRunSaveOn, 1);
    EXPECT_EQ(theApp.m_nMaxMissWx, 9);
    // Column numbers start at 1 and array positions at 0, so OverlayColor2 arrives at position 1
    // and MergeWidth4 at position 3.
    EXPECT_EQ(theApp.m_nOverlayColor[1], 255);
    EXPECT_EQ(theApp.m_nMergeWidth[3], 3);
    EXPECT_EQ(theApp.m_nVarSortOrder, 2);
    EXPECT_EQ(theApp.m_nCP2Color, 77); // a null column keeps the value
    EXPECT_EQ(theApp.m_nPctWxVarID, 12);
    ASSERT_NE(doc.m_pMainSet, nullptr);
    EXPECT_TRUE(doc.m_pMainSet->IsOpen());
}

// The first backup name is already taken by a file that is not even a database. It must keep its
// content, and the new copy moves on to the next name, from ridge_v3 to ridge_v3_2.
TEST_F(OpenProjectTest, BackupNeverReplacesAnOlderCopy)
{
    const QString path = MakeOlderFile();
    const QString stale = PathOf(QStringLiteral("ridge_v3.vtdb"));
    {
        QFile f(stale);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("stale");
    }
    m_prompt.Answer(IDYES);

    CVantrelDoc doc(theApp.GetProjectHost());
    ASSERT_TRUE(doc.OnOpenDocument(path));
    QFile kept(stale);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("stale"));
    Database copy;
    copy.Open(PathOf(QStringLiteral("ridge_v3_2.vtdb")));
    EXPECT_TRUE(TableExists(copy, QStringLiteral("vtlDescription")));
    // The numbered copy also has to be the project from before the upgrade, so the options table
    // is still missing in it.
    EXPECT_FALSE(TableExists(copy, QStringLiteral("vtlOpts")));
}

TEST_F(OpenProjectTest, TableThatCannotBeMadeUndoesTheWholeUpgrade)
{
    // A table that cannot be read answers no probe; making it fails.
    const QString path = MakeFile(QStringLiteral("broken.vtdb"), [](Database& db) {
        MakeOlderProject(db);
        // SQLite accepts a view on a table that does not exist and fails only when the view is
        // read. The probe therefore finds no usable table, while the view holds the name and makes
        // the creation fail.
        db.ExecuteSQL(QStringLiteral("CREATE VIEW [vtlSowOptions] AS SELECT * FROM [nowhere]"));
    });
    m_prompt.Answer(IDYES);

    CVantrelDoc doc(theApp.GetProjectHost());
    EXPECT_FALSE(doc.OnOpenDocument(path));
    EXPECT_EQ(m_reports.texts.size(), 1);
    // Three messages: the question, the step that failed, and the result for the whole open. The
    // database error itself goes to the reports, once.
    ASSERT_EQ(m_prompt.m_shown.size(), 3u) << Shown();
    EXPECT_EQ(m_prompt.m_shown[0].text, kUpgradeQuestion);
    EXPECT_EQ(m_prompt.m_shown[1].text,
              QStringLiteral("Error: Could not create SowOptions table."));
    EXPECT_EQ(m_prompt.m_shown[1].icon, MsgIcon::None);
    EXPECT_TRUE(m_prompt.m_shown[2].text.startsWith(
        QStringLiteral("Error: The project could not be opened. The file was left as it was:")));
    // A failed upgrade lets go of the database, unlike a refused one, after which the document
    // still has it open.
    EXPECT_EQ(doc.m_pDatabase, nullptr);

    // Nothing of the upgrade stayed, not even the tables made before the
    // failing one.
    Database db;
    // Read through a new connection, so the check sees what is in the file and not the state of
    // the document that failed.
    db.Open(path);
    EXPECT_FALSE(TableExists(db, QStringLiteral("vtlOpts")));
    EXPECT_FALSE(TableExists(db, QStringLiteral("vtlRuns")));
}

// One missing table is enough to bring the question. A refusal changes nothing, so the next open
// asks again, and only the accepted upgrade ends it.
TEST_F(OpenProjectTest, MissingCandidatesTableAsksUntilTheUpgradeIsAccepted)
{
    const QString path = MakeCurrentFile();
    {
        Database db;
        db.Open(path);
        db.ExecuteSQL(QStringLiteral("DROP TABLE [vtlCandidates]"));
    }
    m_prompt.Answer(IDNO);
    {
        CVantrelDoc doc(theApp.GetProjectHost());
        EXPECT_FALSE(doc.OnOpenDocument(path));
        EXPECT_EQ(Shown(), Joined({kUpgradeQuestion}));
        // Looked up through the refused document, whose database is still open at this point.
        EXPECT_FALSE(TableExists(*doc.m_pDatabase, QStringLiteral("vtlCandidates")));
    }

    m_prompt.m_shown.clear();
    m_prompt.Answer(IDYES);
    {
        CVantrelDoc doc(theApp.GetProjectHost());
        EXPECT_TRUE(doc.OnOpenDocument(path));
        EXPECT_EQ(Shown(), Joined({kUpgradeQuestion, UpdatedMessage(path)}));
    }

    m_prompt.m_shown.clear();
    // No answer is queued and the messages were cleared, so this open must find nothing left to
    // upgrade.
    CVantrelDoc again(theApp.GetProjectHost());
    EXPECT_TRUE(again.OnOpenDocument(path));
    EXPECT_TRUE(m_prompt.m_shown.empty()) << Shown();
}

// The lack of vtlFireOptions neither brings the question nor counts as an update. The file is
// opened twice, so that whatever the first open leaves in it causes no message at the second.
TEST_F(OpenProjectTest, NoUpdateMessageWhenTheOpenChangedNothing)
{
    const QString path = MakeCurrentFile();
    {
        Database db;
        db.Open(path);
        db.ExecuteSQL(QStringLiteral("DROP TABLE [vtlFireOptions]"));
    }
    for (int n = 0; n < 2; ++n) {
        CVantrelDoc doc(theApp.GetProjectHost());
        EXPECT_TRUE(doc.OnOpenDocument(path)) << Joined(m_reports.texts);
        EXPECT_TRUE(m_prompt.m_shown.empty()) << Shown();
    }
}

// A saved-run fire options table from before the conditional switch gets
// the column on the next open, without counting as an upgrade.
TEST_F(OpenProjectTest, RunFireOptionsTableGetsConditionalQuietly)
{
    const QString path = MakeCurrentFile();
    {
        Database db;
        db.Open(path);
        db.ExecuteSQL(QStringLiteral("DROP TABLE [vtlRunFireOptions]"));
        // Twelve columns, without Conditional. The row added below is there to show what an
        // existing row gets in the new column.
        db.ExecuteSQL(QStringLiteral(
            "CREATE TABLE [vtlRunFireOptions] ([runID] INTEGER,[SIG_Station] CHAR(20),"
            "[Lightning] YESNO NOT NULL,[Human] YESNO NOT NULL,[All] YESNO NOT NULL,"
            "[Cumulative] YESNO NOT NULL,[Probability] YESNO NOT NULL,[Both] YESNO NOT NULL,"
            "[LFAcres] INTEGER,[MFDFires] INTEGER,[CauseFlag] INTEGER,[VarID] INTEGER)"));
        db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlRunFireOptions] ([runID],[SIG_Station]) "
                                     "VALUES (4,'021207')"));
    }

    CVantrelDoc doc(theApp.GetProjectHost());
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_TRUE(m_prompt.m_shown.empty()) << Shown();
    EXPECT_TRUE(m_reports.texts.isEmpty()) << Joined(m_reports.texts);
    EXPECT_FALSE(doc.m_flags.m_bUpgraded);
    const std::vector<CatalogColumn> columns =
        Catalog(*doc.m_pDatabase, QStringLiteral("vtlRunFireOptions"));
    // The twelve columns plus the new one, which SQLite puts at the end of the table. The row from
    // before reads 0 there, not null.
    ASSERT_EQ(columns.size(), 13u);
    EXPECT_EQ(columns.back().name, QStringLiteral("Conditional"));
    EXPECT_EQ(Rows(*doc.m_pDatabase, QStringLiteral("SELECT [runID],[Conditional] FROM "
                                                    "[vtlRunFireOptions]")),
              (std::vector<QVariantList>{{4, 0}}));
}

// The upgrade does not make up for a missing vtlDescription. Even with the question accepted the
// open returns false, reports one error and leaves the document without a main set.
TEST_F(OpenProjectTest, MissingWorkingSetTableFailsTheOpenWithItsError)
{
    const QString path = MakeFile(QStringLiteral("noset.vtdb"), [](Database& db) {
        MakeOlderProject(db);
        db.ExecuteSQL(QStringLiteral("DROP TABLE [vtlDescription]"));
    });
    m_prompt.Answer(IDYES);

    CVantrelDoc doc(theApp.GetProjectHost());
    EXPECT_FALSE(doc.OnOpenDocument(path));
    EXPECT_EQ(m_reports.texts.size(), 1);
    EXPECT_EQ(doc.m_pMainSet, nullptr);
}

} // namespace
