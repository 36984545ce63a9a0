#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "database/common/TempReportFile.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFile.h"
#include "platform/file/WholeFileCalls.h"
#include "support/file_calls.h"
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

int StatFails(const char*, struct stat*)
{
    errno = EIO;
    return -1;
}

int AccessRefused(const char*, int)
{
    errno = EACCES;
    return -1;
}

int LinkFails(const char*, const char*)
{
    errno = EIO;
    return -1;
}

int OpenFails(const char*, int, mode_t)
{
    errno = ENOSPC;
    return -1;
}

// No hard links here: the name is made exclusively, and that fails too.
int NoLinks(const char*, const char*)
{
    errno = EPERM;
    return -1;
}

int NameNotMade(const char* path, int flags, mode_t mode)
{
    if (QFileInfo(QFile::decodeName(path)).fileName().startsWith(QLatin1String("VTL"))) {
        errno = EDQUOT;
        return -1;
    }
    return ::open(path, flags, mode);
}

int UnlinkFails(const char*)
{
    errno = EIO;
    return -1;
}

// A name given up that cannot be removed stays taken: it is never handed
// out again while it stands.
TEST_F(TempReportFileTest, ANameGivenUpThatCannotBeRemovedStaysTaken)
{
    const PathPtr name(GetTempReportFileName(Folder()));
    ASSERT_NE(name, nullptr);
    {
        const filecalls::ScopedCalls<WholeFileCalls, &SetWholeFileCalls> failing({.unlink = UnlinkFails});
        AbandonTempReportFileName(QString::fromUtf8(name.get()));
    }
    EXPECT_TRUE(QFileInfo::exists(QString::fromUtf8(name.get())));
    const PathPtr next(GetTempReportFileName(Folder()));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(QString::fromUtf8(next.get()), m_dir.filePath("VTL00001.txt"));
}

// A call that fails while a name is claimed gives no name, with the reason
// in errno; the report already there stays whole, nothing new is left in
// the folder, and the next claim gets the next name.
TEST_F(TempReportFileTest, AFailedCallGivesNoNameAndLeavesTheFolderAsItWas)
{
    const struct
    {
        const char* what;
        WholeFileCalls calls;
        int error;
    } cases[] = {
        {"stat", {.stat = StatFails}, EIO},
        {"access", {.access = AccessRefused}, EACCES},
        {"link", {.link = LinkFails}, EIO},
        {"open", {.open = OpenFails}, ENOSPC},
        {"open without links", {.link = NoLinks, .open = NameNotMade}, EDQUOT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString report = dir.filePath(QStringLiteral("VTL00000.txt"));
        ASSERT_TRUE(WriteWholeFile(report, "an earlier report"));
        {
            const filecalls::ScopedCalls<WholeFileCalls, &SetWholeFileCalls> failing(c.calls);
            errno = 0;
            const PathPtr path(GetTempReportFileName(dir.path()));
            const int error = errno;
            EXPECT_EQ(path, nullptr);
            EXPECT_EQ(error, c.error);
            // What the user is told names the folder and the reason.
            EXPECT_EQ(TempReportNameFailure(),
                      QStringLiteral("Error: The report file could not be created in the folder %1.\n%2")
                          .arg(QDir::toNativeSeparators(QDir::cleanPath(dir.path())),
                               QString::fromLocal8Bit(std::strerror(c.error))));
        }
        EXPECT_EQ(folderentries::EntriesOf(dir.path()), QStringList{QStringLiteral("VTL00000.txt")});
        QFile file(report);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("an earlier report"));

        const PathPtr next(GetTempReportFileName(dir.path()));
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(QString::fromUtf8(next.get()), dir.filePath(QStringLiteral("VTL00001.txt")));
        AbandonTempReportFileName(QString::fromUtf8(next.get()));
    }
}

} // namespace
