#include "batch_fixture.h"

#include "batch/CBatchRunList.h"
#include "database/CBatchSet.h"
#include "support/folder_entries.h"
#include "support/kill_child.h"

#include <QDir>

using batchtest::BatchProject;

namespace {

// Markers aside: a killed run's goes at the next sweep of its folder.
QStringList FolderEntries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    names.removeIf([](const QString& name) { return folderentries::IsMarker(name); });
    return names;
}

// An Auto-Save run of a batch killed at one step after another: the next run
// of the batch removes what the killed one left in the run folder, and the
// folder then holds the run's files and nothing else; the project folder
// holds no report of it at any time (no reserved "VTLnnnnn.txt", empty or
// whole).
TEST(BatchKill, KilledAutoSaveLeavesNothingAfterTheNextRun)
{
    BatchProject p;
    const QString out = p.Folder() + QStringLiteral("/out");
    QDir().mkpath(out);
    p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlGraphOptions] SET [AutoSaveFileType] = 3, [AutoSaveWidth] = 320, "
                                      "[AutoSaveHeight] = 200, [AutoSaveLocation] = ?"),
                       {out});
    const int run = p.SaveRun(2001, 2003,
                              {{1, QStringLiteral("Stats Table")},
                               {1, QStringLiteral("Stats Graph")},
                               {9, QStringLiteral("Daily Freqs")}});
    p.Batch(3, {run});
    CBatchSet batches(p.db());
    batches.Open();
    const auto autoSave = [&] { RunBatch(batches, 3, p.db(), true); };
    const QString runFolder = out + QStringLiteral("/Batch3/Run%1").arg(run);
    autoSave();
    const QStringList whole = FolderEntries(runFolder);
    ASSERT_FALSE(whole.isEmpty());
    const QStringList project = FolderEntries(p.Folder());

    bool leftBehind = false;
    bool finished = false;
    for (int n = 1; !finished && n < (1 << 24); n = n * 3 / 2 + 1) {
        SCOPED_TRACE(n);
        const killchild::Outcome outcome = killchild::RunKilledAt(n, autoSave, {p.db()->Handle()});
        ASSERT_NE(outcome, killchild::Outcome::Failed);
        finished = outcome == killchild::Outcome::Finished;
        leftBehind = leftBehind || FolderEntries(runFolder) != whole;
        EXPECT_EQ(FolderEntries(p.Folder()).filter(QStringLiteral("VTL")), QStringList());
        autoSave();
        EXPECT_EQ(FolderEntries(runFolder), whole);
        EXPECT_EQ(FolderEntries(p.Folder()), project);
    }
    EXPECT_TRUE(finished);
    EXPECT_TRUE(leftBehind); // the kills came while the run was writing
}

} // namespace
