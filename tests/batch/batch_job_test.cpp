/*
 * Exercises batch jobs, the restoring of saved runs and the run-list filter against a project
 * database built afresh inside each test body. A typical batch test saves runs, lists them in a
 * batch, calls RunBatch and compares the returned count, the files on disk and the last prompt
 * text. Two tests call BatchProgressThreadProc directly, to see the job's runs, notes and
 * progress. Process-wide hooks (progress runner, output handlers, file calls, report folder) are
 * swapped for a single test and put back, because later tests share them.
 */
#include "batch_fixture.h"

#include "batch/BatchReportOutputs.h"
#include "batch/CBatchRunList.h"
#include "batch/RunRestore.h"
#include "database/CBatchSet.h"
#include "database/CRunSaveViewSet.h"
#include "database/CRunsSet.h"
#include "database/common/TempReportFile.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/file/WholeFileCalls.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

using batchtest::BatchProject;

namespace {

// Records what the worker reports; asks to stop once the progress reached
// cancelAt.
class RecordingSink : public ProgressSink
{
public:
    // The default of -1 never asks to cancel, since SetProgress tests for a limit of zero or more
    // first.
    explicit RecordingSink(int cancelAt = -1) : m_nCancelAt(cancelAt) {}
    void SetProgress(int percent) override
    {
        // The value that triggers the cancel is recorded too, and the flag is never cleared, so
        // every later IsCancelled call sees it.
        progress.push_back(percent);
        if (m_nCancelAt >= 0 && percent >= m_nCancelAt)
            m_bCancel = true;
    }
    void SetText(const QString& text) override { texts << text; }
    bool IsCancelled() const override { return m_bCancel; }
    void EnableCancel(bool) override {}
    void ShowProgressBar(bool) override {}

    // Neither list has a lock: the worker fills them, and a test may read them only after the work
    // has returned or its thread was joined.
    std::vector<int> progress;
    QStringList texts;

private:
    int m_nCancelAt;
    // Atomic because the asking and the polling may happen on different threads.
    std::atomic<bool> m_bCancel{false};
};

// Runs the work on a thread of its own, as the progress dialog does.
class ThreadRunner
{
public:
    explicit ThreadRunner(int cancelAt) : sink(cancelAt)
    {
        // The lambda holds this object's address, so the runner must stay in place until its
        // destructor has put the previous one back.
        m_previous = SetProgressRunner([this](const QString&, const ProgressWork& work) {
            // The flag is set only after the work has returned, and join waits for that, so
            // whoever called the runner continues with workerEnded true and the sink complete. The
            // references captured by the thread stay valid for the same reason.
            std::thread worker([&] { work(sink); workerEnded = true; });
            worker.join();
            return kProgressDone;
        });
    }
    ~ThreadRunner() { SetProgressRunner(m_previous); }

