#include "batch_fixture.h"

#include "batch/BatchReportOutputs.h"
#include "batch/CBatchRunList.h"
#include "batch/RunRestore.h"
#include "database/CBatchSet.h"
#include "database/CRunSaveViewSet.h"
#include "database/CRunsSet.h"
#include "database/common/TempReportFile.h"
#include "platform/feedback/ProgressSink.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <thread>

using batchtest::BatchProject;

namespace {

// Records what the worker reports; asks to stop once the progress reached
// cancelAt.
class RecordingSink : public ProgressSink
{
public:
    explicit RecordingSink(int cancelAt = -1) : m_nCancelAt(cancelAt) {}
    void SetProgress(int percent) override
    {
        progress.push_back(percent);
        if (m_nCancelAt >= 0 && percent >= m_nCancelAt)
            m_bCancel = true;
    }
    void SetText(const QString& text) override { texts << text; }
    bool IsCancelled() const override { return m_bCancel; }
    void EnableCancel(bool) override {}
    void ShowProgressBar(bool) override {}

    std::vector<int> progress;
    QStringList texts;

private:
    int m_nCancelAt;
    std::atomic<bool> m_bCancel{false};
};

// Runs the work on a thread of its own, as the progress dialog does.
class ThreadRunner
{
public:
    explicit ThreadRunner(int cancelAt) : sink(cancelAt)
    {
        m_previous = SetProgressRunner([this](const QString&, const ProgressWork& work) {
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

struct ScopedOutput
{
    ScopedOutput(int id, BatchReportOutput output) : m_id(id) { SetBatchReportOutput(id, std::move(output)); }
    ~ScopedOutput() { SetBatchReportOutput(m_id, {}); }
    int m_id;
};

QStringList Files(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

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
    CBatchSet stamped(p.db());
    stamped.m_strFilter = QStringLiteral("[batchID] = 4");
    stamped.Open();
    EXPECT_FALSE(stamped.m_LastRun.isEmpty());

    CBatchRunList job;
    job.m_nBatchID = 4;
    job.m_pDatabase = p.db();
    RecordingSink sink;
    BatchProgressThreadProc(sink, job);
    EXPECT_EQ(sink.progress, (std::vector<int>{0, 0, 33, 66, 100}));
    ASSERT_EQ(job.m_runs.size(), 3u);
    EXPECT_EQ(job.m_runs[2]->m_nRunID, r3);
    EXPECT_TRUE(job.m_notes.isEmpty()) << job.m_notes.join('\n').toStdString();
    EXPECT_EQ(p.StoredStartYear(), 2003);
}

TEST(BatchJob, CancelDuringTheSecondRunKeepsTheFirstAndOutputsFollowTheWorker)
{
    BatchProject p;
    const int r1 = p.SaveRun(2001, 2001, {{1, QStringLiteral("Stats Table")}});
    const int r2 = p.SaveRun(2002, 2002, {{1, QStringLiteral("Stats Table")}});
    const int r3 = p.SaveRun(2003, 2003, {{1, QStringLiteral("Stats Table")}});
    for (int run : {r1, r2, r3}) {
        p.Insert("vtlRunPocketCard", {{"runID", run}, {"varID", 1}});
        p.MarkReport(run, 7);
    }
    p.Batch(2, {r1, r2, r3});

    ThreadRunner runner(33); // the cancel comes while run 2 compiles
    std::vector<int> outputsAfterWorker;
    ScopedOutput card(7, [&](BatchReportContext& c) {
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
    EXPECT_TRUE(third.m_LastRun.isEmpty() || third.m_LastRun == third.m_CreatedOn);
    EXPECT_EQ(p.StoredStartYear(), 2001);
}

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
    const int empty = p.SaveRun(2001, 2001, {{1, QStringLiteral("Stats Table")}}, 1, {},
                                QStringLiteral("ST9")); // no weather at all
    p.Batch(1, {good, empty});
    CBatchSet batches(p.db());
    batches.Open();
    const int count = RunBatch(batches, 1, p.db(), true);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(QDir(p.Folder() + QStringLiteral("/Batch1/Run%1").arg(empty)).exists());
    ASSERT_FALSE(p.prompt.m_shown.empty());
    const QString last = p.prompt.m_shown.back().text;
    EXPECT_TRUE(last.startsWith(QStringLiteral("Batch Autosave Run Complete\n1 reports and graphs created.")));
    EXPECT_TRUE(last.contains(QStringLiteral("Run %1: the compile failed").arg(empty))) << last.toStdString();
}

struct AutoSaveCase
{
    int fileType;
    const char* graphName;
};

class AutoSaveTypes : public ::testing::TestWithParam<AutoSaveCase>
{
};

TEST_P(AutoSaveTypes, FilesGoToBatchAndRunFoldersWithTheImageType)
{
    BatchProject p;
    const QString out = p.Folder() + QStringLiteral("/out");
    QDir().mkpath(out);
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
    EXPECT_EQ(QDir(runFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    ASSERT_FALSE(p.prompt.m_shown.empty());
    EXPECT_EQ(p.prompt.m_shown.back().text,
              QStringLiteral("Batch Autosave Run Complete\n4 reports and graphs created.\nOutput saved to: ") + out +
                  QStringLiteral("/Batch3"));
}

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
    p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlClimateOptions] SET [ShortName] = '%1' WHERE [VarID] IN (1, 2)"));
    const int run = p.SaveRun(2001, 2003, {{1, QStringLiteral("Stats Table")}, {2, QStringLiteral("Stats Table")}});
    p.Batch(3, {run});
    CBatchSet batches(p.db());
    batches.Open();
    EXPECT_EQ(RunBatch(batches, 3, p.db(), true), 2);
    EXPECT_EQ(Files(out + QStringLiteral("/Batch3/Run%1").arg(run)),
              QStringList({QStringLiteral("%1StatsTable (2).txt"), QStringLiteral("%1StatsTable.txt")}));
}

// A report file that cannot be written (here: its temporary name beside it
// would be longer than a path may be) is told, not counted, and leaves no
// file behind.
TEST(BatchJob, AReportThatCannotBeWrittenCountsAsFailed)
{
    BatchProject p;
    const QString out = p.Folder() + QStringLiteral("/out");
    QDir().mkpath(out);
    p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlGraphOptions] SET [AutoSaveLocation] = ?"), {out});
    const int run = p.SaveRun(2001, 2003, {{1, QStringLiteral("Stats Table")}});
    p.Batch(3, {run});

    QString deep = p.Folder();
    while (deep.size() < 4080 - 101)
        deep += QLatin1Char('/') + QString(100, QLatin1Char('d'));
    deep += QLatin1Char('/') + QString(4080 - deep.size() - 1, QLatin1Char('e'));
    ASSERT_EQ(QFile::encodeName(deep).size(), 4080);
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString savedFolder = GetTempReportFolder();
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

    EXPECT_EQ(count, 0);
    EXPECT_EQ(Files(out + QStringLiteral("/Batch3/Run%1").arg(run)), QStringList());
    EXPECT_EQ(Files(deep), QStringList());
    ASSERT_GE(p.prompt.m_shown.size(), 2u);
    EXPECT_EQ(p.prompt.m_shown[p.prompt.m_shown.size() - 2].text,
              QStringLiteral("Error: The report file could not be written in the project folder."));
    EXPECT_TRUE(p.prompt.m_shown.back().text.contains(
        QStringLiteral("Run %1: 1 report files could not be written.").arg(run)))
        << p.prompt.m_shown.back().text.toStdString();
}

TEST(BatchJob, AnEmptyBatchWritesNoFolderAndReportsZero)
{
    BatchProject p;
    p.Batch(5, {});
    CBatchSet batches(p.db());
    batches.Open();
    EXPECT_EQ(RunBatch(batches, 5, p.db(), true), 0);
    EXPECT_FALSE(QDir(p.Folder() + QStringLiteral("/Batch5")).exists());
    ASSERT_FALSE(p.prompt.m_shown.empty());
    EXPECT_TRUE(p.prompt.m_shown.back().text.startsWith(
        QStringLiteral("Batch Autosave Run Complete\n0 reports and graphs created.")));
}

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
    EXPECT_EQ(CheckRestoreRunID(p.db(), GetParam().typed), QString::fromLatin1(GetParam().message));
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
    p.Insert("vtlOverlays", {{"runID", 0}, {"Year", 2002}});
    const int run = p.SaveRun(2001, 2002, {{1, QStringLiteral("Stats Table")}});
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [vtlOverlays] WHERE [runID] = 0"), {});
    p.db()->ExecuteSQL(QStringLiteral("DELETE FROM [vtlRunFireAssociations]"), {});
    p.SaveRun(1995, 1996, {});
    ASSERT_TRUE(RestoreSavedRun(run, p.ws.get()));
    EXPECT_EQ(p.StoredStartYear(), 2001);
    EXPECT_EQ(p.db()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [vtlOverlays] WHERE [runID] = 0 AND [Year] = 2002"), {})
                  .toInt(),
              1);
    EXPECT_FALSE(RestoreSavedRun(99, p.ws.get()));
    EXPECT_EQ(p.StoredStartYear(), 2001);
}

TEST(RunRestore, FilterTextsAreLiteralSubstrings)
{
    BatchProject p;
    const QStringList descriptions = {QStringLiteral("O'Brien ridge"), QStringLiteral("100% cured"),
                                      QStringLiteral("plain"), QStringLiteral("Obrien")};
    for (int i = 0; i < descriptions.size(); ++i) {
        p.Insert("vtlRuns", {{"runID", i + 1}, {"Description", descriptions[i]}});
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
    EXPECT_EQ(ids(QString(), QStringLiteral("o_b"), false), QList<int>{});
    EXPECT_EQ(ids(QStringLiteral("sig"), QString(), false), QList<int>{3});
    EXPECT_EQ(ids(QStringLiteral("ST"), QStringLiteral("brien"), true), (QList<int>{4, 1}));
}
