/*
 * Exercises the removal of saved runs, the storing of the run saving switch and option values, and
 * the clean-up of rating state files on closing. A test fills the project's tables with Exec,
 * calls the function directly or through a CVantrelDoc, and compares the tables read back by Rows,
 * which joins columns with '|'. Tests that open a document release m_set first. The state file
 * test uses two temporary folders and a forked process instead of tables, because there the
 * outcome depends on which process saved a file.
 */
#include "database/CRunSave.h"
#include "database/CVantrelDoc.h"
#include "database/RunMaintenance.h"
#include "platform/db/DbException.h"
#include "platform/file/TemporaryNames.h"
#include "rating/CTarvex.h"
#include "runs_fixture.h"
#include "shell/CVantrelApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Tables in which a run is found by its runID and which must agree after a deletion. vtlOverlays
// and vtlBatchRuns are checked apart, since they follow different rules for run 0 and for batches.
const char* const kRunTables[] = {
    "vtlRuns",           "vtlRunClimateOptions", "vtlRunDescription", "vtlRunFireAssociations",
    "vtlRunFireOptions", "vtlRunOptions",        "vtlRunPocketCard",  "vtlRunWxStation",
};

// Gives each test runs that leave a row everywhere a deletion has to reach, so a table that was
// passed over shows up as a difference between tables.
class RunsMaintenance : public RunsProject
{
protected:
    // A run with a row in each run table, an overlay line and a batch.
    void AddRun(int runID, const QString& lastRun)
    {
        Exec(QStringLiteral("INSERT INTO vtlRuns (runID, LastRun) VALUES (?, ?)"),
             {runID, lastRun});
        for (const char* table : kRunTables) {
            // vtlRuns already has its row from above, with the date; a second insert would list
            // the run twice or fail.
            if (QLatin1String(table) != QLatin1String("vtlRuns"))
                Exec(QStringLiteral("INSERT INTO [%1] (runID) VALUES (?)").arg(table), {runID});
        }
        Exec(QStringLiteral("INSERT INTO vtlOverlays VALUES (?, 2000, 1, 1, 1)"), {runID});
        Exec(QStringLiteral("INSERT INTO vtlBatchRuns VALUES (1, ?)"), {runID});
    }

    // The runs left in one table, by number.
    QString RunsIn(const QString& table, const QString& where = QString())
    {
        // Both markers are filled by one arg call, so text put in for the first is not searched
        // for the second. An empty table gives an empty string.
        return Rows(QStringLiteral("SELECT runID FROM [%1] %2 ORDER BY runID")
                        .arg(table, where.isEmpty() ? QString() : "WHERE " + where))
            .join(QLatin1Char(' '));
    }

    // The runs left, after checking that every table agrees.
    QString RunsLeft()
    {
        // vtlRuns is the reference. The comparisons are EXPECTs, so one failure still lets the
        // remaining tables report theirs.
        const QString runs = RunsIn("vtlRuns");
        for (const char* table : kRunTables)
            EXPECT_EQ(RunsIn(QLatin1String(table)), runs) << table;
        // Lines under run 0 are the current overlay settings and belong to no saved run, so they
        // would spoil the comparison.
        EXPECT_EQ(RunsIn("vtlOverlays", "runID <> 0"), runs);
        // No DISTINCT here: a run still listed in two batches would appear twice and fail, so
        // callers may leave each surviving run in one batch only.
        EXPECT_EQ(RunsIn("vtlBatchRuns"), runs);
        return runs;
    }

    // Handed to the purge as the current time, so the ages in the tests do not depend on the day
    // they run.
    const DateTime m_now{2023, 6, 15, 12, 0, 0};
};