    RecordingSink sink;
    std::atomic<bool> workerEnded{false};

private:
    ProgressRunner m_previous;
};

// Installs an output handler for one report id for the length of a scope. The end of the scope
// leaves the id with an empty handler rather than the one it had before, so scopes for the same id
// must not be nested.
struct ScopedOutput
{
    ScopedOutput(int id, BatchReportOutput output) : m_id(id) { SetBatchReportOutput(id, std::move(output)); }
    ~ScopedOutput() { SetBatchReportOutput(m_id, {}); }
    int m_id;
};

// Names in case-sensitive order, so capitals come before small letters and a space before a full
// stop; the expected lists below depend on it. Hidden files are left out.
QStringList Files(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The writer's rename of an image into place fails as on a full disk;
// every other rename goes through.
int FullDiskForImages(const char* from, const char* to)
{
    // Only the target name is tested, and with its case, so tables and images of another type are
    // renamed normally. The errno set here is what the reported reason is made from.
    if (QByteArray(to).endsWith(".PNG")) {
        errno = ENOSPC;
        return -1;
    }
    return std::rename(from, to);
}

} // namespace

// Calls the job procedure on the test's own thread, without a runner, so the job and the sink can
// be read as soon as it returns.
TEST(BatchJob, ThreeRunsReportProgressAndLeaveTheLastWorkingSet)
{
    BatchProject p;
    const int r1 = p.SaveRun(2001, 2001, {{1, QStringLiteral("Stats Table")}});
    const int r2 = p.SaveRun(2002, 2002, {{1, QStringLiteral("Data Count")}});
    const int r3 = p.SaveRun(2003, 2003, {{1, QStringLiteral("Stats Table")}});
    p.Batch(4, {r1, r2, r3});

    CBatchSet batches(p.db());
    batches.Open();
    StampBatchLastRun(batches, 4);
    // A second recordset reads the row again, so the check sees what was stored and not just the
    // fields held by the first one.
    CBatchSet stamped(p.db());
    stamped.m_strFilter = QStringLiteral("[batchID] = 4");
    stamped.Open();
    EXPECT_FALSE(stamped.m_LastRun.isEmpty());

    CBatchRunList job;
    job.m_nBatchID = 4;
    job.m_pDatabase = p.db();
    RecordingSink sink;
    BatchProgressThreadProc(sink, job);
    // After the opening 0 comes the whole-number share of runs done: 0 of 3 gives 0, 1 of 3 gives
    // 33, 2 of 3 gives 66 and 3 of 3 gives 100.
    EXPECT_EQ(sink.progress, (std::vector<int>{0, 0, 33, 66, 100}));
    ASSERT_EQ(job.m_runs.size(), 3u);
    EXPECT_EQ(job.m_runs[2]->m_nRunID, r3);
    EXPECT_TRUE(job.m_notes.isEmpty()) << job.m_notes.join('\n').toStdString();
    EXPECT_EQ(p.StoredStartYear(), 2003);
}

// Goes through RunBatch with a real worker thread, to show two things at once: runs finished
// before the cancel still give their output, and outputs are made only when the worker is done.
TEST(BatchJob, CancelDuringTheSecondRunKeepsTheFirstAndOutputsFollowTheWorker)
{
    BatchProject p;
    const int r1 = p.SaveRun(2001, 2001, {{1, QStringLiteral("Stats Table")}});
    const int r2 = p.SaveRun(2002, 2002, {{1, QStringLiteral("Stats Table")}});
    const int r3 = p.SaveRun(2003, 2003, {{1, QStringLiteral("Stats Table")}});
    for (int run : {r1, r2, r3}) {
        p.Insert("vtlRunPocketCard", {{"runID", run}, {"varID", 1}});
        // SaveRun has already marked report 1; this adds report 7, whose handler is replaced
        // below.
        p.MarkReport(run, 7);
    }
    p.Batch(2, {r1, r2, r3});

    ThreadRunner runner(33); // the cancel comes while run 2 compiles
    std::vector<int> outputsAfterWorker;
    ScopedOutput card(7, [&](BatchReportContext& c) {
        // The sign tells when the handler ran: a run 5 handled while the worker was still busy
        // would be recorded as -5 and fail the comparison.
        outputsAfterWorker.push_back(runner.workerEnded ? c.run.m_nRunID : -c.run.m_nRunID);
        return 1;
    });
    CBatchSet batches(p.db());
    batches.Open();
    RunBatch(batches, 2, p.db(), false);
    EXPECT_EQ(outputsAfterWorker, std::vector<int>{r1});
    EXPECT_TRUE(runner.sink.texts.contains(QStringLiteral("Batch job cancelled by user.")));
    // The third run was never restored.
    CRunsSet third(p.db());
    third.m_strFilter = QStringLiteral("[runID] = %1").arg(r3);
    third.Open();
    CRunsSet first(p.db());
    first.m_strFilter = QStringLiteral("[runID] = %1").arg(r1);
    first.Open();
    EXPECT_FALSE(first.m_LastRun.isEmpty());
    // A run that was never restored may have no last-run time or one equal to its creation time,
    // so both are accepted.
    EXPECT_TRUE(third.m_LastRun.isEmpty() || third.m_LastRun == third.m_CreatedOn);
    // Saving the third run left 2003 in the working set, so 2001 can only come from restoring the
    // first run.
    EXPECT_EQ(p.StoredStartYear(), 2001);
}

// With two runs the second starts at 100 / 2 = 50 percent, which is where the sink asks to stop.
// The half-done run must be missing from the job's runs and must leave no note either, because a
// note would present it as a failure.
TEST(BatchJob, ARunStoppedByCancelIsDiscardedNotCalledFailed)
{
    BatchProject p;
    const int r1 = p.SaveRun(2001, 2001, {{1, QStringLiteral("Stats Table")}});
    const int r2 = p.SaveRun(2002, 2002, {{1, QStringLiteral("Stats Table")}});
    p.Batch(4, {r1, r2});

    CBatchRunList job;
    job.m_nBatchID = 4;
    job.m_pDatabase = p.db();
    RecordingSink sink(50); // the cancel comes while run 2 compiles
    BatchProgressThreadProc(sink, job);
    EXPECT_TRUE(job.m_bCancelled);
    ASSERT_EQ(job.m_runs.size(), 1u);
    EXPECT_EQ(job.m_runs[0]->m_nRunID, r1);
    EXPECT_TRUE(job.m_notes.isEmpty()) << job.m_notes.join('\n').toStdString();
    EXPECT_EQ(sink.texts.last(), QStringLiteral("Batch job cancelled by user."));
}

TEST(BatchJob, AFailedCompileGivesNoOutputsAndIsNamed)
{
    BatchProject p;
    const int good = p.SaveRun(2001, 2001, {{1, QStringLiteral("Stats Table")}});
    p.Station(QStringLiteral("ST9"), QStringLiteral("Dry"));
    // The station exists but has no daily records, so the run can be saved and restored and only
    // its compile fails.
    const int empty = p.SaveRun(2001, 2001, {{1, QStringLiteral("Stats Table")}}, 1, {},
                                QStringLiteral("ST9")); // no weather at all
    p.Batch(1, {good, empty});
    CBatchSet batches(p.db());
    batches.Open();
    const int count = RunBatch(batches, 1, p.db(), true);
    EXPECT_EQ(count, 1);
    // No Auto-Save folder was chosen, so the batch folder lies under the last folder used, which
    // the project set to its own. The failed run must not leave even an empty folder there.
    EXPECT_FALSE(QDir(p.Folder() + QStringLiteral("/Batch1/Run%1").arg(empty)).exists());
    ASSERT_FALSE(p.prompt.m_shown.empty());
    const QString last = p.prompt.m_shown.back().text;
    EXPECT_TRUE(last.startsWith(QStringLiteral("Batch Autosave Run Complete\n1 reports and graphs created.")));
    EXPECT_TRUE(last.contains(QStringLiteral("Run %1: the compile failed").arg(empty))) << last.toStdString();
}

// One stored file type number and the graph file name it must lead to.
struct AutoSaveCase
{
    int fileType;
    const char* graphName;
};

class AutoSaveTypes : public ::testing::TestWithParam<AutoSaveCase>
{
};

// One run with two tables, a graph and a frequency table must give exactly four files, all
// directly in its run folder.
TEST_P(AutoSaveTypes, FilesGoToBatchAndRunFoldersWithTheImageType)
{
    BatchProject p;
    const QString out = p.Folder() + QStringLiteral("/out");
    QDir().mkpath(out);
    // The stored location ends in a slash and a blank on purpose; the paths checked below must
    // come out as if it were the plain folder.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlGraphOptions] SET [AutoSaveFileType] = ?, [AutoSaveWidth] = 320, "
                                      "[AutoSaveHeight] = 200, [AutoSaveLocation] = ?"),
                       {GetParam().fileType, out + QStringLiteral("/ ")});
    const int run = p.SaveRun(2001, 2003,
                              {{1, QStringLiteral("Stats Table")},
                               {1, QStringLiteral("Stats Graph")},
                               {9, QStringLiteral("Stats Table")},
                               {9, QStringLiteral("Daily Freqs")}});
    p.Batch(3, {run});
    CBatchSet batches(p.db());
    batches.Open();
    const int count = RunBatch(batches, 3, p.db(), true);

    const QString runFolder = out + QStringLiteral("/Batch3/Run%1").arg(run);
    // The rain frequency table has a name of its own.
    EXPECT_EQ(Files(runFolder), QStringList({QString::fromLatin1(GetParam().graphName),
                                             QStringLiteral("TempStatsTable.txt"),
                                             QStringLiteral("precipFrequencyTable.txt"),
                                             QStringLiteral("precipTable.txt")}));
    EXPECT_EQ(count, 4);
    // Hidden folders are listed as well, so a working folder left behind by the writer would show
    // up.
    EXPECT_EQ(QDir(runFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    ASSERT_FALSE(p.prompt.m_shown.empty());
    EXPECT_EQ(p.prompt.m_shown.back().text,
              QStringLiteral("Batch Autosave Run Complete\n4 reports and graphs created.\nOutput saved to: ") + out +
                  QStringLiteral("/Batch3"));
}

// Type 2 must give a JPG and type 7 a PNG. Type 3, used in the test of graphs that cannot be
// saved, gives a PNG as well.
INSTANTIATE_TEST_SUITE_P(Types, AutoSaveTypes,
                         ::testing::Values(AutoSaveCase{2, "TempGraph.JPG"}, AutoSaveCase{7, "TempGraph.PNG"}));

// Two outputs of one name: the second is numbered, and a "%1" in the name
// stays as it is.
TEST(BatchJob, OutputNamesHoldingPlaceholdersAreKept)
{
    BatchProject p;
    const QString out = p.Folder() + QStringLiteral("/out");
    QDir().mkpath(out);
    p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlGraphOptions] SET [AutoSaveLocation] = ?"), {out});
    // Both variables get the same short name, so their tables ask for the same file name. It holds
    // a placeholder, which a later QString::arg call on the finished name would replace.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [ShortName] = '%1' WHERE [VarID] IN (1, 2)"));
    const int run = p.SaveRun(2001, 2003, {{1, QStringLiteral("Stats Table")}, {2, QStringLiteral("Stats Table")}});
    p.Batch(3, {run});
    CBatchSet batches(p.db());
    batches.Open();
    EXPECT_EQ(RunBatch(batches, 3, p.db(), true), 2);
    // The numbered name is listed first because a blank sorts before a full stop.
    EXPECT_EQ(Files(out + QStringLiteral("/Batch3/Run%1").arg(run)),
              QStringList({QStringLiteral("%1StatsTable (2).txt"), QStringLiteral("%1StatsTable.txt")}));
}

