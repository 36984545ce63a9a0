/*
 * Runs real batches against a scratch project and checks which folder receives the reports when
 * the stored Auto-Save folder is "." and when it is a real path. The inputs are the stored value
 * and theApp.m_strLastDir. That member outlives a single project, so each test sets it before
 * anything reads it.
 */
#include "batch_fixture.h"

#include "batch/BatchOptions.h"
#include "batch/CBatchRunList.h"
#include "database/CBatchSet.h"
#include "shell/CVantrelApp.h"

#include <QDir>
#include <QFileInfo>

using batchtest::BatchProject;

namespace {

QString StoredFolder(BatchProject& p)
{
    return p.db()
        ->QueryValue(QStringLiteral("SELECT [AutoSaveLocation] FROM [vtlGraphOptions]"), {})
        .toString();
}

} // namespace

// A project whose Auto-Save folder was never chosen (a new project's ".")
// writes into the last folder the user worked in and keeps that folder when
// the user moves on; a chosen folder stays the one used.
TEST(AutoSaveFolder, NotChosenItIsTheLastFolderUsedAndStays)
{
    BatchProject p;
    const QString last = p.Folder() + QStringLiteral("/last");
    const QString chosen = p.Folder() + QStringLiteral("/chosen");
    const QString later = p.Folder() + QStringLiteral("/later");
    for (const QString& folder : {last, chosen, later})
        ASSERT_TRUE(QDir().mkpath(folder));
    const int run = p.SaveRun(2001, 2003, {{1, QStringLiteral("Stats Table")}});
    p.Batch(3, {run});

    const struct
    {
        QString stored;
        QString used;
    } cases[] = {
        {QStringLiteral("."), last},
        {QStringLiteral(" . "), last},
        {chosen, chosen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        p.db()->ExecuteSQL(QStringLiteral("UPDATE [vtlGraphOptions] SET [AutoSaveLocation] = ?"),
                           {c.stored});
        // The UPDATE stands outside this loop on purpose. With "." stored, the first pass writes
        // into last and stores that path, so the second pass must still use last although
        // m_strLastDir is now later. Storing "." again for each pass would lose that check.
        for (const QString& lastDir : {last, later}) {
            theApp.m_strLastDir = lastDir;
            p.prompt.m_shown.clear();
            CBatchSet batches(p.db());
            batches.Open();
            EXPECT_EQ(RunBatch(batches, 3, p.db(), true), 1);
            EXPECT_TRUE(QFileInfo::exists(
                c.used + QStringLiteral("/Batch3/Run%1/TempStatsTable.txt").arg(run)));
            ASSERT_FALSE(p.prompt.m_shown.empty());
            EXPECT_TRUE(p.prompt.m_shown.back().text.endsWith(QStringLiteral("Output saved to: ") +
                                                              c.used + QStringLiteral("/Batch3")))
                << p.prompt.m_shown.back().text.toStdString();
            // Both spellings of "." have been replaced by the real path after the first batch,
            // while a chosen folder is stored unchanged.
            EXPECT_EQ(StoredFolder(p), c.stored == chosen ? chosen : last);
            // Without this removal the file of one pass would satisfy the existence check of the
            // next, even if that batch wrote nothing.
            ASSERT_TRUE(QDir(c.used + QStringLiteral("/Batch3")).removeRecursively());
        }
    }
    // Neither the folder the user moved on to nor the project folder itself may have received a
    // batch in the six runs.
    EXPECT_FALSE(QDir(later + QStringLiteral("/Batch3")).exists());
    EXPECT_FALSE(QDir(p.Folder() + QStringLiteral("/Batch3")).exists());
}

// The Auto-Save options show the folder a batch would use, never ".".
TEST(AutoSaveFolder, TheOptionsShowTheFolderABatchUses)
{
    BatchProject p;
    const QString last = p.Folder() + QStringLiteral("/last");
    ASSERT_TRUE(QDir().mkpath(last));
    theApp.m_strLastDir = last;
    BatchAutoSaveOptions options;
    ASSERT_TRUE(ReadBatchAutoSaveOptions(*p.db(), options));
    EXPECT_EQ(options.folder, last);
    EXPECT_EQ(CBatchRunList::OutputFolder(p.db()), last);
}