TEST_F(RunsMaintenance, PurgeRemovesExactlyTheRunsOfTheScheme)
{
    // Runs are visited newest first: run 5 is first, run 1 fifth.
    struct Case
    {
        const char* name;
        // A default QVariant is bound as NULL, which is how the "never set" cases are made.
        QVariant scheme, value;
        const char* lastRun[5]; // runs 1 .. 5
        const char* left;
    };
    const char* recent = "2023/06/15-11:00:00";
    // Scheme 0 keeps the newest maintValue runs: 3 of 5 leaves 3, 4 and 5. Scheme 1 spares that
    // many of the newest and judges the rest by LastRun. With value 2, runs 5 and 4 stay despite
    // being 30 days old, run 3 goes at 20 days, run 2 stays at one day and run 1 goes at 20. The
    // limit lies just past 14 days: one second over is kept, two seconds over is removed.
    // Unreadable stamps, stamps ahead of now, NULL settings and other schemes remove nothing.
    const Case cases[] = {
        {"scheme 0 keeps the newest", 0, 3, {recent, recent, recent, recent, recent}, "3 4 5"},
        {"scheme 0 keeping none", 0, 0, {recent, recent, recent, recent, recent}, ""},
        {"scheme 0 keeping fewer than none", 0, -2, {recent, recent, recent, recent, recent}, ""},
        {"scheme 0 keeping more than there are",
         0,
         10,
         {recent, recent, recent, recent, recent},
         "1 2 3 4 5"},
        {"scheme 1: the third and fifth unused for 20 days",
         1,
         2,
         {"2023/05/26-12:00:00", "2023/06/14-12:00:00", "2023/05/26-12:00:00",
          "2023/05/16-12:00:00", "2023/05/16-12:00:00"},
         "2 4 5"},
        {"scheme 1 at 14 days and 1 or 2 seconds, and unreadable stamps",
         1,
         0,
         {"not a date", "", "2023/06/01-11:59:58", "2023/06/01-11:59:59", "2023/06/01-12:00:00"},
         "1 2 4 5"},
        {"scheme 1 with other date forms and a stamp ahead of now",
         1,
         3,
         {"2023/07/01-00:00:00", "5/1/2023 10:00:00 AM", recent, recent, recent},
         "1 3 4 5"},
        {"scheme 2", 2, 0, {recent, recent, recent, recent, recent}, "1 2 3 4 5"},
        {"unknown scheme", 7, 0, {recent, recent, recent, recent, recent}, "1 2 3 4 5"},
        {"scheme never set", QVariant(), 0, {recent, recent, recent, recent, recent}, "1 2 3 4 5"},
        {"count never set", 0, QVariant(), {recent, recent, recent, recent, recent}, "1 2 3 4 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Survivors of the previous case would clash with the new runs 1 to 5. The current overlay
        // lines are left in place because their number is checked below.
        for (const char* table : kRunTables)
            Exec(QStringLiteral("DELETE FROM [%1]").arg(table));
        Exec("DELETE FROM vtlOverlays WHERE runID <> 0");
        Exec("DELETE FROM vtlBatchRuns");
        for (int runID = 1; runID <= 5; ++runID)
            AddRun(runID, QString::fromUtf8(c.lastRun[runID - 1]));
        Exec(QStringLiteral("UPDATE vtlBatchOptions SET maintScheme = ?, maintValue = ?"),
             {c.scheme, c.value});
        // The result is 0 whether or not runs were removed, so it cannot be read as a count of
        // deleted runs.
        EXPECT_EQ(PurgeSavedRuns(m_db, m_now), 0);
        EXPECT_EQ(RunsLeft(), QString::fromUtf8(c.left));
        EXPECT_EQ(Rows("SELECT count(*) FROM vtlOverlays WHERE runID = 0"), QStringList{"3"});
    }
}

TEST_F(RunsMaintenance, FirstOpenAddsTheOptionsRowAndPurgesNothing)
{
    // With no row to read, the purge has to insert its defaults. Scheme 2 removes nothing, so even
    // a run last used in 2000 survives.
    Exec("DELETE FROM vtlBatchOptions");
    AddRun(1, "2000/01/01-00:00:00");
    PurgeSavedRuns(m_db, m_now);
    EXPECT_EQ(Rows("SELECT maintScheme, maintValue FROM vtlBatchOptions"), QStringList{"2|1000"});
    EXPECT_EQ(RunsLeft(), "1");
}

TEST_F(RunsMaintenance, PurgedRunsLeaveTheirBatchesButNotTheBatchList)
{
    Exec("INSERT INTO vtlBatch (batchID, Description) VALUES (1, 'Weekly')");
    Exec("INSERT INTO vtlBatch (batchID, Description) VALUES (2, 'Only old runs')");
    for (int runID = 1; runID <= 3; ++runID)
        AddRun(runID, "2023/06/15-11:00:00");
    // Run 1 now sits in batches 1 and 2 and is the sole member of batch 2. Keeping two runs
    // removes it from both, and the emptied batch must still be listed.
    Exec("INSERT INTO vtlBatchRuns VALUES (2, 1)");
    Exec("UPDATE vtlBatchOptions SET maintScheme = 0, maintValue = 2");
    PurgeSavedRuns(m_db, m_now);
    EXPECT_EQ(Rows("SELECT batchID, runID FROM vtlBatchRuns ORDER BY 1, 2"),
              (QStringList{"1|2", "1|3"}));
    EXPECT_EQ(Rows("SELECT batchID FROM vtlBatch ORDER BY 1"), (QStringList{"1", "2"}));
}

TEST_F(RunsMaintenance, DeleteRunClearsOneRunFromEveryRunTable)
{
    for (int runID = 1; runID <= 3; ++runID)
        AddRun(runID, "");
    EXPECT_EQ(DeleteSavedRun(m_db, 2), 0);
    for (const char* table : kRunTables)
        EXPECT_EQ(RunsIn(QLatin1String(table)), "1 3") << table;
    // The three zeros are the current lines, one for each overlay; only the line of run 2 has
    // gone.
    EXPECT_EQ(RunsIn("vtlOverlays"), "0 0 0 1 3");
    EXPECT_EQ(RunsIn("vtlBatchRuns"), "1 2 3"); // batches are the purge's business
    DeleteSavedRun(m_db, 0);
    EXPECT_EQ(RunsIn("vtlOverlays"), "0 0 0 1 3"); // the current lines stay
}

TEST_F(RunsMaintenance, RunSavingSwitchIsStoredAtOnce)
{
    StoreRunSaving(m_db, 0);
    EXPECT_EQ(Rows("SELECT RunSaveOn FROM vtlOpts"), QStringList{"0"});
    StoreRunSaving(m_db, 1);
    EXPECT_EQ(Rows("SELECT RunSaveOn FROM vtlOpts"), QStringList{"1"});
    // An update without a row to change must be reported by an exception, not pass as stored.
    Exec("DELETE FROM vtlOpts");
    EXPECT_THROW(StoreRunSaving(m_db, 0), DbException);
}

TEST_F(RunsMaintenance, DocumentDeletesOneRunOnItsConnection)
{
    for (int runID = 1; runID <= 3; ++runID)
        AddRun(runID, "");
    m_set.reset(); // the document's connection is the project's only one
    CVantrelDoc doc(theApp.GetProjectHost());
    ASSERT_TRUE(doc.Connect(m_path));
    // The document gives the same result as DeleteSavedRun: the run tables and overlay lines are
    // cleared while the batch rows stay.
    EXPECT_EQ(doc.DeleteRun(3), 0);
    for (const char* table : kRunTables)
        EXPECT_EQ(RunsIn(QLatin1String(table)), "1 2") << table;
    EXPECT_EQ(RunsIn("vtlOverlays"), "0 0 0 1 2");
    EXPECT_EQ(RunsIn("vtlBatchRuns"), "1 2 3");
}

// Each toggle is stored at once, so run saving sees it; without an options
// row nothing can be stored and the switch keeps its state.
TEST_F(RunsMaintenance, DocumentRunSavingSwitchFollowsTheStoredValue)
{
    m_set.reset();
    CVantrelDoc doc(theApp.GetProjectHost());
    ASSERT_TRUE(doc.Connect(m_path));
    // Sets the switch in memory only, giving a known start: the first toggle turns it off, hence
    // the order false, true, false below.
    doc.m_bRunSaveOn = 1;
    ASSERT_TRUE(doc.IsRunSavingOn());
    for (const bool bOn : {false, true, false}) {
        doc.OnBatchEnableRunSaving();
        EXPECT_EQ(doc.IsRunSavingOn(), bOn);
        EXPECT_EQ(Rows("SELECT RunSaveOn FROM vtlOpts"), QStringList{bOn ? "1" : "0"});
        // A new CRunSave is made in each pass, so the answer cannot come from an object that read
        // an earlier value.
        EXPECT_EQ(CRunSave(&m_db).IsSaveOn(), bOn);
    }

    Exec("DELETE FROM vtlOpts");
    // The loop left the switch off, so this toggle would turn it on. Finding it still off
    // afterwards shows that a failed store does not change the state in memory.
    EXPECT_THROW(doc.OnBatchEnableRunSaving(), DbException);
    EXPECT_FALSE(doc.IsRunSavingOn());
    EXPECT_EQ(doc.m_bRunSaveOn, 0);
}

TEST_F(RunsMaintenance, ClosingWritesTheOptionValuesBack)
{
    CVantrelApp app;
    // The values differ between most fields, so a value written to the wrong column changes the
    // expected row.
    app.m_nCP1 = 90;
    app.m_nCP1Color = 255;
    app.m_nCP2 = 80;
    app.m_nCP2Color = 65280;
    app.m_nPctWxVarID = 12;
    app.m_nMaxMissWx = 5;
    app.m_nLastGfxFmt = 3;
    // Each array gets its own range of ten, which makes the expected row readable: overlay colours
    // 10 to 12, widths 20 to 22, styles 30 to 32. The merge arrays follow with colours from 40,
    // styles from 50 and widths from 60.
    for (int i = 0; i < 3; ++i) {
        app.m_nOverlayYear[i] = 2001 + i;
        app.m_nOverlayColor[i] = 10 + i;
        app.m_nOverlayWidth[i] = 20 + i;
        app.m_nOverlayStyle[i] = 30 + i;
    }
    for (int i = 0; i < 4; ++i) {
        app.m_nMergeColor[i] = 40 + i;
        app.m_nMergeStyle[i] = 50 + i;
        app.m_nMergeWidth[i] = 60 + i;
    }
    app.m_nEnableFuture = 1;
    app.m_nVarSortOrder = 0; // never written back
    // Neither 6 nor 4 appears in the expected row, so closing must overwrite both columns.
    Exec("UPDATE vtlOpts SET EventHours = 6, EventDays = 4");
    WriteOptionsOnClose(m_db, app, 0);
    EXPECT_EQ(Rows("SELECT * FROM vtlOpts"),
              QStringList{"90|255|80|65280|0|12|5|3|1|1|2001|2002|2003|10|11|12|20|21|22|30|31|"
                          "32|40|41|42|43|50|51|52|53|60|61|62|63|1|2|1"});

    // Unlike StoreRunSaving, closing accepts a missing options row: it neither throws nor inserts
    // one.
    Exec("DELETE FROM vtlOpts");
    WriteOptionsOnClose(m_db, app, 1);
    EXPECT_EQ(Rows("SELECT count(*) FROM vtlOpts"), QStringList{"0"});
}

// Closing removes the state files this program saved in the project folder
// only: another program with a project there keeps the state file it saved
// and the one it is saving, and every other file stays.
TEST_F(RunsMaintenance, ClosingDeletesOnlyTheStateFilesThisProgramSavedInTheProjectFolder)
{
    QTemporaryDir project;
    QTemporaryDir other;
    // Saves through CTarvex, so the files count as saved by the calling process. SaveState returns
    // 0 on success, and the encoded path lives until the call has returned.
    const auto save = [](const QString& path) {
        CTarvex tarvex;
        return tarvex.SaveState(QFile::encodeName(path).constData()) == 0;
    };
    // The second name contains .nfd without ending in it, so matching on part of the name would
    // wrongly delete it.
    const QStringList kept = {"keep.txt", "042401.nfd.bak"};
    for (const QDir& dir : {QDir(project.path()), QDir(other.path())}) {
        ASSERT_TRUE(save(dir.filePath("042401.nfd")));
        ASSERT_TRUE(save(dir.filePath("SIG.nfd")));
        for (const QString& name : kept) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // A child process has its own process number, so the file it saves belongs to another program
    // although the code is the same.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // _exit skips the destructors and exit handlers copied from the test; a normal exit could run
    // the test program's clean-up in the child as well.
    if (pid == 0)
        ::_exit(save(QDir(project.path()).filePath("OTHER.nfd")) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED is asked first. Without a
    // 0 from the child, OTHER.nfd may not exist.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The state a running program is saving (this test's parent runs).
    const QString saving =
        QFileInfo(QString::fromStdString(MakeTemporaryName(project.path().toStdString(), TemporaryKind::State).Path()))
            .fileName()
            .replace(QStringLiteral("-%1-").arg(::getpid()), QStringLiteral("-%1-").arg(::getppid()));
    {
        // The parent's process number has replaced the test's own in the name, for example -500-
        // becomes -400-, so the file points to a process that is still alive. The block closes it
        // before the clean-up runs.
        QFile file(QDir(project.path()).filePath(saving));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The names but the markers the processes keep while they live.
    const auto entries = [](const QTemporaryDir& dir) {
        QStringList names;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            TemporaryName parsed;
            // A name that does not parse as a temporary name is an ordinary file and stays in the
            // list; only the Live kind is dropped.
            if (!ParseTemporaryName(name.toStdString(), &parsed) || parsed.kind != TemporaryKind::Live)
                names.push_back(name);
        }
        // Sorted the same way as the expected list, as the order of entryList may differ from that
        // of QStringList.
        names.sort();
        return names;
    };
    const QStringList otherBefore = entries(other);

    DeleteRatingStateFiles(project.path());
    // 042401.nfd and SIG.nfd are missing here on purpose: they are the two files this process
    // saved in the project folder.
    QStringList expected = kept + QStringList{"OTHER.nfd", saving};
    expected.sort();
    EXPECT_EQ(entries(project), expected);
    EXPECT_EQ(entries(other), otherBefore);

    // An unknown folder is not the current one.
    const QString current = QDir::currentPath();
    // The other folder holds two state files of this process. If an empty path were taken as the
    // current folder, as QDir does, they would be deleted.
    ASSERT_TRUE(QDir::setCurrent(other.path()));
    DeleteRatingStateFiles(QString());
    // Set back before the last check, so later tests start in the usual folder and not in one
    // about to be removed.
    QDir::setCurrent(current);
    EXPECT_EQ(entries(other), otherBefore);
}

} // namespace