// An Auto-Save report goes straight into its run folder: a project folder
// where no report file fits (here: a temporary name beside one would be
// longer than a path may be) neither stops it nor keeps anything of it.
TEST(BatchJob, AnAutoSaveReportDoesNotPassThroughTheProjectFolder)
{
    BatchProject p;
    const QString out = p.Folder() + QStringLiteral("/out");
    QDir().mkpath(out);
    p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlGraphOptions] SET [AutoSaveLocation] = ?"), {out});
    const int run = p.SaveRun(2001, 2003, {{1, QStringLiteral("Stats Table")}});
    p.Batch(3, {run});

    QString deep = p.Folder();
    // Each turn adds 101 characters and the loop ends between 3979 and 4079, so the last part fits
    // exactly. From a 30-character folder, 40 turns give 4070, and a slash with nine letters makes
    // 4080. No single folder name exceeds 100 characters, which keeps each one valid where only
    // the whole path is too long.
    while (deep.size() < 4080 - 101)
        deep += QLatin1Char('/') + QString(100, QLatin1Char('d'));
    deep += QLatin1Char('/') + QString(4080 - deep.size() - 1, QLatin1Char('e'));
    // Counts encoded bytes, which is what the system limits. Where a path may take 4096 bytes with
    // its closing null, as on Linux, 15 are left, too few for the 19 of "/TempStatsTable.txt".
    ASSERT_EQ(QFile::encodeName(deep).size(), 4080);
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString savedFolder = GetTempReportFolder();
    // The current directory and the report folder belong to the whole process, so both are noted
    // here and put back before the checks, where a failed ASSERT would leave the test early.
    const QString savedCurrent = QDir::currentPath();
    SetTempReportFolder(deep);
    int count = -1;
    {
        CBatchSet batches(p.db());
        batches.Open();
        count = RunBatch(batches, 3, p.db(), true);
    }
    SetTempReportFolder(savedFolder);
    QDir::setCurrent(savedCurrent);

    EXPECT_EQ(count, 1);
    EXPECT_EQ(Files(out + QStringLiteral("/Batch3/Run%1").arg(run)), QStringList{QStringLiteral("TempStatsTable.txt")});
    // Hidden entries are included, so a leftover temporary file would be found too.
    EXPECT_EQ(QDir(deep).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    ASSERT_EQ(p.prompt.m_shown.size(), 1u) << p.prompt.m_shown.front().text.toStdString();
    EXPECT_EQ(p.prompt.m_shown.back().text,
              QStringLiteral("Batch Autosave Run Complete\n1 reports and graphs created.\nOutput saved to: ") + out +
                  QStringLiteral("/Batch3"));
}

