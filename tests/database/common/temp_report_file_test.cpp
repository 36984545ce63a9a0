#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "database/common/TempReportFile.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFile.h"
#include "support/folder_entries.h"

namespace {

struct FreeDeleter
{
    void operator()(char* p) const { std::free(p); }
};
using PathPtr = std::unique_ptr<char, FreeDeleter>;

class TempReportFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_savedCwd = QDir::currentPath();
    }
    void TearDown() override { QDir::setCurrent(m_savedCwd); }

    QString Folder() const { return m_dir.path(); }

    QTemporaryDir m_dir;
    QString m_savedCwd;
};

TEST_F(TempReportFileTest, FirstFreeNameIsClaimed)
{
    const struct { std::vector<const char*> present; const char* expected; } cases[] = {
        {{}, "VTL00000.txt"},
        {{"VTL00000.txt", "VTL00001.txt"}, "VTL00002.txt"},
        {{"VTL00001.txt"}, "VTL00000.txt"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const char* name : c.present) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        const PathPtr path(GetTempReportFileName(dir.path()));
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(QString::fromUtf8(path.get()), dir.filePath(c.expected));
        // Claimed on disk: the name stands, empty, until its report
        // replaces it; beside it only this process's claim is new.
        EXPECT_TRUE(QFileInfo(path.get()).isFile());
        EXPECT_EQ(QFileInfo(path.get()).size(), 0);
        for (const QString& name : folderentries::EntriesOf(dir.path())) {
            if (name == c.expected || std::count(c.present.begin(), c.present.end(), name.toStdString()))
                continue;
            TemporaryName parsed;
            EXPECT_TRUE(ParseTemporaryName(QFile::encodeName(name).toStdString(), &parsed) &&
                        parsed.kind == TemporaryKind::Claim && parsed.pid == ::getpid())
                << name.toStdString();
        }
        // The working folder is left alone: a worker may be reading by it.
        EXPECT_EQ(QDir::currentPath(), m_savedCwd);
    }
}

TEST_F(TempReportFileTest, FolderOfThatNameCountsAsTaken)
{
    ASSERT_TRUE(QDir(Folder()).mkdir("VTL00000.txt"));
    // A link to nothing holds its name as well.
    ASSERT_TRUE(QFile::link(m_dir.filePath("missing"), m_dir.filePath("VTL00001.txt")));
    const PathPtr path(GetTempReportFileName(Folder()));
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(QString::fromUtf8(path.get()).endsWith("/VTL00002.txt"));
}

// A name stays taken while it is claimed and while its report stands; a
// report written and deleted, or a name given up unwritten, is handed out
// again. Released and given-up names leave no claim behind.
TEST_F(TempReportFileTest, ANameIsTakenWhileClaimedOrWritten)
{
    const PathPtr written(GetTempReportFileName(Folder()));
    const PathPtr unused(GetTempReportFileName(Folder()));
    ASSERT_NE(written, nullptr);
    ASSERT_NE(unused, nullptr);
    EXPECT_EQ(QString::fromUtf8(written.get()), m_dir.filePath("VTL00000.txt"));
    EXPECT_EQ(QString::fromUtf8(unused.get()), m_dir.filePath("VTL00001.txt"));

    // The caller writes its report and ends the claim: the report stays.
    ASSERT_TRUE(WriteWholeFile(QString::fromUtf8(written.get()), "the report"));
    ReleaseTempReportFileName(QString::fromUtf8(written.get()));
    const PathPtr third(GetTempReportFileName(Folder()));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(QString::fromUtf8(third.get()), m_dir.filePath("VTL00002.txt"));
    QFile report(QString::fromUtf8(written.get()));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_EQ(report.readAll(), QByteArray("the report"));

    // The report window that owned the file deleted it.
    ASSERT_TRUE(QFile::remove(m_dir.filePath("VTL00000.txt")));
    const PathPtr again(GetTempReportFileName(Folder()));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(QString::fromUtf8(again.get()), m_dir.filePath("VTL00000.txt"));

    AbandonTempReportFileName(QString::fromUtf8(unused.get()));
    EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(unused.get())));
    const PathPtr given(GetTempReportFileName(Folder()));
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(QString::fromUtf8(given.get()), m_dir.filePath("VTL00001.txt"));

    // Another spelling of the folder is the same folder.
    const PathPtr spelled(GetTempReportFileName(Folder() + QStringLiteral("/./")));
    ASSERT_NE(spelled, nullptr);
    EXPECT_EQ(QString::fromUtf8(spelled.get()), m_dir.filePath("VTL00003.txt"));

    for (const PathPtr* name : {&third, &again, &given, &spelled})
        AbandonTempReportFileName(QString::fromUtf8(name->get()));
    EXPECT_EQ(folderentries::EntriesOf(Folder()), QStringList());
}

TEST_F(TempReportFileTest, TwoCallsNeverShareAName)
{
    const PathPtr first(GetTempReportFileName(Folder()));
    const PathPtr second(GetTempReportFileName(Folder()));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_STRNE(first.get(), second.get());
    EXPECT_TRUE(QString::fromUtf8(second.get()).endsWith("/VTL00001.txt"));
}

TEST_F(TempReportFileTest, ConcurrentCallersGetDistinctNames)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 10;
    std::vector<std::vector<std::string>> names(kThreads);
    std::vector<std::thread> threads;
    const QString folder = Folder();
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                const PathPtr path(GetTempReportFileName(folder));
                names[t].push_back(path ? path.get() : "");
            }
        });
    }
    for (std::thread& th : threads)
        th.join();

    std::set<std::string> all;
    for (const auto& list : names) {
        for (const std::string& name : list) {
            EXPECT_FALSE(name.empty());
            all.insert(name);
        }
    }
    EXPECT_EQ(all.size(), size_t(kThreads * kPerThread));
}

TEST_F(TempReportFileTest, HeldFolderAndCurrentFolder)
{
    SetTempReportFolder(Folder());
    EXPECT_EQ(GetTempReportFolder(), Folder());
    const PathPtr held(GetTempReportFileName());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(QString::fromUtf8(held.get()), m_dir.filePath("VTL00000.txt"));
    SetTempReportFolder(QString());

    // No project folder: the name is reserved in the current folder.
    QDir::setCurrent(Folder());
    const PathPtr current(GetTempReportFileName(QString()));
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(QFileInfo(current.get()).canonicalFilePath(),
              QFileInfo(m_dir.filePath("VTL00001.txt")).canonicalFilePath());
}

TEST_F(TempReportFileTest, MissingFolderGivesNoName)
{
    const PathPtr path(GetTempReportFileName(m_dir.filePath("missing")));
    EXPECT_EQ(path, nullptr);
}

} // namespace
