/*
 * Checks how option values move between a project's tables and the running program. The tests on
 * vtlOpts and vtlGraphOptions call the create, upgrade, load and check functions directly on a
 * small database, while the closing tests take files through CVantrelDoc, from OnOpenDocument to
 * OnCloseDocument. The values live in the global theApp, which every open project shares, so a
 * test sets them just before the call that reads or replaces them. An open makes the document the
 * owner of those values, and the close of the owner stores them in its file.
 */
#include "database/schema/GraphOptionsUpgrade.h"
#include "database/schema/ProgramOptionsTable.h"
#include "open_fixture.h"
#include "rating/CTarvex.h"

using namespace open_test;

namespace {

using OpenOptionsTest = OpenTest;

// The column name is pasted into the SQL, since a name cannot be a bound parameter, so pass
// literals only. No row is selected either: use it on a table with one row. A null column comes
// back as a null QVariant.
QVariant OptionsColumn(Database& db, const char* column)
{
    return Value(db, QStringLiteral("SELECT [%1] FROM [vtlOpts]").arg(QLatin1String(column)));
}

// The first row is filled from theApp while the table is made, so the values have to be set before
// CreateOptsTable. The 9 and the 255 in the expected row are the ones set here; columns without a
// first value stay null.
TEST_F(OpenOptionsTest, NewTableTakesTheCurrentValuesWithRunSavingOff)
{
    theApp.m_nMaxMissWx = 9;
    theApp.m_nCP2Color = 255;
    theApp.m_nOverlayYear[0] = 2001; // not a column of the first row
    Project p;
    ASSERT_TRUE(CreateOptsTable(p.db, theApp));

    EXPECT_EQ(Catalog(p.db, QStringLiteral("vtlOpts")).size(), 37u);
    EXPECT_EQ(Rows(p.db, QStringLiteral("SELECT [CP1],[CP1Color],[CP2],[CP2Color],[RunSaveOn],"
                                        "[PctWxVarID],[MaxMissWx],[LastGfxFmt],[EventHours],"
                                        "[EventDays],[OverlayYear1],[VarSortOrder],[DL_Export] "
                                        "FROM [vtlOpts]")),
              (std::vector<QVariantList>{
                  {1, 0, 1, 255, 0, 12, 9, 0, 1, 1, QVariant(), QVariant(), QVariant()}}));
}

// The rule looks at null, not at zero: sort orders 0 and 2 both give an export value of 0, and
// only the row with a null sort order keeps a null export.
TEST_F(OpenOptionsTest, UpgradeGivesExportZeroOnlyWhereASortOrderIsStored)
{
    Project p;
    p.db.ExecuteSQL(
        QStringLiteral("CREATE TABLE [vtlOpts] ([CP1] INTEGER,[VarSortOrder] INTEGER)"));
    p.db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlOpts] VALUES (1,0),(1,NULL),(1,2)"));
    UpgradeOptsTable(p.db);
    // Two columns grow to 28, fewer than the 37 of a newly made table, so an upgraded table and a
    // new one differ in their columns.
    EXPECT_EQ(Catalog(p.db, QStringLiteral("vtlOpts")).size(), 28u);
    EXPECT_EQ(Rows(p.db, QStringLiteral("SELECT [DL_Export] FROM [vtlOpts] ORDER BY rowid")),
              (std::vector<QVariantList>{{0}, {QVariant()}, {0}}));

    // Found in another letter case: present, and left alone.
    Project q;
    // SQLite compares column names without regard to case, so adding DL_Export beside dl_export
    // would fail as a duplicate. The stored sort order of 0 would also turn the 5 into 0 if the
    // column were taken for a new one.
    q.db.ExecuteSQL(
        QStringLiteral("CREATE TABLE [vtlOpts] ([dl_export] INTEGER,[VarSortOrder] INTEGER)"));
    q.db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlOpts] VALUES (5,0)"));
    UpgradeOptsTable(q.db);
    EXPECT_EQ(OptionsColumn(q.db, "dl_export"), QVariant(5));
}