// A graph that cannot be saved (too large an image to make, or a disk that
// fills while it is written) is not counted, and the summary names it with
// the reason.
TEST(BatchJob, AGraphThatCannotBeSavedIsNamedWithWhyAndNotCounted)
{
    // The first case asks for 100000000 x 100 pixels and fails before anything is written. The
    // second makes a normal image and fails only at the final rename, so the two reasons come from
    // different stages.
    const struct
    {
        const char* name;
        int width;
        int (*rename)(const char*, const char*); // the writer's; null: the system's
        QString reason;
    } cases[] = {
        {"too large to make", 100000000, nullptr, QStringLiteral("The image could not be made in memory.")},
        {"disk full as written", 640, FullDiskForImages, QString::fromLocal8Bit(std::strerror(ENOSPC))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BatchProject p;
        const QString out = p.Folder() + QStringLiteral("/out");
        QDir().mkpath(out);
        p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlGraphOptions] SET [AutoSaveFileType] = 3, [AutoSaveWidth] = ?, "
                                          "[AutoSaveHeight] = 100, [AutoSaveLocation] = ?"),
                           {c.width, out});
        const int run =
            p.SaveRun(2001, 2003, {{1, QStringLiteral("Stats Table")}, {1, QStringLiteral("Stats Graph")}});
        p.Batch(3, {run});
        CBatchSet batches(p.db());
        batches.Open();
        // A null rename keeps the system's own call. The replacement is in force only around
        // RunBatch and is reset before the checks, so no failed check can leave it installed.
        WholeFileCalls calls;
        calls.rename = c.rename;
        SetWholeFileCalls(calls);
        const int count = RunBatch(batches, 3, p.db(), true);
        SetWholeFileCalls(WholeFileCalls());

        // The table of the same run is still written and counted; the failed graph leaves neither
        // an image nor a partial file visible in the folder.
        EXPECT_EQ(Files(out + QStringLiteral("/Batch3/Run%1").arg(run)),
                  QStringList{QStringLiteral("TempStatsTable.txt")});
        EXPECT_EQ(count, 1);
        ASSERT_FALSE(p.prompt.m_shown.empty());
        const QString summary = p.prompt.m_shown.back().text;
        EXPECT_TRUE(summary.startsWith(QStringLiteral("Batch Autosave Run Complete\n1 reports and graphs created.")))
            << summary.toStdString();
        // The two-argument form of arg fills both places in one pass, so a percent sign inside the
        // system's error text is not taken for a placeholder.
        EXPECT_TRUE(summary.contains(QStringLiteral("Run %1: 1 image could not be written. Not written: "
                                                    "TempGraph.PNG (%2).")
                                         .arg(QString::number(run), c.reason)))
            << summary.toStdString();
        // Unattended: the summary alone tells it, no box stops the run first.
        for (const auto& shown : p.prompt.m_shown)
            EXPECT_FALSE(shown.text.startsWith(QStringLiteral("Save image failed."))) << shown.text.toStdString();
    }
}

