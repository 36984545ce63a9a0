/*
 * Checks the closing message of an auto-save batch run against what really reached the run folder.
 * SummaryProject sets up one run in batch 3 and keeps the last text shown as the summary. Failures
 * are produced by swapping the rename used for whole files for one that refuses a chosen target,
 * and cancelling by swapping the progress runner. Both swaps reach beyond the test, so each is
 * undone before the results are checked.
 */
#include "batch_fixture.h"

#include "batch/CBatchRunList.h"
#include "database/CBatchSet.h"
#include "platform/feedback/ProgressSink.h"
#include "platform/file/WholeFileCalls.h"
#include "support/folder_entries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

using batchtest::BatchProject;

namespace {

// The rename that puts a file under `name` in a folder whose name starts
// with `folderStart` fails with `error`; every other rename goes through.
struct RefusedRename
{
    // A null name refuses nothing, which is the state between tests. An empty folderStart matches
    // every folder.
    const char* name = nullptr;
    const char* folderStart = nullptr;
    int error = 0;
};
// Held outside the function because RefusingRename receives nothing but the two paths.
RefusedRename g_refused;

int RefusingRename(const char* from, const char* to)
{
    const QFileInfo target(QFile::decodeName(to));
    // Only the target is looked at, so the same file may still be renamed under another name or
    // into another folder. With folderStart "Run", a move into Run5 is refused while one into the
    // project folder goes through.
    if (g_refused.name && target.fileName() == QLatin1String(g_refused.name) &&
        target.dir().dirName().startsWith(QLatin1String(g_refused.folderStart))) {
        // Fails the way rename() itself does, with -1 and errno, so the reason in the summary can
        // be traced back to this number.
        errno = g_refused.error;
        return -1;
    }
    return std::rename(from, to);
}

// Refuses renames for as long as it lives. The rule is set before the hook goes in and cleared
// after the hook is out, so the hook never runs with a half-finished rule.
class ScopedRefusal
{
public:
    explicit ScopedRefusal(const RefusedRename& refused)
    {
        g_refused = refused;
        // Only the rename is replaced; the other calls stay as a default WholeFileCalls has them.
        WholeFileCalls calls;
        calls.rename = RefusingRename;
        m_previous = SetWholeFileCalls(calls);
    }
    ~ScopedRefusal()
    {
        SetWholeFileCalls(m_previous);
        g_refused = RefusedRename();
    }
    // A copy would restore the earlier calls twice, the first time while the refusal is still
    // meant to hold.
    ScopedRefusal(const ScopedRefusal&) = delete;
    ScopedRefusal& operator=(const ScopedRefusal&) = delete;

private:
    WholeFileCalls m_previous;
};

// The marker text keeps a missing file from looking like an empty one.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// One climatology run whose rain frequencies and two tables go into out.
class SummaryProject : public BatchProject
{
public:
    SummaryProject()
    {
        // Three reports, which arrive as TempStatsTable.txt, precipTable.txt and
        // precipFrequencyTable.txt.
        m_run = SaveRun(2001, 2003,
                        {{1, QStringLiteral("Stats Table")},
                         {9, QStringLiteral("Stats Table")},
                         {9, QStringLiteral("Daily Freqs")}});
        Batch(3, {m_run});
        m_out = Folder() + QStringLiteral("/out");
        QDir().mkpath(m_out);
        db()->ExecuteSQL(QStringLiteral("UPDATE [vtlGraphOptions] SET [AutoSaveLocation] = ?"),
                         {m_out});
    }

    // Returns the number of reports written, or 0 when the run made none. The batch set is opened
    // anew, so changes a test made to the tables beforehand are seen.
    int Run()
    {
        CBatchSet batches(db());
        batches.Open();
        return RunBatch(batches, 3, db(), true);
    }

    QString RunFolder() const { return m_out + QStringLiteral("/Batch3/Run%1").arg(m_run); }
    // The summary is the last text shown; empty means that nothing was shown at all.
    QString Summary() const
    {
        return prompt.m_shown.empty() ? QString() : prompt.m_shown.back().text;
    }

    int m_run = 0;
    QString m_out;
};

// A worker whose user pressed Cancel before it started.
class CancelledSink : public ProgressSink
{
public:
    void SetProgress(int) override {}
    void SetText(const QString&) override {}
    // True from the first question on, so the work finds itself cancelled before it has begun a
    // run.
    bool IsCancelled() const override { return true; }
    void EnableCancel(bool) override {}
    void ShowProgressBar(bool) override {}
};

} // namespace