// Column names count from 1 and the arrays from 0: OverlayStyle3 goes to m_nOverlayStyle[2] and
// MergeColor4 to m_nMergeColor[3].
TEST_F(OpenOptionsTest, LoadTakesEachNonNullColumnAndMendsTheSortOrder)
{
    Project p;
    ASSERT_TRUE(CreateOptsTable(p.db, theApp));
    p.db.ExecuteSQL(QStringLiteral("UPDATE [vtlOpts] SET [RunSaveOn]=1,[CP1]=0,[CP2Color]=NULL,"
                                   "[OverlayStyle3]=4,[MergeColor4]=65280,[EnableFuture]=1,"
                                   "[VarSortOrder]=3"));
    // Both values are set after the row was made, so neither can have come from the table; finding
    // them after the load shows that it left them alone.
    theApp.m_nCP2Color = 77;
    theApp.m_nMergeWidth[2] = 6;
    // Starts at a value the load does not give, so the 1 below must have come from the row.
    int bRunSaveOn = -1;
    LoadProgramOptions(p.db, theApp, bRunSaveOn);

    EXPECT_EQ(bRunSaveOn, 1);
    EXPECT_EQ(theApp.m_nCP1, 0);
    EXPECT_EQ(theApp.m_nCP2Color, 77); // null: kept
    EXPECT_EQ(theApp.m_nMergeWidth[2], 6);
    EXPECT_EQ(theApp.m_nOverlayStyle[2], 4);
    EXPECT_EQ(theApp.m_nMergeColor[3], 65280);
    EXPECT_EQ(theApp.m_nEnableFuture, 1);
    // The stored 3 is not accepted as a sort order. It becomes 0 in memory and, as the next check
    // but one line shows, in the row too, so the table and the program agree again.
    EXPECT_EQ(theApp.m_nVarSortOrder, 0);
    EXPECT_EQ(OptionsColumn(p.db, "VarSortOrder"), QVariant(0));

    // A null sort order leaves a valid one as it was, row included.
    p.db.ExecuteSQL(QStringLiteral("UPDATE [vtlOpts] SET [VarSortOrder]=NULL,[RunSaveOn]=NULL"));
    theApp.m_nVarSortOrder = 2;
    LoadProgramOptions(p.db, theApp, bRunSaveOn);
    EXPECT_EQ(theApp.m_nVarSortOrder, 2);
    EXPECT_EQ(OptionsColumn(p.db, "VarSortOrder"), QVariant());
    // Run saving is the exception to keeping a value on null: it was 1 from the first load and a
    // null column turns it off.
    EXPECT_EQ(bRunSaveOn, 0);
}

// With no row there is nothing to load. Run saving goes from 1 to 0, the other values stay, and
// the load does not insert a row to make up for the missing one.
TEST_F(OpenOptionsTest, TableWithoutARowTurnsRunSavingOffAndKeepsTheValues)
{
    Project p;
    ASSERT_TRUE(CreateOptsTable(p.db, theApp));
    p.db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlOpts]"));
    theApp.m_nMaxMissWx = 11;
    int bRunSaveOn = 1;
    LoadProgramOptions(p.db, theApp, bRunSaveOn);
    EXPECT_EQ(bRunSaveOn, 0);
    EXPECT_EQ(theApp.m_nMaxMissWx, 11);
    EXPECT_EQ(Count(p.db, QStringLiteral("vtlOpts")), 0);
}

// Several projects may be open; the option values are those of the one
// opened last, and only that one may store them.
TEST_F(OpenOptionsTest, ClosingWritesTheValuesBackOnlyIntoTheProjectTheyCameFrom)
{
    const QString pathA = MakeCurrentFile(QStringLiteral("a.vtdb"));
    const QString pathB = MakeCurrentFile(QStringLiteral("b.vtdb"));
    // The two files get different values, 7 for a and 8 for b, so each later check can tell whose
    // row was loaded or overwritten.
    for (const QString& path : {pathA, pathB}) {
        Database db;
        db.Open(path);
        db.ExecuteSQL(QStringLiteral("UPDATE [vtlOpts] SET [MaxMissWx]=?"),
                      {path == pathA ? 7 : 8});
    }

    auto a = std::make_unique<CVantrelDoc>(theApp.GetProjectHost());
    ASSERT_TRUE(a->OnOpenDocument(pathA));
    EXPECT_EQ(theApp.m_nMaxMissWx, 7);
    auto b = std::make_unique<CVantrelDoc>(theApp.GetProjectHost());
    ASSERT_TRUE(b->OnOpenDocument(pathB));
    EXPECT_EQ(theApp.m_nMaxMissWx, 8);
    EXPECT_EQ(theApp.m_pOptionsOwner, b.get());

    // Changed while b owns the values. If closing a stored them as well, its row would show 20 and
    // a run saving flag of 1 instead of 7 and 0.
    theApp.m_nMaxMissWx = 20;
    a->m_bRunSaveOn = 1;
    a->OnCloseDocument();
    a.reset();
    b->OnCloseDocument();
    // The pointer does not own the document, so it has to be cleared by the close, before the
    // document is destroyed on the next line.
    EXPECT_EQ(theApp.m_pOptionsOwner, nullptr);
    b.reset();

    Database dbA;
    dbA.Open(pathA);
    EXPECT_EQ(OptionsColumn(dbA, "MaxMissWx"), QVariant(7));
    EXPECT_EQ(OptionsColumn(dbA, "RunSaveOn"), QVariant(0));
    Database dbB;
    dbB.Open(pathB);
    EXPECT_EQ(OptionsColumn(dbB, "MaxMissWx"), QVariant(20));
    EXPECT_TRUE(m_reports.texts.isEmpty()) << Joined(m_reports.texts);
}