// A batch without runs still ends in a summary. It names the folder that would have been used, but
// that folder must not be created.
TEST(BatchJob, AnEmptyBatchWritesNoFolderAndReportsZero)
{
    BatchProject p;
    p.Batch(5, {});
    CBatchSet batches(p.db());
    batches.Open();
    EXPECT_EQ(RunBatch(batches, 5, p.db(), true), 0);
    EXPECT_FALSE(QDir(p.Folder() + QStringLiteral("/Batch5")).exists());
    ASSERT_FALSE(p.prompt.m_shown.empty());
    EXPECT_EQ(p.prompt.m_shown.back().text, QStringLiteral("Batch Autosave Run Complete\nNothing was written to: ") +
                                                p.Folder() + QStringLiteral("/Batch5\n\nBatch 5 holds no saved runs."));
}

// The card's row is present but no handler is installed for report 7, so the card is skipped with
// a line in the summary and not counted. This relies on ScopedOutput having emptied that id in any
// earlier test.
TEST(BatchJob, APocketCardWithoutItsWindowIsSkippedWithALine)
{
    BatchProject p;
    const int run = p.SaveRun(2001, 2001, {}, 7);
    p.Insert("vtlRunPocketCard", {{"runID", run}, {"varID", 1}});
    p.Batch(1, {run});
    CBatchSet batches(p.db());
    batches.Open();
    EXPECT_EQ(RunBatch(batches, 1, p.db(), false), 0);
    ASSERT_FALSE(p.prompt.m_shown.empty());
    EXPECT_TRUE(p.prompt.m_shown.back().text.contains(
        QStringLiteral("Run %1: the pocket card was skipped").arg(run)));
}

