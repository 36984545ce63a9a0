#include "platform/file/WholeFile.h"

#include "file_bytes.h"
#include "file_stand_ins.h"

#include "platform/file/WholeFileCalls.h"
#include "platform/file/TemporaryNames.h"
#include "platform/file/WholeFileSet.h"
#include "support/file_calls.h"
#include "support/file_size_limit.h"
#include "support/folder_entries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using filecalls::FailingClose;
using filecalls::FailingSync;
using filestandins::CrossFolderRenameFails;
using folderentries::EntriesOf;

// The name of the temporary the writer syncs, read from the descriptor.
QString g_syncedName;

int NotingSync(int fd)
{
    // The folder is synced too, once the name is in place.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        return ::fsync(fd);
    g_syncedName = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd))).fileName();
    return ::fsync(fd);
}

// Installs stand-ins for the finishing calls while it lives.
using ScopedCalls = filecalls::ScopedCalls<WholeFileCalls, SetWholeFileCalls>;

} // namespace

// A sync or a close that fails is a failed write: the old file stays byte
// for byte, nothing is renamed over it and no temporary is left.
TEST(WholeFileCalls, AFailedSyncOrCloseKeepsTheOldFile)
{
    struct Case
    {
        const char* name;
        WholeFileCalls calls;
    };
    const Case cases[] = {
        {"sync", {.sync = FailingSync}},
        {"close", {.close = FailingClose}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.txt"));
        const QByteArray old("an older report\r\n\x01\x02");
        Put(path, old);
        QString reason;
        {
            ScopedCalls calls(c.calls);
            EXPECT_FALSE(WriteWholeFile(path, QByteArray(5000, 'n'), &reason));
        }
        EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(EIO)));
        EXPECT_EQ(Content(path), old);
        EXPECT_EQ(EntriesOf(dir), QStringList{QStringLiteral("report.txt")});
    }
}

// The temporary is a short name of its own in the target's folder that
// carries the writer's host and pid, so any name the folder takes can be
// written, the longest one too.
TEST(WholeFileCalls, TheTemporaryIsShortAndCarriesThePid)
{
    QTemporaryDir dir;
    const long longest = ::pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX);
    const QRegularExpression temporary(QStringLiteral("^vtl-%1-%2-\\d+\\.tmp$")
                                           .arg(QString::asprintf("%08x", OwnHostHash()))
                                           .arg(::getpid()));
    for (const int length : {1, 246, int(longest > 0 ? longest : 255)}) {
        SCOPED_TRACE(length);
        const QString name(length, QLatin1Char('n'));
        const QString path = dir.filePath(name);
        g_syncedName.clear();
        QString reason;
        {
            ScopedCalls calls({.sync = NotingSync});
            ASSERT_TRUE(WriteWholeFile(path, "whole", &reason)) << reason.toStdString();
        }
        EXPECT_TRUE(temporary.match(g_syncedName).hasMatch()) << g_syncedName.toStdString();
        EXPECT_EQ(Content(path), QByteArray("whole"));
        EXPECT_EQ(EntriesOf(dir), QStringList{name});
        QFile::remove(path);
    }
}

// A set is put in place whole or not at all: a file that cannot be
// written, or a pipe nobody reads among the targets, leaves every target as
// it was and no temporary.
TEST(WholeFileSet, AFailureAnywhereLeavesEveryTargetAsItWas)
{
    struct Case
    {
        const char* name;
        bool pipeLast; // the last target is a pipe nobody reads, else a file the disk refuses
    };
    const Case cases[] = {
        {"the last file refused", false},
        {"a pipe last", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("a.dbf"));
        const QString second = dir.filePath(QStringLiteral("a.shx"));
        const QString last = dir.filePath(QStringLiteral("a.shp"));
        Put(first, "old first");
        Put(second, "old second");
        if (c.pipeLast)
            ASSERT_EQ(::mkfifo(QFile::encodeName(last).constData(), 0600), 0);
        else
            Put(last, "old last");
        bool done = true;
        QString reason;
        QString failed;
        {
            std::optional<FileSizeLimit> limit;
            if (!c.pipeLast)
                limit.emplace(4096);
            WholeFileSet set;
            done = set.Add(first, "new first", &reason) && set.Add(second, "new second", &reason) &&
                   set.Add(last, QByteArray(8192, 'l'), &reason) && set.Commit(&reason, &failed);
        }
        EXPECT_FALSE(done);
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_EQ(Content(first), QByteArray("old first"));
        EXPECT_EQ(Content(second), QByteArray("old second"));
        if (c.pipeLast) {
            EXPECT_EQ(failed, last);
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(last).constData(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
        } else {
            EXPECT_EQ(Content(last), QByteArray("old last"));
        }
        EXPECT_EQ(EntriesOf(dir), (QStringList{QStringLiteral("a.dbf"), QStringLiteral("a.shp"),
                                             QStringLiteral("a.shx")}));
    }
}

// Committed, every file holds its new bytes and nothing is left beside them.
TEST(WholeFileSet, ACommittedSetReplacesEveryFile)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a.dbf"));
    const QString second = dir.filePath(QStringLiteral("a.shp"));
    Put(first, "old first");
    WholeFileSet set;
    QString reason;
    ASSERT_TRUE(set.Add(first, "new first", &reason) && set.Add(second, "new second", &reason) &&
                set.Commit(&reason))
        << reason.toStdString();
    EXPECT_EQ(Content(first), QByteArray("new first"));
    EXPECT_EQ(Content(second), QByteArray("new second"));
    EXPECT_EQ(EntriesOf(dir), (QStringList{QStringLiteral("a.dbf"), QStringLiteral("a.shp")}));
}

// A move arrives whole whether the rename can be made or not (another file
// system): it keeps the mode of the file it replaces and the source goes.
// One that cannot arrive says why and keeps the source.
TEST(WholeFileCalls, AMoveArrivesAcrossFileSystemsOrKeepsItsSource)
{
    for (const bool crossing : {false, true}) {
        SCOPED_TRACE(crossing ? "across file systems" : "one file system");
        ScopedCalls calls(crossing ? WholeFileCalls{.rename = CrossFolderRenameFails} : WholeFileCalls{});
        QTemporaryDir from;
        QTemporaryDir to;
        const QString source = from.filePath(QStringLiteral("staged.txt"));
        const QString target = to.filePath(QStringLiteral("report.txt"));
        const QByteArray bytes(7000, 'r');
        Put(source, bytes);
        ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0600), 0);
        Put(target, "an older report\r\n");
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
        QString reason;
        EXPECT_TRUE(MoveWholeFile(source, target, &reason)) << reason.toStdString();
        EXPECT_EQ(Content(target), bytes);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
        EXPECT_TRUE(EntriesOf(from).isEmpty());
        EXPECT_EQ(EntriesOf(to), QStringList{QStringLiteral("report.txt")});

        Put(source, bytes);
        reason.clear();
        EXPECT_FALSE(MoveWholeFile(source, to.filePath(QStringLiteral("gone/report.txt")), &reason));
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_EQ(Content(source), bytes);
    }
}