// Closing removes the rating state files this program saved; a state file
// it did not save (another program's in the same folder) stays.
TEST_F(OpenOptionsTest, ClosingRemovesTheRatingStateFilesOnly)
{
    const QString path = MakeCurrentFile();
    // On a file system that ignores case the first two names are one file, which is why only the
    // lower case one is looked for afterwards.
    for (const char* name : {"350101.nfd", "350101.NFD", "notes.txt"}) {
        QFile f(PathOf(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    CVantrelDoc doc(theApp.GetProjectHost());
    ASSERT_TRUE(doc.OnOpenDocument(path));
    CTarvex tarvex;
    // Saved while the document is open. It has the same extension as the file written by hand
    // above, so the close must go by what was saved and not by the name pattern.
    ASSERT_EQ(tarvex.SaveState(QFile::encodeName(PathOf(QStringLiteral("021207.nfd"))).constData()), 0);
    doc.OnCloseDocument();
    const QStringList left = QDir(m_dir.path()).entryList(QDir::Files);
    EXPECT_FALSE(left.contains(QStringLiteral("021207.nfd")));
    EXPECT_TRUE(left.contains(QStringLiteral("350101.nfd")));
    EXPECT_TRUE(left.contains(QStringLiteral("notes.txt")));
    EXPECT_TRUE(left.contains(QStringLiteral("ridge.vtdb")));
}

TEST_F(OpenOptionsTest, GraphOptionsGetTheAutoSaveColumnsAndTheirFirstValuesOnce)
{
    Project p;
    MakeOlderProject(p.db);
    SchemaFlags flags;
    UpgradeGraphOptionsTable(p.db, flags);
    EXPECT_TRUE(flags.m_bUpgraded);
    // The new columns get their first values in the row that was already there, and its line
    // colour of 255 is untouched.
    EXPECT_EQ(Rows(p.db, QStringLiteral("SELECT [AutoSave],[AutoSaveWidth],[AutoSaveHeight],"
                                        "[AutoSaveFileType],[AutoSaveLocation],[LineColor] "
                                        "FROM [vtlGraphOptions]")),
              (std::vector<QVariantList>{{0, 640, 480, 0, QStringLiteral("."), 255}}));

    p.db.ExecuteSQL(QStringLiteral("UPDATE [vtlGraphOptions] SET [AutoSaveWidth]=800"));
    // A fresh set of flags is needed, because the first one already says upgraded and would hide
    // whether the second run changed anything.
    SchemaFlags again;
    UpgradeGraphOptionsTable(p.db, again);
    EXPECT_FALSE(again.m_bUpgraded);
    EXPECT_EQ(Value(p.db, QStringLiteral("SELECT [AutoSaveWidth] FROM [vtlGraphOptions]")),
              QVariant(800));
}

// The column autosave counts as present in spite of its lower case, so no first values are
// written: the width stays 320 rather than 640, and the added location is null rather than a dot.
// Adding that one column still counts as an upgrade.
TEST_F(OpenOptionsTest, GraphOptionsWithAutoSaveButNoLocationGetOnlyTheColumn)
{
    Project p;
    p.db.ExecuteSQL(QStringLiteral("CREATE TABLE [vtlGraphOptions] ([LineColor] INTEGER,"
                                   "[autosave] YESNO NOT NULL,[AutoSaveWidth] INTEGER,"
                                   "[AutoSaveHeight] INTEGER,[AutoSaveFileType] INTEGER)"));
    p.db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlGraphOptions] VALUES (1,1,320,200,2)"));
    SchemaFlags flags;
    UpgradeGraphOptionsTable(p.db, flags);
    EXPECT_TRUE(flags.m_bUpgraded);
    EXPECT_EQ(Rows(p.db, QStringLiteral("SELECT [AutoSaveWidth],[AutoSaveLocation] "
                                        "FROM [vtlGraphOptions]")),
              (std::vector<QVariantList>{{320, QVariant()}}));

    // An empty table has no row for the first values.
    Project q;
    MakeOlderProject(q.db);
    q.db.ExecuteSQL(QStringLiteral("DELETE FROM [vtlGraphOptions]"));
    SchemaFlags empty;
    EXPECT_NO_THROW(UpgradeGraphOptionsTable(q.db, empty));
    // The flag follows the columns added, not the rows filled, so it is set for an empty table
    // too.
    EXPECT_TRUE(empty.m_bUpgraded);
    EXPECT_EQ(Count(q.db, QStringLiteral("vtlGraphOptions")), 0);
}

TEST_F(OpenOptionsTest, AutoSaveFolderThatCannotBeEnteredBecomesTheProjectFolder)
{
    const QString project = QDir(m_dir.path()).absolutePath();
    ASSERT_TRUE(QDir(project).mkdir(QStringLiteral("out")));
    // Relative names come from the project folder, never from the working one.
    const QString working = project + QStringLiteral("/working");
    // This folder exists under the working folder but not under the project folder. The name
    // only-here would pass if it were looked up from the wrong one.
    ASSERT_TRUE(QDir().mkpath(working + QStringLiteral("/only-here")));
    struct Case
    {
        // A QVariant, so that a null location and an empty text can be told apart when they are
        // stored; both are invalid.
        QVariant stored;
        bool valid;
    };
    const Case cases[] = {
        {QStringLiteral("."), true},
        {QStringLiteral("out"), true},
        {QStringLiteral("  ") + project + QStringLiteral("/out  "), true},
        {project + QStringLiteral("/missing"), false},
        {QStringLiteral("only-here"), false},
        {QStringLiteral(""), false},
        {QVariant(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.isNull() ? std::string("null") : c.stored.toString().toStdString());
        Project p;
        MakeOlderProject(p.db);
        SchemaFlags flags;
        UpgradeGraphOptionsTable(p.db, flags);
        p.db.ExecuteSQL(QStringLiteral("UPDATE [vtlGraphOptions] SET [AutoSaveLocation]=?"),
                        {c.stored});
        // Set again for each case, and compared after the call, since trying to enter a folder
        // must not leave the process in it.
        ASSERT_TRUE(QDir::setCurrent(working));
        m_prompt.m_shown.clear();

        CheckBatchAutoSaveDir(p.db, project);

        EXPECT_EQ(QDir::currentPath(), working);
        const QVariant stored =
            Value(p.db, QStringLiteral("SELECT [AutoSaveLocation] FROM [vtlGraphOptions]"));
        if (c.valid) {
            EXPECT_TRUE(m_prompt.m_shown.empty()) << Shown();
            // Leading blanks and all; text is stored without trailing ones.
            QString kept = c.stored.toString();
            while (kept.endsWith(QLatin1Char(' ')))
                kept.chop(1);
            EXPECT_EQ(stored, QVariant(kept));
        } else {
            // The message shows the name without outer blanks, and both null and empty text appear
            // as a pair of quotes with nothing between them.
            const QString shownName = c.stored.toString().trimmed();
            EXPECT_EQ(Shown(),
                      QStringLiteral("ERROR: The Batch AutoSave directory '%1' was invalid.\n\n"
                                     "Batch files will now be autosaved to '%2'.\n\nThis location "
                                     "may be changed in the Batch AutoSave options menu.\n\n")
                          .arg(shownName, project)
                          .toStdString());
            // The replacement is the absolute project folder, stored in the row, so what the
            // message promises is also what the table holds.
            EXPECT_EQ(stored, QVariant(project));
        }
    }
}

} // namespace