// Report 14 gives nothing with Auto-Save on or off, and the summary must say so in both. Each turn
// builds a new project, so prompts and folders of the first cannot satisfy the second.
TEST(BatchJob, AWindsRunIsNamedAsGivingNothingAndLeavesNoFolder)
{
    for (const bool autoSave : {false, true}) {
        BatchProject p;
        const int run = p.SaveRun(2001, 2001, {}, 14);
        p.Batch(2, {run});
        CBatchSet batches(p.db());
        batches.Open();
        EXPECT_EQ(RunBatch(batches, 2, p.db(), autoSave), 0) << autoSave;
        ASSERT_FALSE(p.prompt.m_shown.empty()) << autoSave;
        EXPECT_TRUE(p.prompt.m_shown.back().text.contains(
            QStringLiteral("Run %1 gave no output: Winds is not made by a batch").arg(run)))
            << p.prompt.m_shown.back().text.toStdString();
        EXPECT_FALSE(QDir(p.Folder() + QStringLiteral("/Batch2")).exists()) << autoSave;
    }
}

struct RunIdCase
{
    int typed;
    // An empty text means the id is accepted.
    const char* message;
};

class RestoreIds : public ::testing::TestWithParam<RunIdCase>
{
};

TEST_P(RestoreIds, TenRunsCheckTheTypedId)
{
    BatchProject p;
    for (int i = 1; i <= 10; ++i)
        p.Insert("vtlRuns", {{"runID", i}, {"Description", QStringLiteral("run")}});
    // With runs 1 to 10 stored, 5 is accepted. 11 is the next free id, so it passes the range
    // check but is not found, while 0 and 12 lie outside the range. The trailing line break is
    // part of the compared text.
    EXPECT_EQ(CheckRestoreRunID(p.db(), GetParam().typed), QString::fromLatin1(GetParam().message));
    // Checking also sets the current run id to one past the highest stored, whether or not the
    // typed id was accepted.
    EXPECT_EQ(g_nCurrentRunID, 11);
}

INSTANTIATE_TEST_SUITE_P(Ids, RestoreIds,
                         ::testing::Values(RunIdCase{5, ""},
                                           RunIdCase{11, "ERROR: The selected run ID (11) was not found."},
                                           RunIdCase{12, "ERROR: A valid run ID was not selected.\n"},
                                           RunIdCase{0, "ERROR: A valid run ID was not selected.\n"}));

TEST(RunRestore, RestoresTheWorkingSetAndItsOverlaysWithoutFireAssociations)
{
    BatchProject p;
    // Run id 0 marks the overlays of the working set; saving a run copies them under its own id
    // and restoring brings them back.
    p.Insert("vtlOverlays", {{"runID", 0}, {"Year", 2002}});
    const int run = p.SaveRun(2001, 2002, {{1, QStringLiteral("Stats Table")}});
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [vtlOverlays] WHERE [runID] = 0"), {});
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [vtlRunFireAssociations]"), {});
    // Overwrites the working set with other years, so that 2001 below can only come from the
    // restore. The overlay row and all fire associations were deleted before, and the restore must
    // succeed without the latter.
    p.SaveRun(1995, 1996, {});
    ASSERT_TRUE(RestoreSavedRun(run, p.ws.get()));
    EXPECT_EQ(p.StoredStartYear(), 2001);
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [vtlOverlays] WHERE [runID] = 0 AND [Year] = 2002"), {})
                  .toInt(),
              1);
    // An unknown run is refused, and the working set restored before it stays as it was.
    EXPECT_FALSE(RestoreSavedRun(99, p.ws.get()));
    EXPECT_EQ(p.StoredStartYear(), 2001);
}

