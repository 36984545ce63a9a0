#include "database/ProjectFiles.h"
#include "open_fixture.h"
#include "support/kill_child.h"

#include <functional>

using namespace open_test;

namespace {

class OpenLeftoversTest : public OpenTest
{
protected:
    QStringList Files() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    void OpenAndClose(const QString& path)
    {
        CVantrelDoc doc(theApp.GetProjectHost());
        ASSERT_TRUE(doc.OnOpenDocument(path)) << Shown();
        doc.OnCloseDocument();
    }
    static std::vector<std::string> Snapshot(const QString& path)
    {
        Database db;
        db.Open(path);
        return master_test::Snapshot(db);
    }
};

// Compact and Save As killed at one step after another: the next open of
// the project removes what the killed run left beside it, and the project
// (and a finished copy) holds what it held.
TEST_F(OpenLeftoversTest, KilledCompactOrSaveAsLeavesNothingAfterTheNextOpen)
{
    const QString path = MakeCurrentFile();
    OpenAndClose(path); // what an open writes is there from now on
    const QString copy = PathOf(QStringLiteral("copy.vtdb"));
    const std::vector<std::string> before = Snapshot(path);
    const QStringList files = Files();
    QStringList withCopy = files + QStringList{QStringLiteral("copy.vtdb")};
    withCopy.sort();
    struct Case
    {
        const char* name;
        std::function<void()> work;
        QStringList done; // the folder once the command has ended
    };
    const Case cases[] = {
        {"compact", [&] { CompactProject(path); }, files},
        {"save as", [&] { CopyProjectTo(path, copy); }, withCopy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(copy);
        bool leftBehind = false;
        bool finished = false;
        for (int n = 1; !finished && n < (1 << 24); n *= 2) {
            SCOPED_TRACE(n);
            const killchild::Outcome outcome = killchild::RunKilledAt(n, c.work);
            ASSERT_NE(outcome, killchild::Outcome::Failed);
            finished = outcome == killchild::Outcome::Finished;
            leftBehind = leftBehind || (Files() != files && Files() != c.done);
            OpenAndClose(path);
            const QStringList after = Files();
            EXPECT_TRUE(after == c.done || (!finished && after == files)) << after.join(' ').toStdString();
            EXPECT_EQ(Snapshot(path), before);
            if (after.contains(QStringLiteral("copy.vtdb"))) {
                EXPECT_EQ(Snapshot(copy), before);
            }
        }
        EXPECT_TRUE(finished);
        EXPECT_TRUE(leftBehind); // the kills came while a copy was being written
    }
}

} // namespace
