/*
 * Puts leftover "Quick Batch" rows into a current project file, opens it as a document and checks
 * that those rows are gone while the other working sets remain. Each count opens the file anew, so
 * it sees what is stored on disk.
 */
#include "database/schema/open_fixture.h"

#include "database/CVantrelDoc.h"
#include "database/common/TempReportFile.h"

using QuickBatchOpen = open_test::OpenTest;

TEST_F(QuickBatchOpen, RowsOfAnUnfinishedInteractiveBatchGoAtTheNextOpen)
{
    // An open points the report files at the project's folder, which goes
    // with the test.
    struct KeepReportFolder
    {
        // Read when keep is constructed and set back by its destructor, so the folder is restored
        // even when an ASSERT leaves early.
        QString folder = GetTempReportFolder();
        ~KeepReportFolder() { SetTempReportFolder(folder); }
    } keep;
    const QString path = MakeCurrentFile();
    const auto count = [&path](const QString& description) {
        Database db;
        db.Open(path);
        return db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [vtlDescription] WHERE [Description] = ?"),
                             {description})
            .toInt();
    };
    {
        Database db;
        db.Open(path);
        for (int i = 0; i < 2; ++i)
            db.ExecuteSQL(QStringLiteral("INSERT INTO [vtlDescription] ([Description], [SIG/Station]) VALUES (?, ?)"),
                          {QStringLiteral("Quick Batch"), QStringLiteral("ST1")});
    }
    // Must be above 0, or the last check would compare 0 with 0.
    const int kept = count(QStringLiteral("Ridge stations"));
    ASSERT_GT(kept, 0);
    ASSERT_EQ(count(QStringLiteral("Quick Batch")), 2);
    {
        CVantrelDoc doc(theApp.GetProjectHost());
        ASSERT_TRUE(doc.OnOpenDocument(path)) << Shown();
    }
    EXPECT_EQ(count(QStringLiteral("Quick Batch")), 0);
    EXPECT_EQ(count(QStringLiteral("Ridge stations")), kept);
}