// Users may type quotes and SQL wildcards into the filters, so each text must match only itself,
// in either case of letters.
TEST(RunRestore, FilterTextsAreLiteralSubstrings)
{
    BatchProject p;
    const QStringList descriptions = {QStringLiteral("O'Brien ridge"), QStringLiteral("100% cured"),
                                      QStringLiteral("plain"), QStringLiteral("Obrien")};
    for (int i = 0; i < descriptions.size(); ++i) {
        p.Insert("vtlRuns", {{"runID", i + 1}, {"Description", descriptions[i]}});
        // Only the third run gets a station text with "SIG", so the station filter has a single
        // match.
        p.Insert("vtlRunDescription", {{"runID", i + 1}, {"SIG_Station", i == 2 ? QStringLiteral("SIG - X")
                                                                                  : QStringLiteral("ST1")}});
    }
    const auto ids = [&](const QString& sig, const QString& desc, bool reverse) {
        CRunSaveViewSet runs(p.db());
        runs.Open(Recordset::dynaset, RunListSql(sig, desc, reverse));
        QList<int> out;
        for (; !runs.IsEOF(); runs.MoveNext())
            out << int(runs.m_runID);
        return out;
    };
    EXPECT_EQ(ids(QString(), QStringLiteral("'"), false), QList<int>{1});
    EXPECT_EQ(ids(QString(), QStringLiteral("%"), false), QList<int>{2});
    // As a wildcard the underscore would match the apostrophe in "O'Brien"; taken literally it
    // matches no description.
    EXPECT_EQ(ids(QString(), QStringLiteral("o_b"), false), QList<int>{});
    EXPECT_EQ(ids(QStringLiteral("sig"), QString(), false), QList<int>{3});
    // Both filters must hold: runs 1, 2 and 4 have the station, and of these 1 and 4 contain
    // "brien". The reverse flag lists 4 before 1.
    EXPECT_EQ(ids(QStringLiteral("ST"), QStringLiteral("brien"), true), (QList<int>{4, 1}));
}