// A file of the run that does not arrive is named as the run folder names
// it, with the system's reason, whether its own write or the move into the
// run folder failed; an older file of that name stays as it was.
TEST(BatchSummary, AFileNotWrittenIsNamedAsTheRunNamesItWithItsReason)
{
    // The first two cases refuse the move into the run folder. The third refuses
    // RainStatsTable.txt in any folder, the name under which the rain frequencies are first
    // written, yet the summary has to use the name they have in the run folder.
    const struct
    {
        const char* label;
        RefusedRename refused;
        const char* runName;
    } cases[] = {
        {"table moved", {"TempStatsTable.txt", "Run", ENOSPC}, "TempStatsTable.txt"},
        {"rain frequencies moved",
         {"precipFrequencyTable.txt", "Run", EACCES},
         "precipFrequencyTable.txt"},
        {"rain frequencies written",
         {"RainStatsTable.txt", "", ENOSPC},
         "precipFrequencyTable.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SummaryProject p;
        ASSERT_TRUE(QDir().mkpath(p.RunFolder()));
        const QString older = QDir(p.RunFolder()).filePath(QString::fromLatin1(c.runName));
        {
            QFile file(older);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("from an earlier run\n");
        }
        // Starts at -1, a value no run returns here, and lives outside the block so that the
        // refusal has ended before anything is checked.
        int count = -1;
        {
            const ScopedRefusal refusal(c.refused);
            count = p.Run();
        }
        // Three reports less the refused one.
        EXPECT_EQ(count, 2);
        // The reason is the system's text for the error, on Linux for example "TempStatsTable.txt
        // (No space left on device)".
        const QString named = QStringLiteral("%1 (%2)").arg(
            QLatin1String(c.runName), QString::fromLocal8Bit(std::strerror(c.refused.error)));
        const QString summary = p.Summary();
        EXPECT_TRUE(summary.startsWith(
            QStringLiteral("Batch Autosave Run Complete\n2 reports and graphs created.")))
            << summary.toStdString();
        EXPECT_TRUE(summary.contains(
            QStringLiteral("Run %1: 1 report could not be written. Not written: %2.")
                .arg(p.m_run)
                .arg(named)))
            << summary.toStdString();
        // The working name of the rain frequencies must not reach the user.
        EXPECT_FALSE(summary.contains(QStringLiteral("RainStatsTable"))) << summary.toStdString();
        EXPECT_EQ(FileBytes(older), QByteArray("from an earlier run\n"));
        // The refused name is listed because of the older file; the other two come from this run.
        EXPECT_EQ(
            folderentries::EntriesOf(p.RunFolder()),
            QStringList({QStringLiteral("TempStatsTable.txt"),
                         QStringLiteral("precipFrequencyTable.txt"),
                         QStringLiteral("precipTable.txt")}));
    }
}

// A run that writes nothing says so, names no count, and tells why.
TEST(BatchSummary, NothingWrittenIsSaidWithWhy)
{
    enum class Setup { WindsRun, MissingFolder, Cancelled };
    const struct
    {
        const char* label;
        Setup setup;
        const char* why; // <run> the run id, <out> the output folder
    } cases[] = {
        {"a run of a report no batch makes", Setup::WindsRun,
         "\n\nRun <run> gave no output: Winds is not made by a batch "
         "(restore the run and run it from its menu)."},
        {"the output folder is gone", Setup::MissingFolder,
         "\n\nRun <run>: the folder <out>/Batch3/Run<run> could not be made; "
         "its reports were not written."},
        {"cancelled before any run", Setup::Cancelled, "\nBatch job cancelled by user."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SummaryProject p;
        if (c.setup == Setup::WindsRun) {
            p.m_run = p.SaveRun(2001, 2001, {}, 14);
            // Points the batch at the new run. There is no WHERE, which is enough because the
            // batch has a single row; m_run changes along with it, so the expected text carries
            // the new number.
            p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlBatchRuns] SET [runID] = ?"), {p.m_run});
        }
        if (c.setup == Setup::MissingFolder) {
            // The constructor made the folder, so it has to be removed after that and before the
            // run.
            ASSERT_TRUE(QDir(p.m_out).removeRecursively());
        }
        ProgressRunner previous;
        if (c.setup == Setup::Cancelled) {
            // Calls the work directly with the cancelled sink, with no progress window, and
            // reports the cancelling as its result.
            previous = SetProgressRunner([](const QString&, const ProgressWork& work) {
                CancelledSink sink;
                work(sink);
                return kProgressCancelled;
            });
        }
        const int count = p.Run();
        if (c.setup == Setup::Cancelled)
            SetProgressRunner(previous);

        EXPECT_EQ(count, 0);
        // The whole text is compared, so an added count or line fails the test. Every <run> is
        // replaced, which matters for the missing folder, where it occurs twice.
        EXPECT_EQ(p.Summary(),
                  QStringLiteral("Batch Autosave Run Complete\nNothing was written to: ") +
                      p.m_out + QStringLiteral("/Batch3") +
                      QString::fromLatin1(c.why)
                          .replace(QStringLiteral("<run>"), QString::number(p.m_run))
                          .replace(QStringLiteral("<out>"), p.m_out));
        // A run that writes nothing must not leave an empty batch folder behind either.
        EXPECT_FALSE(QDir(p.m_out + QStringLiteral("/Batch3")).exists());
    }
}