namespace {

// Saves named values of one report of a run.
void SaveControls(BatchProject& p, int run, int reportID, const QList<QPair<QString, QString>>& values)
{
    CRunSave save(p.db());
    for (const auto& [name, value] : values)
        save.SaveOption(run, short(reportID), 0, name, value, p.ws.get());
}

// The six class bounds of a persistence or probability table.
QList<QPair<QString, QString>> Bins(const QString& prefix, std::initializer_list<double> steps)
{
    // Needs at least seven steps, as neighbouring classes share a bound: steps 0, 60, 65 give Bin1
    // from 0.00 to 60.00 and Bin2 from 60.00 to 65.00. With fewer, the loop would read past the
    // end.
    const std::vector<double> s(steps);
    QList<QPair<QString, QString>> out;
    for (int i = 0; i < 6; ++i) {
        out.append({prefix + QStringLiteral("Bin%1Min").arg(i + 1), QString::number(s[size_t(i)], 'f', 2)});
        out.append({prefix + QStringLiteral("Bin%1Max").arg(i + 1), QString::number(s[size_t(i) + 1], 'f', 2)});
    }
    return out;
}

QString ReadFile(const QString& path)
{
    // A file that cannot be opened gives a marker text, so the contains checks on it fail instead
    // of stopping the test.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

} // namespace

// Two runs of one batch with the season reports, each with its own saved
// values and climatology options: every report is written from its own
// run's values.
TEST(BatchJob, SeasonReportsOfTwoRunsUseEachRunsSavedValues)
{
    BatchProject p;
    const QString out = p.Folder() + QStringLiteral("/out");
    QDir().mkpath(out);
    p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlGraphOptions] SET [AutoSaveLocation] = ?"), {out});
    // What one run saves, next to the texts its reports must then show. The two sets differ in
    // every field but the last year, so values carried over from one run to the other would be
    // noticed.
    struct RunValues
    {
        int first, last;
        // Saved with a leading blank, as the other numeric controls here; " 90" must appear in the
        // reports as 90.00th.
        const char* cp;
        // "0" gives the "Greater Than" wording and "1" the "Less Than" one.
        const char* lessThan;
        const char* severity; // what the severity reports say of them
        double top;           // the highest class bound
        int listed;           // the VarID of the daily listing
        const char* column;   // its column heading
    };
    const RunValues values[] = {
        {2001, 2003, " 90", "0", "Greater Than 90.00th Percentile", 80.0, 1, "Time  Temp #Fires"},
        {2002, 2003, " 75", "1", "Less Than 75.00th Percentile", 90.0, 5, "Time    RH #Fires"}};
    std::vector<int> runs;
    for (const RunValues& v : values) {
        // Must come before SaveRun, which stores the climatology options with the run. SaveRun
        // clears several option columns itself but not this one, so exactly one variable stays
        // listed.
        p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = "
                                          "CASE WHEN [VarID] = ? THEN 1 ELSE 0 END"),
                           {v.listed});
        const int run = p.SaveRun(v.first, v.last,
                                  {{1, QStringLiteral("Period Mins")}, {5, QStringLiteral("Period Mins")}}, 8,
                                  {{QStringLiteral("varID"), QStringLiteral(" 1")}});
        SaveControls(p, run, 8, Bins(QString(), {0, 60, 65, 70, 72, 75, v.top}));
        // Reports 9 and 10 take the same three values, which is why one expected severity text
        // serves for both of their files.
        for (const int report : {9, 10})
            SaveControls(p, run, report,
                         {{QStringLiteral("varID"), QStringLiteral(" 1")},
                          {QStringLiteral("cp"), QString::fromLatin1(v.cp)},
                          {QStringLiteral("radiobutton"), QString::fromLatin1(v.lessThan)}});
        SaveControls(p, run, 11, {{QStringLiteral("varID1"), QStringLiteral(" 1")}});
        SaveControls(p, run, 11, Bins(QStringLiteral("table1-"), {0, 60, 65, 70, 72, 75, v.top}));
        SaveControls(p, run, 11, {{QStringLiteral("varID2"), QStringLiteral(" 5")}});
        SaveControls(p, run, 11, Bins(QStringLiteral("table2-"), {0, 10, 20, 30, 40, 50, 100}));
        SaveControls(p, run, 12,
                     {{QStringLiteral("checkbox_reportHeader"), QStringLiteral(" 1")},
                      {QStringLiteral("checkbox_columnHeader"), QStringLiteral(" 1")},
                      {QStringLiteral("radio_DateFormat"), QStringLiteral(" 1")}});
        runs.push_back(run);
    }
    // The project's own options differ from both runs'.
    p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [Daily List] = 0"));
    p.Batch(6, {runs[0], runs[1]});
    CBatchSet batches(p.db());
    batches.Open();
    // Two runs with reports 8 to 12 give 2 x 5 = 10 files. Report 1 is not marked, so the Period
    // Mins switches add no table of their own.
    EXPECT_EQ(RunBatch(batches, 6, p.db(), true), 10);

    for (size_t k = 0; k < runs.size(); ++k) {
        const QString folder = out + QStringLiteral("/Batch6/Run%1").arg(runs[k]);
        EXPECT_EQ(Files(folder),
                  QStringList({QStringLiteral("DailyListing.txt"), QStringLiteral("PersistenceProbability.txt"),
                               QStringLiteral("ProbabilityAnalysis.txt"), QStringLiteral("Severity List.txt"),
                               QStringLiteral("SeveritySummary.txt")}));
        const auto text = [&](const char* name) { return ReadFile(QDir(folder).filePath(QString::fromLatin1(name))); };
        const RunValues& v = values[k];
        const QString severity = QString::fromLatin1(v.severity);
        // The bound is padded to six places, so 80 is searched for as " 80.00" between the column
        // bars. The next check pads it to seven, after the "75.00 - " that starts the highest
        // class.
        EXPECT_TRUE(text("PersistenceProbability.txt").contains(QStringLiteral("|  %1  |\n").arg(v.top, 6, 'f', 2)))
            << k;
        EXPECT_TRUE(text("ProbabilityAnalysis.txt").contains(QStringLiteral("75.00 - %1").arg(v.top, 7, 'f', 2))) << k;
        EXPECT_TRUE(text("Severity List.txt").contains(severity)) << k;
        EXPECT_TRUE(text("SeveritySummary.txt").contains(severity)) << k;
        // The listing's column is the run's own climatology choice.
        EXPECT_TRUE(text("DailyListing.txt").contains(QString::fromLatin1(v.column))) << k;
        // These three reports also print the run they were made from, which catches a file written
        // into the wrong run's folder.
        for (const char* name : {"PersistenceProbability.txt", "Severity List.txt", "DailyListing.txt"})
            EXPECT_TRUE(text(name).contains(QStringLiteral("(from run # %1)").arg(runs[k]))) << k << name;
    }
}
